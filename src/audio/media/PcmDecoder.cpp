/*
 * Turns the bytes of a sound file into 16-bit stereo samples at the engine's rate, or into an
 * error text. The device type sends MIDI to fluidsynth, while for the rest the content chooses
 * between libmpg123 and libsndfile. Those two collect samples in the file's own format and pass
 * them through one conversion; MIDI is rendered in the engine's format from the start. Each
 * decoder stops at a length limit, so a small file cannot grow into endless samples.
 */
#include "audio/media/PcmDecoder.h"

#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <fluidsynth.h>
#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace audio {

namespace {

// Counted at the engine's rate; the decoders scale it to the rate of the file, so that the limit
// stays the same in seconds.
constexpr std::int64_t kMaxFrames = std::int64_t(kMaxSoundSeconds) * PcmSound::kRate;

// Interleaved 16-bit frames of any channel count at any rate → the engine's stereo at its rate.
PcmPtr toEngineFormat(const std::vector<std::int16_t> &in, int channels, int rate, QString &error)
{
    if (channels < 1 || rate < 1000 || rate > 384000) {
        error = QStringLiteral("unsupported format (%1 channels at %2 Hz)").arg(channels).arg(rate);
        return nullptr;
    }
    // An incomplete last frame is dropped: 7 samples in 2 channels make 3 frames.
    const std::size_t frames = in.size() / std::size_t(channels);
    std::vector<std::int16_t> stereo(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int16_t *src = &in[f * std::size_t(channels)];
        stereo[2 * f] = src[0];
        // Mono is doubled to both sides; of more than two channels only the first two are heard.
        stereo[2 * f + 1] = channels > 1 ? src[1] : src[0];
    }
    auto sound = std::make_shared<PcmSound>();
    if (rate == PcmSound::kRate) {
        sound->samples = std::move(stereo);
        return sound;
    }
    SDL_AudioStream *stream =
        SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, PcmSound::kChannels, PcmSound::kRate);
    if (!stream) {
        error =
            QStringLiteral("cannot convert from %1 Hz: %2").arg(rate).arg(QString::fromUtf8(SDL_GetError()));
        return nullptr;
    }
    const bool put = stereo.empty() || SDL_AudioStreamPut(stream, stereo.data(), int(stereo.size() * 2)) == 0;
    // The converter holds back some input for its filter. Without the flush the tail of the sound
    // would be missing from the count below.
    SDL_AudioStreamFlush(stream);
    const int available = SDL_AudioStreamAvailable(stream);
    sound->samples.resize(std::size_t(std::max(available, 0)) / sizeof(std::int16_t));
    const int got = put && available > 0 ? SDL_AudioStreamGet(stream, sound->samples.data(), available) : 0;
    SDL_FreeAudioStream(stream);
    if (!put || got < 0) {
        error = QStringLiteral("cannot convert from %1 Hz").arg(rate);
        return nullptr;
    }
    // From bytes to samples, rounded down to whole stereo frames: 10 bytes are 5 samples, of which
    // 4 are kept.
    sound->samples.resize(std::size_t(got) / sizeof(std::int16_t) / 2 * 2);
    return sound;
}

// libsndfile reading from memory.
struct MemoryFile {
    // Only a reference, so the bytes must outlive the libsndfile handle that reads them.
    const QByteArray &bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void *user)
{
    return static_cast<MemoryFile *>(user)->bytes.size();
}
sf_count_t memSeek(sf_count_t offset, int whence, void *user)
{
    auto *f = static_cast<MemoryFile *>(user);
    const sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes.size() : 0;
    // Kept within the file, which memRead relies on for its remaining length. In a file of 100
    // bytes, -10 from the end gives 90 and +10 gives 100.
    f->pos = std::clamp<sf_count_t>(base + offset, 0, f->bytes.size());
    return f->pos;
}
sf_count_t memRead(void *ptr, sf_count_t count, void *user)
{
    auto *f = static_cast<MemoryFile *>(user);
    // A short read at the end: 50 bytes asked for at position 80 of 100 give 20, and the next read
    // gives 0.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, f->bytes.size() - f->pos);
    std::memcpy(ptr, f->bytes.constData() + f->pos, std::size_t(n));
    f->pos += n;
    return n;
}
sf_count_t memWrite(const void *, sf_count_t, void *)
{
    // The table of callbacks has a place for writing, but the file is opened for reading only.
    return 0;
}
sf_count_t memTell(void *user)
{
    return static_cast<MemoryFile *>(user)->pos;
}

