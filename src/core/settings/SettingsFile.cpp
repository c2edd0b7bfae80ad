/*
 * Turns the bytes of K27.in4 into a SettingsFile and back, and loads and saves them on disk. The
 * template transferRecords fixes the item order for both directions, so Reader and Writer must
 * offer the same calls. Both remember a failure instead of stopping, and the caller asks failed()
 * after the walk. Values are not judged while they are read; checkCtrlDataInfo does that for the
 * control panel's record.
 */
#include "core/settings/SettingsFile.h"

#include "core/text/Cp932.h"

#include <QtEndian>

#include <limits>
#include <utility>

namespace core {

using namespace settings_errors;

SettingsError settingsError(int code)
{
    // A number without a case here comes back as 380, not as itself, so a new error needs its own
    // case to keep its code.
    switch (code) {
    case kBadArgument:
        return {code, QStringLiteral("プロシージャの呼び出し、または引数が不正です。")};
    case kTooLarge:
        return {code, QStringLiteral("ファイルが大きすぎます。設定ファイルではありません。")};
    case kDiskIo:
        return {code, QStringLiteral("デバイス I/O エラーです。")};
    case kInputPastEnd:
        return {code, QStringLiteral("ファイルの終わり以降に入力しようとしました。")};
    case kPermissionDenied:
        return {code, QStringLiteral("書き込みできません。")};
    case kFileAccess:
        return {code, QStringLiteral("パス/ファイル アクセス エラーです。")};
    default:
        return {kInvalidProperty, QStringLiteral("プロパティの値が不正です。")};
    }
}

namespace {

// Takes items off the front of a view, so the bytes must outlive it. The first item that does not
// fit sets a failure that stays: later reads give 0 or an empty text, and the position stands
// still.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }

    void integer(std::int16_t &value) { value = read<std::int16_t>(); }
    void longValue(std::int32_t &value) { value = read<std::int32_t>(); }
    void colour(Colour &value) { value = Colour(read<std::int32_t>()); }
    // The slot count before the digit formats: always forty follow, whatever it says.
    void slotCount() { read<std::int16_t>(); }

    void field(ControlRule rule, RawValue &value)
    {
        // Leaves the variant holding the type the rule calls for, QString for a text and a 32-bit
        // number otherwise, which Writer::field relies on.
        if (rule == ControlRule::Text)
            text(value.emplace<QString>());
        else if (rule == ControlRule::Colour)
            value = read<std::int32_t>();
        else
            value = std::int32_t(read<std::int16_t>());
    }

    void text(QString &value)
    {
        // The count is unsigned: the bytes FF FF read as −1 and become 65535, not a negative
        // length.
        const auto length = std::uint16_t(read<std::int16_t>());
        // A count that could not be read comes back as 0, and 0 bytes always fit, so m_failed has
        // to be tested as well.
        if (m_failed || !has(length)) {
            fail();
            value.clear();
            return;
        }
        value = text::decodeCp932(m_bytes.sliced(m_pos, length));
        m_pos += length;
    }

private:
    bool has(qsizetype count) const { return m_bytes.size() - m_pos >= count; }
    void fail() { m_failed = true; }

