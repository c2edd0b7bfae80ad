/*
 * Turns sound files into 16-bit samples at PcmSound::kRate, piece by piece through a PcmReader or
 * whole through decodeFile(). PcmReader::open() picks a reader by device type and first bytes; the
 * reader delivers frames in the file's own format through readNative(), and read() fades them,
 * drops surplus channels and converts the rate. startConversion() has to succeed before read() is
 * called, and the functions that hand out readers see to it. libsndfile and fluidsynth are reached
 * through tables of function pointers filled at first use, while libmpg123 and libsamplerate are
 * called directly. MIDI files also need a sound font, which the functions at the end look for.
 */
#include "audio/media/PcmDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <fluidsynth.h>
#include <mpg123.h>
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace audio {

namespace {

// Bounds what decodeFile() collects and what readNativeFile() allocates. The latter counts frames
// at the file's own rate, so there the limit in seconds shifts with that rate.
constexpr std::int64_t kMaxFrames = std::int64_t(kMaxSoundSeconds) * PcmSound::kRate;
// A MIDI file is read whole; real ones are a few kilobytes.
constexpr qint64 kMaxMidiBytes = 16ll << 20;

// A library loaded by name at its first use rather than with the module, and kept: its functions,
// or null with `error` saying why it cannot be.
#define K27_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
// Expects `library` and `all` in the scope where it is expanded. The pointer's type comes from the
// library's own header, so calls through it are checked as direct calls would be; one missing
// symbol turns `all` false.
#define K27_LIBRARY_RESOLVE(name)                                                                            \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));                                     \
    all = all && name;

// Each Functions type has its own set of these statics, so one struct stands for one library. The
// first call settles the outcome, failure included, and threads arriving meanwhile wait for it;
// later calls ignore soname and purpose and just hand out the stored result. The library is not
// closed again, which keeps the pointers valid for readers that hold a reference to the table.
template <typename Functions>
const Functions *loadedLibrary(const char *soname, const char *purpose, QString &error)
{
    static std::once_flag once;
    static Functions functions;
    static QString failed;
    static bool loaded = false;
    std::call_once(once, [&] {
        // RTLD_NOW binds the library's functions at once, so a missing dependency shows up here as
        // an error and not in the middle of playing. RTLD_LOCAL keeps its symbols from serving
        // libraries loaded later.
        void *library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            failed = QStringLiteral("%1 cannot be loaded: %2")
                         .arg(QLatin1String(purpose), QString::fromLocal8Bit(::dlerror()));
        else if (!functions.resolve(library))
            failed = QStringLiteral("%1 is not the version K27 was built with").arg(QLatin1String(purpose));
        else
            loaded = true;
    });
    if (!loaded) {
        error = failed;
        return nullptr;
    }
    return &functions;
}

// libsndfile and the codecs it brings (FLAC, Vorbis, Opus, LAME): only for what is not a plain
// 16-bit WAV file.
#define K27_SNDFILE_FUNCTIONS(F)                                                                             \
    F(sf_open) F(sf_close) F(sf_readf_short) F(sf_seek) F(sf_error) F(sf_strerror)
struct Sndfile {
    // The same list is expanded twice, here to declare the pointers and in resolve() to fill them,
    // so a function added to the list gets both.
    K27_SNDFILE_FUNCTIONS(K27_LIBRARY_MEMBER)
    bool resolve(void *library)
    {
        bool all = true;
        K27_SNDFILE_FUNCTIONS(K27_LIBRARY_RESOLVE)
        return all;
    }
};

const Sndfile *sndfile(QString &error)
{
    return loadedLibrary<Sndfile>(K27_SNDFILE_LIBRARY,
                                  "libsndfile, which reads sound files other than plain WAV", error);
}

// libsndfile, reading the file itself.
class SndfileReader final : public PcmReader {
public:
    static std::unique_ptr<PcmReader> open(const QString &path, QString &error)
    {
        const Sndfile *sndfileFunctions = sndfile(error);
        if (!sndfileFunctions)
            return nullptr;
        const Sndfile &sf = *sndfileFunctions;
        SF_INFO info{};
        SNDFILE *file = sf.sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!file) {
            // There is no handle to ask after a failed open; given null, sf_strerror() tells why
            // the last open failed.
            error = QString::fromUtf8(sf.sf_strerror(nullptr)).trimmed();
            return nullptr;
        }
        // From here on the reader owns the handle and its destructor closes it.
        std::unique_ptr<SndfileReader> reader(new SndfileReader(sf, file));
        reader->m_channels = info.channels;
        reader->m_rate = info.samplerate;
        reader->m_frames = info.frames;
        return reader;
    }
    ~SndfileReader() override { m_sf.sf_close(m_file); }

protected:
    // Keeps the contract read() relies on: a positive count of frames, 0 at the end, or -1 with
    // m_error set. Fewer frames than asked for is no sign of the end.
    std::int64_t readNative(std::int16_t *out, std::int64_t frames) override
    {
        const sf_count_t got = m_sf.sf_readf_short(m_file, out, frames);
        if (got > 0)
            return got;
        // Both the end of the file and a failed read can give no frames; the error state tells
        // them apart.
        if (m_sf.sf_error(m_file) != SF_ERR_NO_ERROR) {
            m_error = QString::fromUtf8(m_sf.sf_strerror(m_file)).trimmed();
            return -1;
        }
        return 0;
    }
    std::int64_t nativeFrames() const override { return m_frames; }
    bool seekNative(std::int64_t frame) override
    {
        if (m_sf.sf_seek(m_file, frame, SEEK_SET) < 0) {
            m_error = QString::fromUtf8(m_sf.sf_strerror(m_file)).trimmed();
            return false;
        }
        // nativeFrames() means the frames still to come from the new start: after seeking to 300
        // in a file of 1000 it gives 700.
        m_frames = std::max<std::int64_t>(0, m_frames - frame);
        return true;
    }

private:
    SndfileReader(const Sndfile &sf, SNDFILE *file) : m_sf(sf), m_file(file) {}
    // Refers to the static table in loadedLibrary(), which outlives the reader.
    const Sndfile &m_sf;
    SNDFILE *m_file;
    std::int64_t m_frames = -1;
};

// A plain WAV file (16-bit PCM, as Open JTalk and most sound editors write it), read here; anything
// else, and anything odd about the file, is left to libsndfile.
class WavReader final : public PcmReader {
public:
    // Null means "not for this reader" and carries no message, since openWave() then tries
    // libsndfile, whose error is the one reported.
    static std::unique_ptr<PcmReader> open(const QString &path)
    {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray head = file->read(12);
        // The four bytes between the two marks are the RIFF size, which is not checked; the chunks
        // and the file's real size decide.
        if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8) != "WAVE")
            return nullptr;
        int channels = 0, rate = 0;
        bool plain = false;
        // The chunks in order, each padded to an even length; the samples are the "data" chunk's.
        for (;;) {
            const QByteArray chunk = file->read(8);
            if (chunk.size() != 8)
                return nullptr;
            // Held in 64 bits, so that adding a 32-bit length near 4 GiB to a file position below
            // does not overflow.
            const qint64 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
            const qint64 body = file->pos();
            if (chunk.startsWith("fmt ")) {
                // 16 bytes hold the fields of every format and 40 those of the extensible one; the
                // rest of a longer chunk is skipped by the seek at the end of the loop.
                const QByteArray format = file->read(std::min<qint64>(length, 40));
                if (format.size() < 16 || length < 16)
                    return nullptr;
                quint16 tag = qFromLittleEndian<quint16>(format.constData());
                channels = qFromLittleEndian<quint16>(format.constData() + 2);
                rate = int(qFromLittleEndian<quint32>(format.constData() + 4));
                const int blockAlign = qFromLittleEndian<quint16>(format.constData() + 12);
                const int bits = qFromLittleEndian<quint16>(format.constData() + 14);
                // WAVE_FORMAT_EXTENSIBLE names its real format in its sub-format.
                if (tag == 0xFFFE && format.size() >= 26)
                    tag = qFromLittleEndian<quint16>(format.constData() + 24);
                // The block size must agree with the channels, 4 bytes for stereo for instance,
                // because frames are counted and sought with channels * 2 from here on. Requiring
                // at least one channel also keeps the division below from being by zero. The rate
                // is checked later, in startConversion().
                plain = tag == 1 && bits == 16 && channels > 0 && blockAlign == channels * 2;
            } else if (chunk.startsWith("data")) {
                // Also taken when the samples come before any format chunk, as `plain` is still
                // false then.
                if (!plain)
                    return nullptr;
                // A length the file does not hold (a file cut short, or written as a stream) reads
                // to the end of the file, as libsndfile does.
                const qint64 bytes = std::min(length, file->size() - body);
                // The division rounds down, so a partial frame at the end is left out: 4003 bytes
                // of stereo make 1000 frames.
                std::unique_ptr<WavReader> reader(
                    new WavReader(std::move(file), body, bytes / (channels * 2)));
                reader->m_channels = channels;
                reader->m_rate = rate;
                return reader;
            }
            // An odd length is followed by one pad byte: after 7 bytes of body the next chunk
            // starts at body + 8.
            if (!file->seek(body + length + (length & 1)))
                return nullptr;
        }
    }