Decoded decodeWithSndfile(const QByteArray &bytes)
{
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    MemoryFile file{bytes};
    SF_INFO info{};
    SNDFILE *sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf)
        return {nullptr, QString::fromUtf8(sf_strerror(nullptr))};
    std::vector<std::int16_t> pcm;
    const int channels = info.channels;
    std::vector<std::int16_t> block(std::size_t(4096) * std::size_t(std::max(channels, 1)));
    std::int64_t frames = 0;
    // A file at half the engine's rate may have half as many frames. As whole blocks are read, the
    // result can exceed the limit by up to 4095 frames.
    const std::int64_t limit = kMaxFrames * std::max(info.samplerate, 1) / PcmSound::kRate;
    while (channels > 0 && frames < limit) {
        const sf_count_t got = sf_readf_short(sf, block.data(), 4096);
        if (got <= 0)
            break;
        pcm.insert(pcm.end(), block.begin(), block.begin() + got * channels);
        frames += got;
    }
    // The error and its text belong to the handle and have to be fetched before it is closed.
    const int readError = sf_error(sf);
    const QString why = QString::fromUtf8(sf_strerror(sf));
    sf_close(sf);
    // A file that breaks off midway still plays as far as it was read; only one that gave nothing
    // is an error.
    if (readError != SF_ERR_NO_ERROR && pcm.empty())
        return {nullptr, why};
    QString error;
    PcmPtr sound = toEngineFormat(pcm, channels, info.samplerate, error);
    return {sound, error};
}

// Whether the bytes start as an MP3 stream does: an ID3 tag or an MPEG audio frame header.
bool looksLikeMpeg(const QByteArray &bytes)
{
    if (bytes.startsWith("ID3"))
        return true;
    // The sync pattern is eleven set bits, the first byte and the top three of the second: FF FB
    // passes, FF 7B does not.
    return bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && (quint8(bytes[1]) & 0xE0) == 0xE0;
}

Decoded decodeWithMpg123(const QByteArray &bytes)
{
    static std::once_flag initialised;
    // The library is set up once per process, whichever thread decodes first.
    std::call_once(initialised, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle *mh = mpg123_new(nullptr, &err);
    if (!mh)
        return {nullptr, QString::fromUtf8(mpg123_plain_strerror(err))};
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    // All output formats are cleared, then each rate is allowed again with 16-bit samples only.
    // The stream keeps its own rate, and the bytes read below can be taken as int16 values.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<std::int16_t> pcm;
    long rate = 0;
    int channels = 0, encoding = 0;
    QString error;
    if (mpg123_open_feed(mh) != MPG123_OK ||
        mpg123_feed(mh, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())) !=
            MPG123_OK) {
        error = QString::fromUtf8(mpg123_strerror(mh));
    } else {
        std::vector<unsigned char> block(65536);
        for (;;) {
            size_t done = 0;
            const int r = mpg123_read(mh, block.data(), block.size(), &done);
            if (r == MPG123_NEW_FORMAT) {
                // A stream whose format changes midway keeps the first one.
                if (channels == 0)
                    mpg123_getformat(mh, &rate, &channels, &encoding);
                continue;
            }
            // Samples are taken before the result code is looked at, since the read that reports
            // the end may still deliver some.
            if (channels > 0 && done > 0)
                pcm.insert(pcm.end(), reinterpret_cast<const std::int16_t *>(block.data()),
                           reinterpret_cast<const std::int16_t *>(block.data() + done));
            if (r != MPG123_OK) {
                // All bytes were fed: wanting more is the end of the stream.
                if (r != MPG123_NEED_MORE && r != MPG123_DONE && pcm.empty())
                    error = QString::fromUtf8(mpg123_strerror(mh));
                break;
            }
            // Samples divided by channels are frames, compared with the limit scaled to the
            // stream's rate.
            if (channels > 0 && std::int64_t(pcm.size()) / channels >= kMaxFrames * rate / PcmSound::kRate)
                break;
        }
    }
    mpg123_delete(mh);
    if (pcm.empty())
        return {nullptr, error.isEmpty() ? QStringLiteral("no MPEG audio in the file") : error};
    PcmPtr sound = toEngineFormat(pcm, channels, int(rate), error);
    return {sound, error};
}

// The caller must make sure that four bytes exist at this place. The bytes 00 00 00 06 give 6.
quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

