/*
 * Finds, loads and hands out the one media module the program uses. mediaModule() is the entry: it
 * returns a module supplied through setMediaModule if there was one, and otherwise creates a
 * loader for the program's folder and asks it. The loader tries once and keeps the outcome,
 * success or failure, for later calls.
 */
#include "audio/MediaModuleLoader.h"
#include "core/files/ProgramFolder.h"

#include "audio/MediaModule.h"
#include "audio/SoundChannels.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace audio {

// A relative folder leaves the path empty, which load() takes as its sign to refuse.
MediaModuleLoader::MediaModuleLoader(const QString &folder)
    : m_path(QDir::isAbsolutePath(folder) ? QDir(folder).filePath(fileName()) : QString())
{
}

QString MediaModuleLoader::fileName()
{
    return QStringLiteral(K27_MEDIA_MODULE_FILE);
}

MediaModule *MediaModuleLoader::module()
{
    if (m_tried)
        return m_module;
    // Set before loading, so a failure is remembered too: later calls return null without touching
    // the disk or warning again.
    m_tried = true;
    m_module = load();
    // Sounds and speech fail silently, as they always have; the cause is told once.
    if (!m_module)
        qWarning("%s: sounds and speech are off, the media module cannot be loaded: %s",
                 qPrintable(programBaseName()), qPrintable(m_error));
    return m_module;
}

MediaModule *MediaModuleLoader::load()
{
    // A relative folder would be looked up from the working directory.
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("no absolute folder to load it from");
        return nullptr;
    }
    if (!QFileInfo(m_path).isFile()) {
        m_error = m_path + QStringLiteral(" is missing");
        return nullptr;
    }
    m_loader.setFileName(m_path);
    QObject *root = m_loader.instance();
    if (!root) {
        m_error = m_loader.errorString();
        return nullptr;
    }
    // The cast compares the interface identifier, so a plug-in built with another one gives null
    // here and is unloaded.
    MediaModule *module = qobject_cast<MediaModule *>(root);
    if (!module) {
        m_error = m_path + QStringLiteral(" is not the media module of this build");
        m_loader.unload();
    }
    return module;
}

namespace {

struct ProgramModule {
    bool provided = false;
    MediaModule *module = nullptr;
    std::unique_ptr<MediaModuleLoader> loader;
};

ProgramModule &programModule()
{
    static ProgramModule program;
    return program;
}

} // namespace

MediaModule *mediaModule()
{
    ProgramModule &program = programModule();
    // The flag is tested rather than the pointer, so a supplied null also counts and keeps the
    // real module from being loaded.
    if (program.provided)
        return program.module;
    if (!program.loader)
        program.loader = std::make_unique<MediaModuleLoader>(core::files::programLocation().folder);
    return program.loader->module();
}

void setMediaModule(MediaModule *module)
{
    ProgramModule &program = programModule();
    // Only the pointer is kept; the caller still owns the module and must keep it alive while it
    // is in use.
    program.provided = true;
    program.module = module;
}

} // namespace audio