protected:
    std::int64_t readNative(std::int16_t *out, std::int64_t frames) override
    {
        const std::int64_t n = std::min(frames, m_frames - m_at);
        if (n <= 0)
            return 0;
        const qint64 wanted = n * m_channels * qint64(sizeof(std::int16_t));
        const qint64 got = m_file->read(reinterpret_cast<char *>(out), wanted);
        if (got < 0) {
            m_error = m_file->errorString();
            return -1;
        }
        // Counted in whole frames, since the file may end inside one.
        const std::int64_t whole = got / (m_channels * qint64(sizeof(std::int16_t)));
        // Converts in place from the file's byte order to the machine's; on a little-endian
        // machine the values stay as they are.
        qFromLittleEndian<std::int16_t>(out, whole * m_channels, out);
        m_at += whole;
        // Lowering the length makes nativeFrames() tell what was really there and later calls
        // return 0 without reading.
        if (whole == 0)
            m_frames = m_at; // the file ended early
        return whole;
    }
    std::int64_t nativeFrames() const override { return m_frames; }
    // Moves the start of the sound instead of the read position, so it has to come before the
    // first readNative(): m_at is not reset. With stereo samples at byte 44, seeking to frame 100
    // puts m_data at 444. A frame past the end is cut to the end and leaves 0 frames to read.
    bool seekNative(std::int64_t frame) override
    {
        frame = std::min(frame, m_frames);
        m_data += frame * m_channels * qint64(sizeof(std::int16_t));
        m_frames -= frame;
        if (!m_file->seek(m_data)) {
            m_error = m_file->errorString();
            return false;
        }
        return true;
    }

