#include "audio/media/AudioDevice.h"

#include "audio/media/PcmSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// At exit, a server that holds the device is given this long to let it go; then the thread is left
// to finish on its own, as the program ends anyway.
constexpr int kShutdownWaitMs = 1000;
// While the device is open, this often the thread looks whether it is still there or idle.
constexpr int kPollMs = 200;
// With nothing to be seen that could answer, one try in this many is made all the same, for the
// servers that cannot be seen from here (a default server named in the client's configuration).
constexpr int kBlindTryEvery = 10;

bool hasSoundCard()
{
    return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*p")}, QDir::System).isEmpty();
}

bool pipewireRunning()
{
    if (qEnvironmentVariableIsSet("PIPEWIRE_REMOTE"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"));
}

// Whether a sound server or card may answer: its socket or device is there. Where that cannot be
// told from here (a remote server, a driver the user chose) it may.
bool somethingToOpen()
{
    if (qEnvironmentVariableIsSet("SDL_AUDIODRIVER") || pipewireRunning() || hasSoundCard())
        return true;
    const QString servers = qEnvironmentVariable("PULSE_SERVER");
    if (servers.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native"));
    }
    for (QString server : servers.split(u' ', Qt::SkipEmptyParts)) {
        if (server.startsWith(u'{'))
            server = server.mid(server.indexOf(u'}') + 1); // "{machine id}address"
        if (server.startsWith(QStringLiteral("unix:")))
            server = server.mid(5);
        if (!server.startsWith(u'/') || QFileInfo::exists(server))
            return true;
    }
    return false;
}

// The sound servers first, then the card itself; a card is never taken for good, as the device is
// closed when idle and the next sound asks the servers again. Each is tried only where it can be
// there, so that no library prints its failure to reach what is not.
std::vector<const char *> driversToTry()
{
    if (qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        return {nullptr}; // what the user chose, as SDL reads it
    std::vector<const char *> drivers{"pulseaudio"};
    if (pipewireRunning())
        drivers.push_back("pipewire");
    if (hasSoundCard())
        drivers.push_back("alsa");
    return drivers;
}

void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...)
{
}

// The ALSA library prints every failure on standard error; K27 says its own reason once instead.
void quietAlsa()
{
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaMessage);
    dlclose(alsa);
}

} // namespace

qint64 AudioDevice::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The device's thread: the only one that calls SDL's audio functions.
class AudioDevice::Thread {
public:
    explicit Thread(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void run()
    {
        pthread_setname_np(pthread_self(), "K27 sound");
        Shared &s = *m_shared;
        std::unique_lock lock(s.mutex);
        while (!s.quit) {
            const bool wanted = std::exchange(s.wanted, false);
            const bool reopen = std::exchange(s.reopen, false);
            lock.unlock();
            step(wanted, reopen);
            lock.lock();
            if (s.quit || s.wanted || s.reopen)
                continue;
            if (m_device)
                s.wake.wait_for(lock, std::chrono::milliseconds(kPollMs));
            else if (!s.usable)
                s.wake.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(1, m_nextTryMs - nowMs())));
            else
                s.wake.wait(lock); // closed and idle: nothing wakes the thread until a sound
        }
        lock.unlock();
        close();
        lock.lock();
        s.finished = true;
        s.wake.notify_all();
    }

