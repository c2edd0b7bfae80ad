// The entry of the module k27_controllers: Qt's plug-in loader finds this object and checks its
// interface before K27 calls it.
#include "remote/controller/sdl/SdlControllerSource.h"

#include <QObject>

namespace remote {

class ControllerModulePlugin : public QObject, public ControllerModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID K27_CONTROLLER_MODULE_IID)
    Q_INTERFACES(remote::ControllerModule)

public:
    std::unique_ptr<ControllerSource> createSource() override
    {
        return std::make_unique<SdlControllerSource>();
    }
};

} // namespace remote

#include "ControllerModulePlugin.moc"