private:
    WavReader(std::unique_ptr<QFile> file, qint64 data, std::int64_t frames)
        : m_file(std::move(file)), m_data(data), m_frames(frames)
    {
    }
    std::unique_ptr<QFile> m_file;
    qint64 m_data;         // where the samples begin
    std::int64_t m_frames; // from there
    std::int64_t m_at = 0;
};

// The reader of a file that is not MP3 or MIDI: a plain WAV file's own, or libsndfile's.
std::unique_ptr<PcmReader> openWave(const QString &path, QString &error)
{
    if (std::unique_ptr<PcmReader> reader = WavReader::open(path))
        return reader;
    return SndfileReader::open(path, error);
}

// Whether the bytes start as an MP3 stream does: an ID3 tag or an MPEG audio frame header.
bool looksLikeMpeg(const QByteArray &head)
{
    if (head.startsWith("ID3"))
        return true;
    // A frame header starts with eleven set bits, that is 0xFF and the top three bits of the next
    // byte. FF FB passes, as FB & E0 is E0; FF D8, the start of a JPEG file, gives C0 and does
    // not.
    return head.size() >= 2 && quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0;
}

// libmpg123, reading the file itself; the stream keeps the format of its first frame.
class MpegReader final : public PcmReader {
public:
    static std::unique_ptr<PcmReader> open(const QString &path, QString &error)
    {
        // The library's setup runs once for the process, whichever thread opens an MP3 first; the
        // others wait for it.
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        int err = MPG123_OK;
        mpg123_handle *mh = mpg123_new(nullptr, &err);
        if (!mh) {
            error = QString::fromUtf8(mpg123_plain_strerror(err));
            return nullptr;
        }
        // Owns the handle before anything else can fail, so the error return below releases it.
        std::unique_ptr<MpegReader> reader(new MpegReader(mh));
        mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
        // Clears the list of accepted output formats, then allows just 16-bit samples at each rate
        // the library knows. Without this the decoder might choose another encoding, and
        // readNative() treats the buffer as 16-bit.
        mpg123_format_none(mh);
        const long *rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_open(mh, QFile::encodeName(path).constData()) != MPG123_OK ||
            mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || channels < 1) {
            error = QStringLiteral("no MPEG audio in the file");
            return nullptr;
        }
        // Narrowed to the one format found, so a later frame with another rate or channel count
        // cannot contradict m_channels and m_rate, from which buffers and the conversion ratio are
        // computed.
        mpg123_format_none(mh);
        mpg123_format(mh, rate, channels, encoding);
        reader->m_channels = channels;
        reader->m_rate = int(rate);
        // The file is not scanned first, so this may be an estimate; a length that is not known is
        // kept as -1. Users of frames() take it as a hint and read until the end is reported.
        const off_t length = mpg123_length(mh);
        reader->m_frames = length > 0 ? std::int64_t(length) : -1;
        return reader;
    }
    ~MpegReader() override
    {
        mpg123_close(m_mh);
        mpg123_delete(m_mh);
    }

protected:
    std::int64_t readNative(std::int16_t *out, std::int64_t frames) override
    {
        const std::size_t frameBytes = std::size_t(m_channels) * sizeof(std::int16_t);
        // A call can report a new format, or success, without giving any samples; returning 0 for
        // that would read as the end of the file, so it asks again.
        for (;;) {
            size_t done = 0;
            const int r = mpg123_read(m_mh, out, std::size_t(frames) * frameBytes, &done);
            // Looked at before the status, so samples that arrive together with an end or error
            // status are not lost.
            if (done > 0)
                return std::int64_t(done / frameBytes);
            if (r == MPG123_OK || r == MPG123_NEW_FORMAT)
                continue;
            if (r == MPG123_DONE)
                return 0;
            m_error = QString::fromUtf8(mpg123_strerror(m_mh));
            return -1;
        }
    }
    std::int64_t nativeFrames() const override { return m_frames; }

private:
    explicit MpegReader(mpg123_handle *mh) : m_mh(mh) {}
    mpg123_handle *m_mh;
    std::int64_t m_frames = -1;
};

// MIDI files store their chunk lengths with the high byte first: 00 00 01 02 gives 258. The cast
// to quint8 keeps bytes from 0x80 up from being sign-extended. The caller makes sure that four
// bytes are there.
quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

