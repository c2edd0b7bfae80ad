// The entry of the module k27_media: Qt's plug-in loader finds this object and checks its
// interface before K27 calls it.
#include "audio/media/QtMediaModule.h"

#include <QObject>

namespace audio {

class MediaModulePlugin : public QObject, public QtMediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID K27_MEDIA_MODULE_IID)
    Q_INTERFACES(audio::MediaModule)
};

} // namespace audio

#include "MediaModulePlugin.moc"
