#pragma once

#include <QPluginLoader>
#include <QString>

// How the program reaches its sound engine and Qt TextToSpeech: through the media module, loaded on
// first use from a fixed folder.
namespace audio {

class MediaModule;

// Loads the media module of one folder at the first call of module(), and only that file; a
// relative folder is refused.
class MediaModuleLoader {
public:
    explicit MediaModuleLoader(const QString &folder);

    // Null when the module cannot be loaded: errorString() then says why, and so does a warning on
    // the standard error, once.
    MediaModule *module();
    QString errorString() const { return m_error; }
    QString filePath() const { return m_path; }

    // The module's file name, as the build makes it.
    static QString fileName();

private:
    MediaModule *load();

    QString m_path;
    QPluginLoader m_loader;
    bool m_tried = false;
    MediaModule *m_module = nullptr;
    QString m_error;
};

// The program's media module, loaded at the first call from the executable's own folder, where both
// the build tree and the install put it (never from a folder that the environment, the settings or
// the working directory name). Null when it cannot be loaded: sounds then cannot be opened and
// speech cannot start.
MediaModule *mediaModule();

// For programs that link the media code in (the tests): mediaModule() answers `module` from now on.
void setMediaModule(MediaModule *module);

} // namespace audio