// Why the bytes are not a standard MIDI file (or one wrapped as RIFF RMID), or empty: a header
// chunk, then chunks that each end inside the file, at least one of them a track. fluidsynth takes
// anything and plays nothing of what it cannot parse.
QString midiProblem(const QByteArray &bytes)
{
    qsizetype at = 0;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "RMID") {
        at = bytes.indexOf("MThd", 12);
        if (at < 0)
            return QStringLiteral("not a MIDI file (a RIFF file without MIDI data)");
    }
    // 14 bytes are the chunk's 8-byte head and the 6 bytes of a MIDI header.
    if (bytes.size() < at + 14 || bytes.mid(at, 4) != "MThd")
        return QStringLiteral("not a MIDI file (no MThd header)");
    int tracks = 0;
    // The walk starts at the header chunk itself and steps over chunks of other kinds; fewer than
    // 8 bytes left at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const quint32 length = bigEndian32(bytes, at + 4);
        // Compared with what is left after the chunk's head: a chunk at byte 14 of a 60-byte file
        // has 38 bytes left, so a stated length of 100 is refused. This also keeps the step below
        // inside the file.
        if (qint64(length) > bytes.size() - (at + 8)) {
            return QStringLiteral(
                       "a MIDI chunk at byte %1 says it is %2 bytes long, past the end of the file")
                .arg(at)
                .arg(length);
        }
        tracks += bytes.mid(at, 4) == "MTrk";
        at += 8 + qsizetype(length);
    }
    return tracks ? QString() : QStringLiteral("a MIDI file without a track");
}

// fluidsynth, and what it brings (audio drivers of its own, GLib's objects, libinstpatch, readline,
// JACK): only for a MIDI file, which most setups never play.
#define K27_FLUIDSYNTH_FUNCTIONS(F)                                                                          \
    F(new_fluid_settings)                                                                                    \
    F(delete_fluid_settings)                                                                                 \
    F(fluid_settings_setnum)                                                                                 \
    F(fluid_settings_setstr)                                                                                 \
    F(fluid_settings_setint)                                                                                 \
    F(fluid_settings_dupstr)                                                                                 \
    F(fluid_free)                                                                                            \
    F(fluid_set_log_function)                                                                                \
    F(new_fluid_synth)                                                                                       \
    F(delete_fluid_synth)                                                                                    \
    F(fluid_synth_sfload)                                                                                    \
    F(fluid_synth_write_s16)                                                                                 \
    F(new_fluid_player)                                                                                      \
    F(delete_fluid_player)                                                                                   \
    F(fluid_player_add_mem)                                                                                  \
    F(fluid_player_play)                                                                                     \
    F(fluid_player_stop)                                                                                     \
    F(fluid_player_get_status)
struct FluidSynth {
    K27_FLUIDSYNTH_FUNCTIONS(K27_LIBRARY_MEMBER)
    bool resolve(void *library)
    {
        // The log handlers are cleared after every pointer has been found, because
        // fluid_set_log_function is itself one of them and would be null if missing. Clearing them
        // keeps fluidsynth from printing messages of its own.
        bool all = true;
        K27_FLUIDSYNTH_FUNCTIONS(K27_LIBRARY_RESOLVE)
        if (all)
            for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                fluid_set_log_function(level, nullptr, nullptr);
        return all;
    }
};

const FluidSynth *fluidSynth(QString &error)
{
    return loadedLibrary<FluidSynth>(K27_FLUIDSYNTH_LIBRARY, "fluidsynth, which plays MIDI files", error);
}