private:
    void step(bool wanted, bool reopen)
    {
        Shared &s = *m_shared;
        const qint64 now = nowMs();
        if (m_device && (reopen || SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED)) {
            close(); // stuck, or the server went away: a new connection may find it again
            wanted = true;
        }
        if (m_device && !wanted) {
            const qint64 lastUse = std::max({s.lastSoundMs.load(), m_openedAtMs, m_wantedAtMs});
            if (now - lastUse >= kIdleCloseMs)
                close();
        }
        if (wanted)
            m_wantedAtMs = now;
        if (!m_device && wanted)
            open();
        else if (!m_device && !s.usable && now >= m_nextTryMs) {
            // Looking costs a stat where nothing is there, not a connection, so an idle K27 with no
            // server sleeps between the looks.
            if (somethingToOpen() || ++m_blindTries % kBlindTryEvery == 0)
                open();
            else
                m_nextTryMs = now + kRetryMs;
        }
    }

    void open()
    {
        Shared &s = *m_shared;
        QByteArray why;
        for (const char *driver : driversToTry()) {
            if (SDL_AudioInit(driver) != 0) {
                why = SDL_GetError();
                continue;
            }
            if (!std::strcmp(SDL_GetCurrentAudioDriver(), "alsa"))
                quietAlsa();
            SDL_AudioSpec want{};
            want.freq = PcmSound::kRate;
            want.format = AUDIO_S16SYS;
            want.channels = PcmSound::kChannels;
            want.samples = kBlockFrames;
            want.callback = &Thread::callback;
            want.userdata = &s;
            SDL_AudioSpec have{};
            // SDL converts to whatever the device wants; the mixer always sees its own format.
            m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (m_device) {
                m_openedAtMs = nowMs();
                s.driver = SDL_GetCurrentAudioDriver();
                ++s.opens;
                s.latencyMs = int(2 * std::int64_t(have.samples) * 1000 / PcmSound::kRate);
                SDL_PauseAudioDevice(m_device, 0);
                if (m_silent)
                    qInfo("sounds are heard again (%s)", s.driver.load());
                m_silent = false;
                changed(true);
                return;
            }
            why = SDL_GetError();
            SDL_AudioQuit();
        }
        m_nextTryMs = nowMs() + kRetryMs;
        // Said once, when the silence begins, not at every sound or try.
        if (!m_silent)
            qWarning("sounds play silently until a sound server or card can be opened: %s", why.constData());
        m_silent = true;
        changed(false);
    }

    void close()
    {
        if (m_device)
            SDL_CloseAudioDevice(m_device); // waits for SDL's audio thread, which may wait on the server
        m_device = 0;
        SDL_AudioQuit();
    }

    void changed(bool usable)
    {
        Shared &s = *m_shared;
        s.usable = usable;
        std::lock_guard guard(s.renderMutex);
        if (s.changed)
            s.changed();
    }

    static void callback(void *user, std::uint8_t *stream, int len)
    {
        Shared &s = *static_cast<Shared *>(user);
        const qint64 now = nowMs();
        s.lastRenderMs = now;
        std::lock_guard guard(s.renderMutex);
        const int frames = len / int(sizeof(std::int16_t) * PcmSound::kChannels);
        if (s.render && s.render(reinterpret_cast<std::int16_t *>(stream), frames))
            s.lastSoundMs = now;
        else if (!s.render)
            std::memset(stream, 0, std::size_t(len));
    }

    std::shared_ptr<Shared> m_shared;
    SDL_AudioDeviceID m_device = 0;
    int m_blindTries = 0;
    qint64 m_openedAtMs = -1;
    qint64 m_wantedAtMs = -1;
    qint64 m_nextTryMs = 0;
    bool m_silent = false;
};

AudioDevice::AudioDevice(Render render, Changed changed) : m_shared(std::make_shared<Shared>())
{
    m_shared->render = std::move(render);
    m_shared->changed = std::move(changed);
    // Set here, as the program's other SDL hints are, and not beside them on another thread. SDL
    // must leave the program's signals alone; the stream is named after the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (!name.isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name.constData());
    std::thread([thread = std::make_unique<Thread>(m_shared)] { thread->run(); }).detach();
}

AudioDevice::~AudioDevice()
{
    Shared &s = *m_shared;
    {
        // Nothing of the owner is called from here on.
        std::lock_guard guard(s.renderMutex);
        s.render = nullptr;
        s.changed = nullptr;
    }
    std::unique_lock lock(s.mutex);
    s.quit = true;
    s.wake.notify_all();
    s.wake.wait_for(lock, std::chrono::milliseconds(kShutdownWaitMs), [&s] { return s.finished; });
}

void AudioDevice::want()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->wanted = true;
    }
    m_shared->wake.notify_all();
}

void AudioDevice::reopen()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->reopen = true;
    }
    m_shared->wake.notify_all();
}

qint64 AudioDevice::sinceRenderMs() const
{
    const qint64 last = m_shared->lastRenderMs.load();
    return last < 0 ? std::numeric_limits<qint64>::max() / 2 : nowMs() - last;
}

} // namespace audio
