#include "core/settings/SettingsFile.h"

#include "core/text/Cp932.h"

#include <QtEndian>

#include <limits>
#include <utility>

namespace core {

namespace {

using namespace settings_errors;

SettingsError error(int code)
{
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

// The order in which PanelInfo stores and SetOptionInfo assigns the Option3 buttons.
constexpr std::array<int, 8> kOption3Order{0, 1, 7, 6, 3, 2, 4, 5};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }

    void integer(std::int16_t &value) { value = read<std::int16_t>(); }
    void longValue(std::int32_t &value) { value = read<std::int32_t>(); }
    void colour(Colour &value) { value = Colour(read<std::int32_t>()); }
    // The slot count before the digit formats: always forty follow, whatever it says.
    void slotCount() { read<std::int16_t>(); }

    void text(QString &value)
    {
        const auto length = std::uint16_t(read<std::int16_t>());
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

    void text(const QString &value)
    {
        const QByteArray encoded = text::encodeCp932(value);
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

std::int16_t checkValue(bool ticked)
{
    return ticked ? 1 : 0;
}
std::int16_t optionValue(bool selected)
{
    return selected ? -1 : 0;
}

// An option group after its buttons are assigned in this order: the last non-zero one wins.
template <std::size_t N>
int groupAfter(const std::array<std::int16_t, N> &values, std::initializer_list<int> buttons)
{
    int selected = -1;
    int position = 0;
    for (const int button : buttons) {
        if (values[std::size_t(button)] != 0)
            selected = position;
        ++position;
    }
    return selected;
}

// Field assignments that a control may refuse; the first refusal ends the record.
class Applier {
public:
    bool check(std::int16_t value, bool &target)
    {
        if (m_error)
            return false;
        if (value != 0 && value != 1)
            return refuse();
        target = value == 1;
        return true;
    }

    bool list(std::int16_t value, int items, int &target)
    {
        if (m_error)
            return false;
        if (value < -1 || value >= items)
            return refuse();
        target = value;
        return true;
    }

    bool colour(Colour value, Colour &target)
    {
        if (m_error)
            return false;
        if (value > 0x00FFFFFFu)
            return refuse();
        target = value;
        return true;
    }

    template <typename T> void set(const T &value, T &target)
    {
        if (!m_error)
            target = value;
    }

    std::optional<SettingsError> result() const { return m_error; }

private:
    bool refuse()
    {
        m_error = error(kInvalidProperty);
        return false;
    }

    std::optional<SettingsError> m_error;
};

// The records in file order, walked once for reading (File = SettingsFile, the reader fills each field)
// and once for writing (File = const SettingsFile, the writer puts each field).
template <typename Io, typename File> void transferRecords(Io &io, File &file)
{
    auto &o = file.options;
    for (auto &t : o.folder.Text2)
        io.text(t);

    auto &p = o.panel;
    io.integer(p.Check1);
    for (auto &c : p.Command5)
        io.colour(c);
    io.integer(p.Combo2);
    io.integer(p.Check2);
    for (const int i : kOption3Order)
        io.integer(p.Option3[std::size_t(i)]);
    for (auto &t : p.txtSelectPanel)
        io.text(t);

    auto &d = o.degit;
    for (auto &c : d.Command8)
        io.colour(c);
    io.integer(d.Check3[0]);
    io.integer(d.Combo4[0]);
    io.integer(d.Check3[4]);
    io.integer(d.Check3[1]);
    io.integer(d.Combo4[1]);
    io.integer(d.Check3[2]);
    io.integer(d.Combo4[2]);
    io.integer(d.Check3[3]);
    io.integer(d.Combo4[4]);
    io.integer(d.Combo4[3]);

    auto &c = o.chimei;
    for (auto &colour : c.Command9)
        io.colour(colour);
    io.integer(c.Combo3);
    io.integer(c.Check4);

    auto &s = o.sound;
    io.text(s.txtSelectSound[0]);
    io.text(s.txtSelectSound[1]);
    io.integer(s.Option2[0]);
    io.integer(s.Option2[1]);
    io.integer(s.Option6[0]);
    io.integer(s.Option6[1]);
    io.text(s.txtSelectSound[7]);
    io.integer(s.Combo1);
    for (int i = 8; i <= 10; ++i)
        io.text(s.txtSelectSound[std::size_t(i)]);
    io.integer(s.Option2[2]);
    io.integer(s.Option2[3]);
    io.integer(s.Option7[0]);
    io.integer(s.Option7[1]);
    for (int i = 3; i <= 6; ++i)
        io.text(s.txtSelectSound[std::size_t(i)]);

    auto &v = o.preview;
    io.integer(v.chkUseSeiriPrev);
    io.text(v.txtSeiriPlgDir);
    for (auto &b : v.Option4)
        io.integer(b);
    io.text(v.Label10);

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
        result.error = error(kInputPastEnd);
    return result;
}

SettingsWriteResult writeSettingsFile(const SettingsFile &file)
{
    Writer out;
    transferRecords(out, file);
    if (out.failed())
        return {QByteArray(), error(kBadArgument)};
    return {out.bytes(), std::nullopt};
}

namespace {

// Option-button groups: the enum's value is the selected button's place in its group, −1 for none.
template <typename E> std::int16_t selected(E value, int button)
{
    return optionValue(int(value) == button);
}
template <typename E> E groupValue(int selectedButton)
{
    return E(selectedButton);
}

} // namespace

const QString *soundPath(const Options &o, int index)
{
    switch (index) {
    case 0:
        return &o.routeSettingSound;
    case 1:
        return &o.keySound;
    case 3:
        return &o.tapeSound;
    case 4:
    case 5:
    case 6:
        return &o.tapeFlagSounds[std::size_t(index - 4)];
    case 7:
        return &o.stepSound;
    case 8:
    case 9:
    case 10:
        return &o.stepColumnSounds[std::size_t(index - 8)];
    default:
        return nullptr;
    }
}

QString *soundPath(Options &o, int index)
{
    return const_cast<QString *>(soundPath(std::as_const(o), index));
}

const InfoDigit *infoDigit(const InfoDigits &d, int index)
{
    const std::array lines{&d.stopPosition, &d.ticketNumber, &d.routeNumber, &d.column};
    return index >= 0 && index < kInfoDigitLines ? lines[std::size_t(index)] : nullptr;
}

InfoDigit *infoDigit(InfoDigits &d, int index)
{
    return const_cast<InfoDigit *>(infoDigit(std::as_const(d), index));
}

OptionInfo optionInfoOf(const Options &o)
{
    OptionInfo r;
    r.folder.Text2 = {o.fareFolder, o.tapeFolder};

    PanelInfo &p = r.panel;
    p.Check1 = checkValue(o.ticketNumbersShown);
    p.Command5 = o.ticketNumberColours;
    p.Combo2 = std::int16_t(o.numberingMode);
    p.Check2 = checkValue(o.zeroPadTicketNumbers);
    p.Option3[0] = selected(o.panelPictureRule, 0);
    p.Option3[1] = selected(o.panelPictureRule, 1);
    for (std::size_t mode = 0; mode < kPanelPictureButtons.size(); ++mode)
        for (std::size_t choice = 0; choice < 2; ++choice)
            p.Option3[std::size_t(kPanelPictureButtons[mode][choice])] =
                selected(o.panelPictures[mode], int(choice));
    p.txtSelectPanel = o.panelPictureFiles;

    DegitInfo &d = r.degit;
    d.Command8 = {o.digitColours.face, o.digitColours.unlit, o.digitColours.lit};
    for (int i = 0; i < kInfoDigitLines; ++i) {
        const InfoDigit &digit = *infoDigit(o.infoDigits, i);
        d.Check3[std::size_t(i)] = checkValue(digit.shown);
        d.Combo4[std::size_t(i)] = std::int16_t(digit.slot);
    }
    d.Check3[kInfoDigitLines] = checkValue(o.infoDigits.countFromZero);
    d.Combo4[kInfoDigitLines] = std::int16_t(o.infoDigits.columnIndex);

    ChimeiInfo &c = r.chimei;
    c.Command9 = {o.stopNameColours.background, o.stopNameColours.text};
    c.Combo3 = std::int16_t(o.stopNameFontMode);
    c.Check4 = checkValue(o.stopNameBold);

    SoundInfo &s = r.sound;
    for (std::size_t i = 0; i < s.txtSelectSound.size(); ++i)
        if (const QString *path = soundPath(o, int(i)))
            s.txtSelectSound[i] = *path;
    for (int i = 0; i < 2; ++i) {
        s.Option2[std::size_t(i)] = selected(o.stepSoundRule, i);
        s.Option2[std::size_t(i + 2)] = selected(o.tapeSoundRule, i);
        s.Option6[std::size_t(i)] = selected(o.stepSoundTiming, i);
        s.Option7[std::size_t(i)] = selected(o.tapeSoundTiming, i);
    }
    s.Combo1 = std::int16_t(o.stepSoundColumn);

    PreviewInfo &v = r.preview;
    v.chkUseSeiriPrev = checkValue(o.ticketPreviewUsed);
    v.txtSeiriPlgDir = o.ticketPluginPath;
    for (int i = 0; i < 3; ++i)
        v.Option4[std::size_t(i)] = selected(o.ticketDateMode, i);
    v.Label10 = o.fixedTicketDate;
    return r;
}

std::optional<SettingsError> applyFolderInfo(const FolderInfo &r, Options &o)
{
    o.fareFolder = r.Text2[0];
    o.tapeFolder = r.Text2[1];
    return std::nullopt;
}

std::optional<SettingsError> applyPanelInfo(const PanelInfo &r, Options &o)
{
    Applier a;
    a.check(r.Check1, o.ticketNumbersShown);
    for (std::size_t i = 0; i < 3; ++i)
        a.colour(r.Command5[i], o.ticketNumberColours[i]);
    int mode = int(o.numberingMode);
    if (a.list(r.Combo2, kNumberingModes, mode))
        o.numberingMode = NumberingMode(mode);
    a.check(r.Check2, o.zeroPadTicketNumbers);
    a.set(groupValue<PanelPictureRule>(groupAfter(r.Option3, {0, 1})), o.panelPictureRule);
    for (std::size_t mode = 0; mode < 3; ++mode)
        a.set(groupValue<PanelPicture>(
                  groupAfter(r.Option3, {kPanelPictureButtons[mode][0], kPanelPictureButtons[mode][1]})),
              o.panelPictures[mode]);
    a.set(r.txtSelectPanel, o.panelPictureFiles);
    return a.result();
}

std::optional<SettingsError> applyDegitInfo(const DegitInfo &r, Options &o)
{
    Applier a;
    a.colour(r.Command8[0], o.digitColours.face);
    a.colour(r.Command8[1], o.digitColours.unlit);
    a.colour(r.Command8[2], o.digitColours.lit);
    InfoDigits &d = o.infoDigits;
    a.check(r.Check3[0], d.stopPosition.shown);
    a.list(r.Combo4[0], kFareSlots, d.stopPosition.slot);
    a.check(r.Check3[4], d.countFromZero);
    a.check(r.Check3[1], d.ticketNumber.shown);
    a.list(r.Combo4[1], kFareSlots, d.ticketNumber.slot);
    a.check(r.Check3[2], d.routeNumber.shown);
    a.list(r.Combo4[2], kFareSlots, d.routeNumber.slot);
    a.check(r.Check3[3], d.column.shown);
    a.list(r.Combo4[4], kColumnItems, d.columnIndex);
    a.list(r.Combo4[3], kFareSlots, d.column.slot);
    return a.result();
}

std::optional<SettingsError> applyChimeiInfo(const ChimeiInfo &r, Options &o)
{
    Applier a;
    a.colour(r.Command9[0], o.stopNameColours.background);
    a.colour(r.Command9[1], o.stopNameColours.text);
    a.list(r.Combo3, kFontModes, o.stopNameFontMode);
    a.check(r.Check4, o.stopNameBold);
    return a.result();
}

std::optional<SettingsError> applySoundInfo(const SoundInfo &r, Options &o)
{
    Applier a;
    const auto sounds = [&](std::initializer_list<int> indices) {
        for (const int i : indices)
            a.set(r.txtSelectSound[std::size_t(i)], *soundPath(o, i));
    };
    sounds({0, 1});
    a.set(groupValue<SoundTiming>(groupAfter(r.Option6, {0, 1})), o.stepSoundTiming);
    a.set(groupValue<StepSoundRule>(groupAfter(r.Option2, {0, 1})), o.stepSoundRule);
    sounds({7});
    a.list(r.Combo1, kColumnItems, o.stepSoundColumn);
    sounds({8, 9, 10});
    a.set(groupValue<SoundTiming>(groupAfter(r.Option7, {0, 1})), o.tapeSoundTiming);
    a.set(groupValue<TapeSoundRule>(groupAfter(r.Option2, {2, 3})), o.tapeSoundRule);
    sounds({3, 4, 5, 6});
    return a.result();
}

std::optional<SettingsError> applyPreviewInfo(const PreviewInfo &r, Options &o)
{
    Applier a;
    a.check(r.chkUseSeiriPrev, o.ticketPreviewUsed);
    a.set(r.txtSeiriPlgDir, o.ticketPluginPath);
    a.set(groupValue<TicketDateMode>(groupAfter(r.Option4, {0, 1, 2})), o.ticketDateMode);
    a.set(r.Label10, o.fixedTicketDate);
    return a.result();
}

std::optional<SettingsError> checkCtrlDataInfo(const CtrlDataInfo &r)
{
    const bool ok = (r.BackFrameIndex == 0 || r.BackFrameIndex == 1) &&
                    kHScroll1Range[0].contains(r.HScroll1[0]) && kHScroll1Range[1].contains(r.HScroll1[1]) &&
                    (r.Check2 == 0 || r.Check2 == 1) && (r.Check4 == 0 || r.Check4 == 1);
    if (ok)
        return std::nullopt;
    return error(kInvalidProperty);
}

SettingsLoad loadSettingsFile(const QString &path)
{
    SettingsLoad load;
    // The existence test is silent: no file, a folder or device of that name, or one that cannot be
    // opened all count as no settings. Only a regular file is read, so a pipe never blocks the start.
    if (path.isEmpty())
        return load;
    files::ReadResult read = files::readFile(path, kLargestSettingsFileSize);
    if (read.failure == files::ReadFailure::TooLarge) {
        load.status = SettingsLoad::Status::Failed;
        load.error = error(kTooLarge);
        load.tooLarge = true;
        return load;
    }
    if (read.failure == files::ReadFailure::ReadFailed) {
        load.status = SettingsLoad::Status::Failed;
        load.error = error(kDiskIo);
        return load;
    }
    if (!read.ok())
        return load;
    SettingsReadResult parsed = readSettingsFile(read.bytes);
    load.file = std::move(parsed.file);
    load.error = parsed.error;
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
        return error(kFileAccess);
    case files::ReplaceFailure::CannotCreate:
        return error(kPermissionDenied);
    case files::ReplaceFailure::WriteFailed:
        break;
    }
    return error(kDiskIo);
}

std::optional<SettingsError> saveSettingsFile(const QString &path, const SettingsFile &file)
{
    const SettingsWriteResult written = writeSettingsFile(file);
    if (!written.ok())
        return written.error;
    return saveAtomically(path, written.bytes);
}

} // namespace core