// fluidsynth rendering the tune at the engine's rate, then the notes' release until it has died away.
class MidiReader final : public PcmReader {
public:
    static std::unique_ptr<PcmReader> open(const QString &path, const SoundFontPlaces &fonts, QString &error)
    {
        QFile file(path);
        if (file.size() > kMaxMidiBytes) {
            error = QStringLiteral("the file is too large for a MIDI file (%1 bytes)").arg(file.size());
            return nullptr;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
            return nullptr;
        }
        const QByteArray bytes = file.readAll();
        // Also empties `error` when the bytes are in order; the checks further down use an empty
        // `error` as the sign that all went well.
        error = midiProblem(bytes);
        if (!error.isEmpty())
            return nullptr;
        const QString font = generalMidiSoundFont(fonts);
        if (font.isEmpty()) {
            error = QStringLiteral("no General MIDI sound font is installed (looked for fluidsynth's default "
                                   "%1 and in %2)")
                        .arg(fonts.fluidsynthDefault, fonts.folders.join(QStringLiteral(", ")));
            return nullptr;
        }
        const FluidSynth *fluid = fluidSynth(error);
        if (!fluid)
            return nullptr;
        // The constructor makes the settings; the synth and player are added below. Whatever
        // exists when a step fails is released by the destructor.
        std::unique_ptr<MidiReader> reader(new MidiReader(*fluid));
        // The settings have to be in place before the synth and player are made from them.
        // Rendering at the engine's rate means that startConversion() needs no converter.
        fluid->fluid_settings_setnum(reader->m_settings, "synth.sample-rate", PcmSound::kRate);
        // The tune advances by the samples rendered and not by the clock, so it can be decoded
        // faster than it plays and does not skip when read slowly.
        fluid->fluid_settings_setstr(reader->m_settings, "player.timing-source", "sample");
        // Lets the sound font's samples be paged out; locking them could run into the process's
        // limit on locked memory.
        fluid->fluid_settings_setint(reader->m_settings, "synth.lock-memory", 0);
        reader->m_synth = fluid->new_fluid_synth(reader->m_settings);
        // Without a synth there is no player either, so the one check below covers both.
        reader->m_player = reader->m_synth ? fluid->new_fluid_player(reader->m_synth) : nullptr;
        if (!reader->m_player) {
            error = QStringLiteral("fluidsynth could not start");
        } else if (fluid->fluid_synth_sfload(reader->m_synth, QFile::encodeName(font).constData(), 1) ==
                   FLUID_FAILED) {
            error = QStringLiteral("the sound font %1 cannot be loaded").arg(font);
        } else if (fluid->fluid_player_add_mem(reader->m_player, bytes.constData(), size_t(bytes.size())) !=
                       FLUID_OK ||
                   fluid->fluid_player_play(reader->m_player) != FLUID_OK) {
            error = QStringLiteral("not a MIDI file fluidsynth can play");
        }
        if (!error.isEmpty())
            return nullptr;
        reader->m_channels = 2;
        reader->m_rate = PcmSound::kRate;
        return reader;
    }
    // Taken down in the reverse order of creation, as the player uses the synth and the synth the
    // settings. Player or synth may be null here when open() stopped halfway.
    ~MidiReader() override
    {
        if (m_player) {
            m_fluid.fluid_player_stop(m_player);
            m_fluid.delete_fluid_player(m_player);
        }
        if (m_synth)
            m_fluid.delete_fluid_synth(m_synth);
        m_fluid.delete_fluid_settings(m_settings);
    }

protected:
    std::int64_t readNative(std::int16_t *out, std::int64_t frames) override
    {
        const bool playing = m_fluid.fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
        // Once the player has stopped, rendering goes on until a block was quiet or two seconds of
        // release have been given, so a note that does not die away cannot keep the reader going
        // for good.
        if (!playing && (m_releaseFrames >= 2 * PcmSound::kRate || m_quiet))
            return 0;
        // Small blocks let the silence be noticed soon after it starts. The caller gets fewer
        // frames than it asked for and calls again.
        const int n = int(std::min<std::int64_t>(frames, 1024));
        // Both channels go into the one buffer: left from index 0 and right from index 1, each in
        // steps of 2, which gives L R L R.
        m_fluid.fluid_synth_write_s16(m_synth, n, out, 0, 2, out, 1, 2);
        if (!playing) {
            m_releaseFrames += n;
            // Judges the block just rendered, with samples from -7 to 7 counting as silence; the
            // block is still handed out and the next call ends the sound. It is not looked at
            // while the tune plays, so a rest in the music does not end it.
            m_quiet = std::all_of(out, out + 2 * n, [](std::int16_t s) { return std::abs(int(s)) < 8; });
        }
        return n;
    }

private:
    explicit MidiReader(const FluidSynth &fluid) : m_fluid(fluid), m_settings(fluid.new_fluid_settings()) {}
    const FluidSynth &m_fluid;
    fluid_settings_t *m_settings;
    fluid_synth_t *m_synth = nullptr;
    fluid_player_t *m_player = nullptr;
    std::int64_t m_releaseFrames = 0;
    bool m_quiet = false;
};

// Samples kept in memory.
class MemoryReader final : public PcmReader {
public:
    // Needs a sound that is not null. The samples are read through the pointer and only the
    // position belongs to the reader.
    explicit MemoryReader(NativePtr pcm) : m_pcm(std::move(pcm))
    {
        m_channels = m_pcm->channels;
        m_rate = m_pcm->rate;
    }

protected:
    std::int64_t readNative(std::int16_t *out, std::int64_t frames) override
    {
        // m_at stops at the last frame, so at the end n is 0, nothing is copied, and read() takes
        // it as the end.
        const std::int64_t n = std::min(frames, m_pcm->frames() - m_at);
        std::copy_n(m_pcm->samples.begin() + std::ptrdiff_t(m_at * m_channels), std::size_t(n * m_channels),
                    out);
        m_at += n;
        return n;
    }
    std::int64_t nativeFrames() const override { return m_pcm->frames(); }

private:
    NativePtr m_pcm;
    std::int64_t m_at = 0;
};

} // namespace

// Gives null when the sound's channels or rate are not supported; the reason is lost with the
// reader.
std::unique_ptr<PcmReader> PcmReader::fromMemory(NativePtr pcm)
{
    std::unique_ptr<PcmReader> reader = std::make_unique<MemoryReader>(std::move(pcm));
    return reader->startConversion() ? std::move(reader) : nullptr;
}

