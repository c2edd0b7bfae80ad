/*
 * Stands in for the media module's sound device until a sound is opened. The first successful open
 * creates the real backend, and from then on each call is passed straight to it. Before that the
 * other calls do nothing, except that a problem handler is kept for the backend to come.
 */
#include "audio/ModuleSoundBackend.h"

#include "audio/MediaModule.h"
#include "audio/MediaModuleLoader.h"

namespace audio {

ModuleSoundBackend::ModuleSoundBackend() = default;
ModuleSoundBackend::~ModuleSoundBackend() = default;

void ModuleSoundBackend::close(const QString &alias)
{
    if (m_backend)
        m_backend->close(alias);
}

bool ModuleSoundBackend::open(const QString &path, DeviceType type, const QString &alias)
{
    // Still null after a failed attempt, so the next open asks again.
    if (!m_backend) {
        MediaModule *module = mediaModule();
        if (!module)
            return false;
        m_backend = module->createSoundBackend();
        if (!m_backend)
            return false;
        // Set before the open below, so that a problem with this first file can already reach the
        // handler.
        m_backend->setProblemHandler(m_problems);
    }
    return m_backend->open(path, type, alias);
}

void ModuleSoundBackend::playToEnd(const QString &alias)
{
    if (m_backend)
        m_backend->playToEnd(alias);
}

void ModuleSoundBackend::stop(const QString &alias)
{
    if (m_backend)
        m_backend->stop(alias);
}

void ModuleSoundBackend::prepare(const QList<std::pair<QString, DeviceType>> &files)
{
    if (m_backend)
        m_backend->prepare(files);
}

void ModuleSoundBackend::setProblemHandler(ProblemHandler handler)
{
    m_problems = std::move(handler);
    if (m_backend)
        m_backend->setProblemHandler(m_problems);
}

void ModuleSoundBackend::play(const QString &alias)
{
    if (m_backend)
        m_backend->play(alias);
}

} // namespace audio