    template <typename T> T read()
    {
        if (m_failed || !has(sizeof(T)))
            return fail(), T{};
        const T value = qFromLittleEndian<T>(m_bytes.data() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

class Writer {
public:
    void integer(std::int16_t value) { put(value); }
    void longValue(std::int32_t value) { put(value); }
    void colour(Colour value) { put(std::int32_t(value)); }
    void slotCount() { put(std::int16_t(kFareSlots)); }

    void field(ControlRule rule, const RawValue &value)
    {
        // std::get throws when the value's type does not match the rule. Colours keep 32 bits;
        // other numbers keep their low 16, so 65535 would read back as −1.
        if (rule == ControlRule::Text)
            text(std::get<QString>(value));
        else if (rule == ControlRule::Colour)
            put(std::get<std::int32_t>(value));
        else
            put(std::int16_t(std::get<std::int32_t>(value)));
    }

    void text(const QString &value)
    {
        const QByteArray encoded = text::encodeCp932(value);
        // 65535 bytes still fit the count, 65536 do not. The text is then left out entirely while
        // the walk goes on, so the bytes gathered are of use only if failed() is false.
        if (encoded.size() > std::numeric_limits<std::uint16_t>::max()) {
            m_failed = true;
            return;
        }
        put(std::int16_t(std::uint16_t(encoded.size())));
        m_bytes += encoded;
    }

    bool failed() const { return m_failed; }
    QByteArray bytes() const { return m_bytes; }

private:
    template <typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, sizeof(T));
    }

    QByteArray m_bytes;
    bool m_failed = false;
};

// The records in file order, walked once for reading (File = SettingsFile, the reader fills each field)
// and once for writing (File = const SettingsFile, the writer puts each field).
template <typename Io, typename File> void transferRecords(Io &io, File &file)
{
    // Field i of the table belongs to values[i], and the index is unchecked: values must hold at
    // least as many entries as the table, as a default OptionInfo does.
    const std::span<const OptionField> fields = optionFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        io.field(fields[i].rule, file.options.values[i]);

    auto &k = file.ctrl;
    io.integer(k.BackFrameIndex);
    io.longValue(k.HScroll1[0]);
    io.longValue(k.HScroll1[1]);
    io.integer(k.Check2);
    io.integer(k.Check4);
    io.longValue(k.Left);
    io.longValue(k.Top);

    io.longValue(file.form.Left);
    io.longValue(file.form.Top);

    for (auto &colour : file.custColors)
        io.colour(colour);

    // From here to the end the file takes 2 + 40 × 6 = 242 bytes.
    io.slotCount();
    for (auto &f : file.degitFormats) {
        io.integer(f.Shift);
        io.integer(f.ZeroMode);
        io.integer(f.FillZero);
    }
}

} // namespace

QString loadErrorText(const SettingsError &e)
{
    return saveErrorText(e) % u"\r\nモジュール:mdlIniIo.LoadIni()";
}

QString saveErrorText(const SettingsError &e)
{
    return u"エラー Code:" % QString::number(e.code) % u"\r\n内容:" % e.description;
}

SettingsReadResult readSettingsFile(QByteArrayView bytes)
{
    SettingsReadResult result;
    Reader in(bytes);
    transferRecords(in, result.file);
    if (in.failed())
        result.error = settingsError(kInputPastEnd);
    return result;
}

qint64 emptySettingsFileSize()
{
    // Measured by writing a default file, so it follows a change of the records by itself;
    // computed on the first call and kept.
    static const qint64 size = writeSettingsFile(SettingsFile{}).bytes.size();
    return size;
}

qint64 largestSettingsFileSize()
{
    const std::span<const OptionField> fields = optionFields();
    const auto texts = std::count_if(fields.begin(), fields.end(),
                                     [](const OptionField &f) { return f.rule == ControlRule::Text; });
    // The 2-byte counts are already in the empty size, so a text adds just its bytes.
    return emptySettingsFileSize() + texts * qint64(std::numeric_limits<std::uint16_t>::max());
}

SettingsWriteResult writeSettingsFile(const SettingsFile &file)
{
    Writer out;
    transferRecords(out, file);
    if (out.failed())
        return {QByteArray(), settingsError(kBadArgument)};
    return {out.bytes(), std::nullopt};
}

std::optional<SettingsError> checkCtrlDataInfo(const CtrlDataInfo &r)
{
    // A default record passes: its scroll values 1 and 0 are the lowest their ranges allow.
    const bool ok = (r.BackFrameIndex == 0 || r.BackFrameIndex == 1) &&
                    kHScroll1Range[0].contains(r.HScroll1[0]) && kHScroll1Range[1].contains(r.HScroll1[1]) &&
                    (r.Check2 == 0 || r.Check2 == 1) && (r.Check4 == 0 || r.Check4 == 1);
    if (ok)
        return std::nullopt;
    return settingsError(kInvalidProperty);
}

SettingsLoad loadSettingsFile(const QString &path)
{
    SettingsLoad load;
    // The existence test is silent: no file, a folder or device of that name, or one that cannot be
    // opened all count as no settings. Only a regular file is read, so a pipe never blocks the start.
    if (path.isEmpty())
        return load;
    files::ReadResult read = files::readFile(path, largestSettingsFileSize());
    if (read.failure == files::ReadFailure::TooLarge) {
        load.status = SettingsLoad::Status::Failed;
        load.error = settingsError(kTooLarge);
        load.tooLarge = true;
        return load;
    }
    if (read.failure == files::ReadFailure::ReadFailed) {
        load.status = SettingsLoad::Status::Failed;
        load.error = settingsError(kDiskIo);
        return load;
    }
    // Failures other than the two above keep the initial state: Missing, without an error.
    if (!read.ok())
        return load;
    SettingsReadResult parsed = readSettingsFile(read.bytes);
    load.file = std::move(parsed.file);
    load.error = parsed.error;
    // Handed over even when parsing failed, and after it, because the parser reads through a view
    // of these bytes.
    load.bytes = std::move(read.bytes);
    load.status = parsed.ok() ? SettingsLoad::Status::Read : SettingsLoad::Status::Failed;
    return load;
}

std::optional<SettingsError> saveAtomically(const QString &path, QByteArrayView bytes,
                                            const files::WriteFunction &write)
{
    files::removeLeftoverTemporaries(path);
    const files::ReplaceResult result = files::replaceFile(path, bytes, write);
    if (result.ok())
        return std::nullopt;
    switch (*result.failure) {
    case files::ReplaceFailure::NotAFile:
    case files::ReplaceFailure::RenameFailed:
        return settingsError(kFileAccess);
    case files::ReplaceFailure::CannotCreate:
        return settingsError(kPermissionDenied);
    case files::ReplaceFailure::WriteFailed:
        break;
    }
    return settingsError(kDiskIo);
}

std::optional<SettingsError> saveSettingsFile(const QString &path, const SettingsFile &file)
{
    // Encoding comes first, so a text too long to store is reported before leftovers are removed
    // or the file is touched.
    const SettingsWriteResult written = writeSettingsFile(file);
    if (!written.ok())
        return written.error;
    return saveAtomically(path, written.bytes);
}

} // namespace core