// Reads a whole file without changing its rate or channels, so startConversion() is not called
// here; a reader made by fromMemory() does that later.
std::shared_ptr<NativePcm> PcmReader::readNativeFile(const QString &path, QString &error)
{
    std::unique_ptr<PcmReader> reader = openWave(path, error);
    if (!reader)
        return nullptr;
    auto pcm = std::make_shared<NativePcm>();
    // At least one channel, so that counting frames does not divide by zero.
    pcm->channels = std::max(reader->m_channels, 1);
    pcm->rate = reader->m_rate;
    if (const std::int64_t frames = reader->nativeFrames(); frames > 0)
        pcm->samples.resize(std::size_t(std::min<std::int64_t>(frames, kMaxFrames)) *
                            std::size_t(pcm->channels));
    std::int64_t got = 0;
    // The buffer's size, set from the stated length and kMaxFrames, bounds the loop; a file longer
    // than that is cut.
    while (got < pcm->frames()) {
        const std::int64_t n =
            reader->readNative(pcm->samples.data() + got * pcm->channels, pcm->frames() - got);
        if (n <= 0)
            break;
        got += n;
    }
    // The stated length may have been more than what could be read; the surplus would play as
    // silence.
    pcm->samples.resize(std::size_t(got * pcm->channels));
    // A failure partway keeps the frames read before it; it counts as an error when there are
    // none.
    if (!reader->m_error.isEmpty() && got == 0) {
        error = reader->m_error;
        return nullptr;
    }
    return pcm;
}

// `from` and `fadeInFrames` both count frames at the file's own rate, and the fade starts at
// `from`, not at the beginning of the file. The seek comes before the first read, as the readers'
// seekNative() requires.
std::unique_ptr<PcmReader> PcmReader::openFrom(const QString &path, std::int64_t from,
                                               std::int64_t fadeInFrames, QString &error)
{
    std::unique_ptr<PcmReader> reader = openWave(path, error);
    if (!reader)
        return nullptr;
    if ((from > 0 && !reader->seekNative(from)) || !reader->startConversion()) {
        error = reader->m_error;
        return nullptr;
    }
    reader->m_fadeInFrames = fadeInFrames;
    return reader;
}

// Releases libsamplerate's state together with the reader. The state is still null if src_new()
// failed, which src_delete() accepts.
struct PcmReader::Converter {
    SRC_STATE *state = nullptr;
    double ratio = 1;
    ~Converter() { src_delete(state); }
};

// Defined here because destroying the converter needs its full type, which is declared just above.
PcmReader::~PcmReader() = default;

std::unique_ptr<PcmReader> PcmReader::open(const QString &path, DeviceType type, QString &error,
                                           const SoundFontPlaces *fonts)
{
    // Opened here first, so that a missing, unreadable or empty file gives the same message
    // whichever reader would have taken it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    if (file.size() == 0) {
        error = QStringLiteral("the file is empty");
        return nullptr;
    }
    const QByteArray head = file.read(16);
    file.close();
    std::unique_ptr<PcmReader> reader;
    if (type == DeviceType::Sequencer) {
        // A sequencer file is not judged by its first bytes here; MidiReader checks the contents
        // itself.
        reader = MidiReader::open(path, fonts ? *fonts : systemSoundFontPlaces(), error);
    } else if (looksLikeMpeg(head)) {
        // By the content: an MP3 named .wav plays as MP3 and a WAV named .mp3 as WAV.
        reader = MpegReader::open(path, error);
    } else {
        reader = openWave(path, error);
        // An MP3 stream may start with bytes of something else; libmpg123 finds its first frame.
        if (!reader && type == DeviceType::MpegVideo) {
            // Kept apart, so that when this attempt fails too the message from openWave() is the
            // one reported.
            QString mpegError;
            reader = MpegReader::open(path, mpegError);
        }
    }
    if (reader && !reader->startConversion()) {
        error = reader->m_error;
        return nullptr;
    }
    // openWave() may have left a message before libmpg123 succeeded; a caller who gets a reader
    // also gets an empty error.
    if (reader)
        error.clear();
    return reader;
}

bool PcmReader::startConversion()
{
    // The limits also protect the arithmetic elsewhere: frames() divides by m_rate, and read()
    // sizes its buffer by rate and channels.
    if (m_channels < 1 || m_rate < 1000 || m_rate > 384000) {
        m_error = QStringLiteral("unsupported format (%1 channels at %2 Hz)").arg(m_channels).arg(m_rate);
        return false;
    }
    // No converter is made, and convert() takes its absence as the sign to pass the samples
    // through.
    if (m_rate == PcmSound::kRate)
        return true;
    m_converter = std::make_unique<Converter>();
    int err = 0;
    // One state serves the whole sound, because the filter carries samples over from one piece to
    // the next; a new one for each piece would click at the joins.
    m_converter->state = src_new(SRC_SINC_MEDIUM_QUALITY, channels(), &err);
    // Output frames for each input frame: a file at half the engine's rate gives 2.
    m_converter->ratio = double(PcmSound::kRate) / m_rate;
    if (!m_converter->state) {
        m_error = QStringLiteral("cannot convert from %1 Hz: %2")
                      .arg(m_rate)
                      .arg(QString::fromUtf8(src_strerror(err)));
        return false;
    }
    return true;
}