// A standard MIDI file (or one wrapped as RIFF RMID): its header chunk and a first track chunk.
// fluidsynth takes anything and plays nothing of what it cannot parse.
bool looksLikeMidi(const QByteArray &bytes)
{
    qsizetype at = 0;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "RMID") {
        // The search starts behind the 12 bytes of the RIFF header and its form type.
        at = bytes.indexOf("MThd", 12);
        if (at < 0)
            return false;
    }
    // Room for the usual header chunk of 14 bytes and the 8 bytes that open a track: a plain file
    // needs at least 22.
    if (bytes.size() < at + 14 + 8 || bytes.mid(at, 4) != "MThd")
        return false;
    const quint32 headerLength = bigEndian32(bytes, at + 4);
    if (headerLength < 6 || headerLength > quint32(bytes.size()))
        return false;
    // The length leaves out the chunk's own 8 bytes of name and size: with the usual length of 6,
    // the track starts at 14.
    const qsizetype track = at + 8 + qsizetype(headerLength);
    return bytes.size() >= track + 8 && bytes.mid(track, 4) == "MTrk";
}

void quietFluidsynth()
{
    // The log functions are global to fluidsynth, so one call serves all later renderings.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

Decoded renderMidi(const QByteArray &bytes)
{
    const QString font = generalMidiSoundFont();
    if (font.isEmpty())
        return {nullptr, QStringLiteral("no General MIDI sound font is installed")};
    if (!looksLikeMidi(bytes))
        return {nullptr, QStringLiteral("not a MIDI file")};
    quietFluidsynth();
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", PcmSound::kRate);
    // The player's clock follows the samples rendered instead of real time, so a long piece is
    // rendered as fast as the processor allows.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t *synth = new_fluid_synth(settings);
    fluid_player_t *player = synth ? new_fluid_player(synth) : nullptr;
    QString error;
    std::vector<std::int16_t> pcm;
    if (!player) {
        error = QStringLiteral("fluidsynth could not start");
    } else if (fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED) {
        error = QStringLiteral("the sound font %1 cannot be loaded").arg(font);
    } else if (fluid_player_add_mem(player, bytes.constData(), size_t(bytes.size())) != FLUID_OK ||
               fluid_player_play(player) != FLUID_OK) {
        error = QStringLiteral("not a MIDI file fluidsynth can play");
    } else {
        constexpr int kBlock = 1024;
        std::vector<std::int16_t> block(kBlock * 2);
        const auto render = [&] {
            // Left goes to the even places and right to the odd ones of the same block, which
            // gives interleaved stereo.
            fluid_synth_write_s16(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2);
            pcm.insert(pcm.end(), block.begin(), block.end());
        };
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
               std::int64_t(pcm.size()) / 2 < kMaxFrames)
            render();
        // The notes' release, up to two seconds, until it has died away.
        for (int i = 0; i < 2 * PcmSound::kRate / kBlock; ++i) {
            render();
            // Compared as int, because the magnitude of -32768 does not fit into 16 bits.
            const auto peak =
                std::max_element(block.begin(), block.end(), [](std::int16_t a, std::int16_t b) {
                    return std::abs(int(a)) < std::abs(int(b));
                });
            if (std::abs(int(*peak)) < 8)
                break;
        }
        // A file that ends at once (no notes) is still a sound, a silent one.
        while (pcm.size() >= 2 && std::abs(int(pcm[pcm.size() - 1])) < 8 &&
               std::abs(int(pcm[pcm.size() - 2])) < 8)
            pcm.resize(pcm.size() - 2);
    }
    // Taken down in reverse order of creation, as the player uses the synth and the synth its
    // settings. Failed starts come through here too, hence the null checks.
    if (player) {
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    if (!error.isEmpty())
        return {nullptr, error};
    auto sound = std::make_shared<PcmSound>();
    sound->samples = std::move(pcm);
    return {sound, {}};
}

} // namespace

// Looked up anew at each call, so a font installed while the program runs is found. An empty
// result means none of the files exists, and renderMidi() reports that as an error.
QString generalMidiSoundFont()
{
    // The system's choice first (Debian's alternatives link), then the GM fonts Debian ships.
    for (const char *file : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"}) {
        const QString path = QString::fromLatin1(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

Decoded decodeSound(const QByteArray &bytes, DeviceType type)
{
    if (bytes.isEmpty())
        return {nullptr, QStringLiteral("the file is empty")};
    if (type == DeviceType::Sequencer)
        return renderMidi(bytes);
    // By the content: an MP3 named .wav plays as MP3 and a WAV named .mp3 as WAV.
    if (looksLikeMpeg(bytes))
        return decodeWithMpg123(bytes);
    // What starts like MPEG never gets here, even if libmpg123 then finds no sound in it.
    Decoded decoded = decodeWithSndfile(bytes);
    // An MP3 stream may start with bytes of something else; libmpg123 finds its first frame.
    if (!decoded.sound && type == DeviceType::MpegVideo) {
        // If this fails as well, the error returned is the one from libsndfile.
        Decoded mpeg = decodeWithMpg123(bytes);
        if (mpeg.sound)
            return mpeg;
    }
    return decoded;
}

} // namespace audio