// The length at the engine's rate, rounded down, or -1 when not known: 1000 frames at half that
// rate make 2000. Valid after startConversion() has accepted the rate.
std::int64_t PcmReader::frames() const
{
    const std::int64_t native = nativeFrames();
    return native < 0 ? -1 : native * PcmSound::kRate / m_rate;
}

// Gives about `frames` frames at the engine's rate; the count can differ, as the request is
// rounded to native frames and the converter holds some back. Null means the end or a failure,
// which error() tells apart.
PcmPtr PcmReader::read(std::int64_t frames)
{
    if (m_ended)
        return nullptr;
    // At least one native frame: a tiny request for a low-rate file would round down to 0, and the
    // loop would then read nothing and never reach the end.
    const std::int64_t wanted = std::max<std::int64_t>(1, frames * m_rate / PcmSound::kRate);
    std::vector<std::int16_t> native(std::size_t(wanted) * std::size_t(m_channels));
    std::int64_t got = 0;
    while (got < wanted) {
        std::int16_t *at = native.data() + got * m_channels;
        const std::int64_t n = readNative(at, wanted - got);
        // What this call had gathered is dropped with the failure, but pieces returned earlier
        // stand.
        if (n < 0) {
            m_ended = true;
            return nullptr;
        }
        if (n == 0) {
            // The end is not reported yet: the frames gathered and the converter's rest still go
            // out, and the next call returns null.
            m_ended = true;
            break;
        }
        // Integer steps, as a line kept in memory is faded: the same samples either way.
        for (std::int64_t f = 0; f < n && m_framesRead + f < m_fadeInFrames; ++f)
            for (int c = 0; c < m_channels; ++c)
                at[f * m_channels + c] =
                    std::int16_t(at[f * m_channels + c] * (m_framesRead + f) / m_fadeInFrames);
        // Counts over all calls, so a fade carries on from one piece to the next. With
        // m_fadeInFrames at 100, frame 0 is silent, a sample of 800 in frame 50 becomes 400, and
        // frames from 100 on are left alone.
        m_framesRead += n;
        got += n;
    }
    // Mono stays mono; more channels → the first two.
    native.resize(std::size_t(got * m_channels));
    // Packed in place from the front, which works because the target index never passes the source
    // index: with six channels, frame 1 moves from samples 6 and 7 to 2 and 3.
    if (m_channels > PcmSound::kChannels) {
        for (std::int64_t f = 0; f < got; ++f)
            for (int c = 0; c < PcmSound::kChannels; ++c)
                native[std::size_t(f * PcmSound::kChannels + c)] = native[std::size_t(f * m_channels + c)];
        native.resize(std::size_t(got * PcmSound::kChannels));
    }
    PcmPtr piece = convert(native, m_ended);
    // An empty piece in the middle is returned as it is, since the converter may need more input
    // before it gives anything and null would end the sound. An empty last piece becomes null.
    return piece && (piece->frames() > 0 || !m_ended) ? piece : nullptr;
}

// `last` tells the converter that no more input follows, so it lets out what its filter still
// holds. It may be set for one call, with samples or with none.
PcmPtr PcmReader::convert(const std::vector<std::int16_t> &samples, bool last)
{
    auto piece = std::make_shared<PcmSound>();
    const int ch = channels();
    piece->channels = ch;
    if (!m_converter) {
        piece->samples = samples;
        return piece;
    }
    std::vector<float> in(samples.size());
    src_short_to_float_array(samples.data(), in.data(), int(in.size()));
    // Room for the expected output and a little more; the loop enlarges it if the converter gives
    // more than that.
    std::vector<float> out(std::size_t(double(samples.size() / ch) * m_converter->ratio + 64) * ch);
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = long(in.size() / ch);
    data.end_of_input = last ? 1 : 0;
    data.src_ratio = m_converter->ratio;
    std::size_t have = 0;
    // Until all input is taken and, at the end, the converter's rest is out.
    for (;;) {
        // Keeps room free for every pass, as a full buffer would yield no output and look like the
        // converter had run dry. Resizing can move the buffer, so the output pointer is set anew
        // after it.
        if (out.size() - have < 2048)
            out.resize(out.size() + 4096);
        data.data_out = out.data() + have;
        data.output_frames = long((out.size() - have) / ch);
        if (const int err = src_process(m_converter->state, &data)) {
            m_error = QStringLiteral("cannot convert from %1 Hz: %2")
                          .arg(m_rate)
                          .arg(QString::fromUtf8(src_strerror(err)));
            m_ended = true;
            return nullptr;
        }
        // `have` counts single samples while the library counts frames, hence the factor; the
        // input pointer moves on the same way.
        have += std::size_t(data.output_frames_gen) * ch;
        data.data_in += data.input_frames_used * ch;
        data.input_frames -= data.input_frames_used;
        // Before the last piece it is enough that the input is used up, since the state keeps the
        // tail for the next call. At the end it goes on until a pass gives nothing.
        if (data.input_frames == 0 && (!last || data.output_frames_gen == 0))
            break;
    }
    piece->samples.resize(have);
    // Values the filter pushed beyond full scale are clipped by the library instead of wrapping
    // round.
    src_float_to_short_array(out.data(), piece->samples.data(), int(have));
    return piece;
}

// Reads to the end or to kMaxFrames, whichever comes first, so a longer sound is cut there without
// an error.
Decoded decodeFile(const QString &path, DeviceType type, const SoundFontPlaces *fonts)
{
    QString error;
    const std::unique_ptr<PcmReader> reader = PcmReader::open(path, type, error, fonts);
    if (!reader)
        return {nullptr, error};
    auto sound = std::make_shared<PcmSound>();
    sound->channels = reader->channels();
    // A hint for the first allocation, capped because it comes from the file; the loop below does
    // not depend on it.
    const std::int64_t known = reader->frames();
    if (known > 0)
        sound->samples.reserve(std::size_t(std::min(known, kMaxFrames)) * std::size_t(sound->channels));
    // One second at a time, with the last request shortened to what the limit leaves.
    while (sound->frames() < kMaxFrames) {
        const PcmPtr piece =
            reader->read(std::min<std::int64_t>(PcmSound::kRate, kMaxFrames - sound->frames()));
        if (!piece)
            break;
        sound->samples.insert(sound->samples.end(), piece->samples.begin(), piece->samples.end());
    }
    // Samples decoded before a failure are kept and played; a file that ends without any samples
    // or error gives an empty sound.
    if (!reader->error().isEmpty() && sound->samples.empty())
        return {nullptr, reader->error()};
    // The reserve may have been larger than the sound, and the sound may stay in memory long after
    // this.
    sound->samples.shrink_to_fit();
    return {sound, {}};
}

SoundFontPlaces systemSoundFontPlaces()
{
    SoundFontPlaces places;
    // The font fluidsynth itself plays with when given none (Debian: its alternatives link).
    QString error;
    // The message is dropped: the folders can be listed without fluidsynth, and MidiReader::open()
    // asks for the library again and reports why it is missing.
    if (const FluidSynth *fluid = fluidSynth(error)) {
        fluid_settings_t *settings = fluid->new_fluid_settings();
        char *fluidDefault = nullptr;
        if (settings &&
            fluid->fluid_settings_dupstr(settings, "synth.default-soundfont", &fluidDefault) == FLUID_OK &&
            fluidDefault) {
            places.fluidsynthDefault = QFile::decodeName(fluidDefault);
            // The string was allocated by fluidsynth, so it goes back through the library's own
            // fluid_free().
            fluid->fluid_free(fluidDefault);
        }
        fluid->delete_fluid_settings(settings);
    }
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        for (const char *sub : {"/sounds/sf2", "/sounds/sf3", "/soundfonts"})
            places.folders << QDir::cleanPath(data + QLatin1String(sub));
    // Keeps the first of each folder, and with it the order of preference findSoundFont() follows.
    places.folders.removeDuplicates();
    return places;
}

// Tries fluidsynth's own default, then the usual default names in every folder, and last the first
// font by name. A default-GM.sf3 in the last folder therefore wins over some other font in the
// first. Gives an empty string when there is none.
QString findSoundFont(const SoundFontPlaces &places)
{
    if (!places.fluidsynthDefault.isEmpty() && QFileInfo(places.fluidsynthDefault).isFile())
        return places.fluidsynthDefault;
    for (const QString &folder : places.folders)
        for (const char *name : {"default-GM.sf2", "default-GM.sf3"})
            if (const QString path = folder + u'/' + QLatin1String(name); QFileInfo(path).isFile())
                return path;
    for (const QString &folder : places.folders) {
        const QFileInfoList fonts =
            QDir(folder).entryInfoList({QStringLiteral("*.sf2"), QStringLiteral("*.sf3"),
                                        QStringLiteral("*.SF2"), QStringLiteral("*.SF3")},
                                       QDir::Files | QDir::Readable, QDir::Name);
        if (!fonts.isEmpty())
            return fonts.first().filePath();
    }
    return {};
}

QString generalMidiSoundFont(const SoundFontPlaces &places)
{
    // Looked up at every MIDI file (a font installed meanwhile is found), said when it changes.
    static std::mutex mutex;
    static QString said;
    // Searched before taking the lock, so a slow disk does not hold up other threads; the mutex
    // guards just `said`.
    const QString font = findSoundFont(places);
    const std::lock_guard lock(mutex);
    if (font != said && !font.isEmpty()) {
        // Follows links, so the log also names the real file when the path found is a link to it.
        const QString target = QFileInfo(font).canonicalFilePath();
        qInfo("MIDI sounds play with the sound font %s%s", qUtf8Printable(font),
              target != font ? qUtf8Printable(QStringLiteral(" (%1)").arg(target)) : "");
    }
    // Stored even when empty, so a font that disappears and comes back is announced again.
    said = font;
    return font;
}

} // namespace audio
