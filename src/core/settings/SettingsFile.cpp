#include "core/settings/SettingsFile.h"

#include "core/text/Cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

namespace core {

namespace {

using namespace settings_errors;

SettingsError error(int code)
{
    switch (code) {
    case kBadArgument:
        return {code, QStringLiteral("プロシージャの呼び出し、または引数が不正です。")};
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
// Per backlight mode, the "内蔵" and the "ユーザーパネル" button.
constexpr std::array<std::array<int, 2>, 3> kPictureButtons{{{7, 6}, {3, 2}, {4, 5}}};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }

    std::int16_t integer() { return read<std::int16_t>(); }
    std::int32_t longValue() { return read<std::int32_t>(); }
    Colour colour() { return Colour(read<std::int32_t>()); }

    QString text()
    {
        const auto length = std::uint16_t(read<std::int16_t>());
        if (m_failed || !has(length))
            return fail(), QString();
        const QString result = text::decodeCp932(m_bytes.sliced(m_pos, length));
        m_pos += length;
        return result;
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

void readRecords(Reader &in, SettingsFile &file)
{
    OptionInfo &o = file.options;
    for (QString &t : o.folder.Text2)
        t = in.text();

    PanelInfo &p = o.panel;
    p.Check1 = in.integer();
    for (Colour &c : p.Command5)
        c = in.colour();
    p.Combo2 = in.integer();
    p.Check2 = in.integer();
    for (const int i : kOption3Order)
        p.Option3[std::size_t(i)] = in.integer();
    for (QString &t : p.txtSelectPanel)
        t = in.text();

    DegitInfo &d = o.degit;
    for (Colour &c : d.Command8)
        c = in.colour();
    d.Check3[0] = in.integer();
    d.Combo4[0] = in.integer();
    d.Check3[4] = in.integer();
    d.Check3[1] = in.integer();
    d.Combo4[1] = in.integer();
    d.Check3[2] = in.integer();
    d.Combo4[2] = in.integer();
    d.Check3[3] = in.integer();
    d.Combo4[4] = in.integer();
    d.Combo4[3] = in.integer();

    ChimeiInfo &c = o.chimei;
    for (Colour &colour : c.Command9)
        colour = in.colour();
    c.Combo3 = in.integer();
    c.Check4 = in.integer();

    SoundInfo &s = o.sound;
    s.txtSelectSound[0] = in.text();
    s.txtSelectSound[1] = in.text();
    s.Option2[0] = in.integer();
    s.Option2[1] = in.integer();
    s.Option6[0] = in.integer();
    s.Option6[1] = in.integer();
    s.txtSelectSound[7] = in.text();
    s.Combo1 = in.integer();
    for (int i = 8; i <= 10; ++i)
        s.txtSelectSound[std::size_t(i)] = in.text();
    s.Option2[2] = in.integer();
    s.Option2[3] = in.integer();
    s.Option7[0] = in.integer();
    s.Option7[1] = in.integer();
    for (int i = 3; i <= 6; ++i)
        s.txtSelectSound[std::size_t(i)] = in.text();

    PreviewInfo &v = o.preview;
    v.chkUseSeiriPrev = in.integer();
    v.txtSeiriPlgDir = in.text();
    for (std::int16_t &b : v.Option4)
        b = in.integer();
    v.Label10 = in.text();

    CtrlDataInfo &k = file.ctrl;
    k.BackFrameIndex = in.integer();
    k.HScroll1[0] = in.longValue();
    k.HScroll1[1] = in.longValue();
    k.Check2 = in.integer();
    k.Check4 = in.integer();
    k.Left = in.longValue();
    k.Top = in.longValue();

    file.form.Left = in.longValue();
    file.form.Top = in.longValue();

    for (Colour &colour : file.custColors)
        colour = in.colour();

    in.integer(); // the slot count: always forty formats follow
    for (DegitFormat &f : file.degitFormats) {
        f.Shift = in.integer();
        f.ZeroMode = in.integer();
        f.FillZero = in.integer();
    }
}

void writeRecords(Writer &out, const SettingsFile &file)
{
    const OptionInfo &o = file.options;
    for (const QString &t : o.folder.Text2)
        out.text(t);

    const PanelInfo &p = o.panel;
    out.integer(p.Check1);
    for (const Colour c : p.Command5)
        out.colour(c);
    out.integer(p.Combo2);
    out.integer(p.Check2);
    for (const int i : kOption3Order)
        out.integer(p.Option3[std::size_t(i)]);
    for (const QString &t : p.txtSelectPanel)
        out.text(t);

    const DegitInfo &d = o.degit;
    for (const Colour c : d.Command8)
        out.colour(c);
    out.integer(d.Check3[0]);
    out.integer(d.Combo4[0]);
    out.integer(d.Check3[4]);
    out.integer(d.Check3[1]);
    out.integer(d.Combo4[1]);
    out.integer(d.Check3[2]);
    out.integer(d.Combo4[2]);
    out.integer(d.Check3[3]);
    out.integer(d.Combo4[4]);
    out.integer(d.Combo4[3]);

    const ChimeiInfo &c = o.chimei;
    for (const Colour colour : c.Command9)
        out.colour(colour);
    out.integer(c.Combo3);
    out.integer(c.Check4);

    const SoundInfo &s = o.sound;
    out.text(s.txtSelectSound[0]);
    out.text(s.txtSelectSound[1]);
    out.integer(s.Option2[0]);
    out.integer(s.Option2[1]);
    out.integer(s.Option6[0]);
    out.integer(s.Option6[1]);
    out.text(s.txtSelectSound[7]);
    out.integer(s.Combo1);
    for (int i = 8; i <= 10; ++i)
        out.text(s.txtSelectSound[std::size_t(i)]);
    out.integer(s.Option2[2]);
    out.integer(s.Option2[3]);
    out.integer(s.Option7[0]);
    out.integer(s.Option7[1]);
    for (int i = 3; i <= 6; ++i)
        out.text(s.txtSelectSound[std::size_t(i)]);

    const PreviewInfo &v = o.preview;
    out.integer(v.chkUseSeiriPrev);
    out.text(v.txtSeiriPlgDir);
    for (const std::int16_t b : v.Option4)
        out.integer(b);
    out.text(v.Label10);

    const CtrlDataInfo &k = file.ctrl;
    out.integer(k.BackFrameIndex);
    out.longValue(k.HScroll1[0]);
    out.longValue(k.HScroll1[1]);
    out.integer(k.Check2);
    out.integer(k.Check4);
    out.longValue(k.Left);
    out.longValue(k.Top);

    out.longValue(file.form.Left);
    out.longValue(file.form.Top);

    for (const Colour colour : file.custColors)
        out.colour(colour);

    out.integer(kSlotCountWord);
    for (const DegitFormat &f : file.degitFormats) {
        out.integer(f.Shift);
        out.integer(f.ZeroMode);
        out.integer(f.FillZero);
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

QString settingsFilePath(const QString &folder, const QString &baseName)
{
    const bool separated = folder.endsWith(u'/') || folder.endsWith(u'\\');
    return folder % (separated ? QString() : QStringLiteral("/")) % baseName % u".in4";
}

SettingsReadResult readSettingsFile(QByteArrayView bytes)
{
    SettingsReadResult result;
    Reader in(bytes);
    readRecords(in, result.file);
    if (in.failed())
        result.error = error(kInputPastEnd);
    return result;
}

SettingsWriteResult writeSettingsFile(const SettingsFile &file)
{
    Writer out;
    writeRecords(out, file);
    if (out.failed())
        return {QByteArray(), error(kBadArgument)};
    return {out.bytes(), std::nullopt};
}

OptionInfo optionInfoOf(const Options &o)
{
    OptionInfo r;
    r.folder.Text2 = o.Text2;

    PanelInfo &p = r.panel;
    p.Check1 = checkValue(o.Check1);
    p.Command5 = o.Command5;
    p.Combo2 = std::int16_t(o.Combo2);
    p.Check2 = checkValue(o.Check2);
    p.Option3[0] = optionValue(o.Option3Panel == 0);
    p.Option3[1] = optionValue(o.Option3Panel == 1);
    for (std::size_t mode = 0; mode < kPictureButtons.size(); ++mode)
        for (std::size_t choice = 0; choice < 2; ++choice)
            p.Option3[std::size_t(kPictureButtons[mode][choice])] =
                optionValue(o.userPanel[mode] == (choice == 1));
    p.txtSelectPanel = o.txtSelectPanel;

    DegitInfo &d = r.degit;
    d.Command8 = o.Command8;
    for (std::size_t i = 0; i < d.Check3.size(); ++i) {
        d.Check3[i] = checkValue(o.Check3[i]);
        d.Combo4[i] = std::int16_t(o.Combo4[i]);
    }

    ChimeiInfo &c = r.chimei;
    c.Command9 = o.Command9;
    c.Combo3 = std::int16_t(o.Combo3);
    c.Check4 = checkValue(o.Check4);

    SoundInfo &s = r.sound;
    s.txtSelectSound = o.txtSelectSound;
    s.txtSelectSound[2].clear();
    for (int i = 0; i < 2; ++i) {
        s.Option2[std::size_t(i)] = optionValue(o.Option2Step == i);
        s.Option2[std::size_t(i + 2)] = optionValue(o.Option2Tape == i);
        s.Option6[std::size_t(i)] = optionValue(o.Option6 == i);
        s.Option7[std::size_t(i)] = optionValue(o.Option7 == i);
    }
    s.Combo1 = std::int16_t(o.Combo1);

    PreviewInfo &v = r.preview;
    v.chkUseSeiriPrev = checkValue(o.chkUseSeiriPrev);
    v.txtSeiriPlgDir = o.txtSeiriPlgDir;
    for (int i = 0; i < 3; ++i)
        v.Option4[std::size_t(i)] = optionValue(o.Option4 == i);
    v.Label10 = o.Label10;
    return r;
}

std::optional<SettingsError> applyFolderInfo(const FolderInfo &r, Options &o)
{
    o.Text2 = r.Text2;
    return std::nullopt;
}

std::optional<SettingsError> applyPanelInfo(const PanelInfo &r, Options &o)
{
    Applier a;
    a.check(r.Check1, o.Check1);
    for (std::size_t i = 0; i < 3; ++i)
        a.colour(r.Command5[i], o.Command5[i]);
    a.list(r.Combo2, kNumberingModes, o.Combo2);
    a.check(r.Check2, o.Check2);
    a.set(groupAfter(r.Option3, {0, 1}), o.Option3Panel);
    for (std::size_t mode = 0; mode < 3; ++mode)
        a.set(groupAfter(r.Option3, {kPictureButtons[mode][0], kPictureButtons[mode][1]}) == 1,
              o.userPanel[mode]);
    a.set(r.txtSelectPanel, o.txtSelectPanel);
    return a.result();
}

std::optional<SettingsError> applyDegitInfo(const DegitInfo &r, Options &o)
{
    Applier a;
    for (std::size_t i = 0; i < 3; ++i)
        a.colour(r.Command8[i], o.Command8[i]);
    a.check(r.Check3[0], o.Check3[0]);
    a.list(r.Combo4[0], kSlotItems, o.Combo4[0]);
    a.check(r.Check3[4], o.Check3[4]);
    a.check(r.Check3[1], o.Check3[1]);
    a.list(r.Combo4[1], kSlotItems, o.Combo4[1]);
    a.check(r.Check3[2], o.Check3[2]);
    a.list(r.Combo4[2], kSlotItems, o.Combo4[2]);
    a.check(r.Check3[3], o.Check3[3]);
    a.list(r.Combo4[4], kColumnItems, o.Combo4[4]);
    a.list(r.Combo4[3], kSlotItems, o.Combo4[3]);
    return a.result();
}

std::optional<SettingsError> applyChimeiInfo(const ChimeiInfo &r, Options &o)
{
    Applier a;
    a.colour(r.Command9[0], o.Command9[0]);
    a.colour(r.Command9[1], o.Command9[1]);
    a.list(r.Combo3, kFontModes, o.Combo3);
    a.check(r.Check4, o.Check4);
    return a.result();
}

std::optional<SettingsError> applySoundInfo(const SoundInfo &r, Options &o)
{
    Applier a;
    for (const int i : {0, 1})
        a.set(r.txtSelectSound[std::size_t(i)], o.txtSelectSound[std::size_t(i)]);
    a.set(groupAfter(r.Option6, {0, 1}), o.Option6);
    a.set(groupAfter(r.Option2, {0, 1}), o.Option2Step);
    a.set(r.txtSelectSound[7], o.txtSelectSound[7]);
    a.list(r.Combo1, kColumnItems, o.Combo1);
    for (const int i : {8, 9, 10})
        a.set(r.txtSelectSound[std::size_t(i)], o.txtSelectSound[std::size_t(i)]);
    a.set(groupAfter(r.Option7, {0, 1}), o.Option7);
    a.set(groupAfter(r.Option2, {2, 3}), o.Option2Tape);
    for (const int i : {3, 4, 5, 6})
        a.set(r.txtSelectSound[std::size_t(i)], o.txtSelectSound[std::size_t(i)]);
    return a.result();
}

std::optional<SettingsError> applyPreviewInfo(const PreviewInfo &r, Options &o)
{
    Applier a;
    a.check(r.chkUseSeiriPrev, o.chkUseSeiriPrev);
    a.set(r.txtSeiriPlgDir, o.txtSeiriPlgDir);
    a.set(groupAfter(r.Option4, {0, 1, 2}), o.Option4);
    a.set(r.Label10, o.Label10);
    return a.result();
}

std::optional<SettingsError> checkCtrlDataInfo(const CtrlDataInfo &r)
{
    const bool ok = (r.BackFrameIndex == 0 || r.BackFrameIndex == 1) && r.HScroll1[0] >= 1 &&
                    r.HScroll1[0] <= 2000 && r.HScroll1[1] >= 0 && r.HScroll1[1] <= 3000 &&
                    (r.Check2 == 0 || r.Check2 == 1) && (r.Check4 == 0 || r.Check4 == 1);
    if (ok)
        return std::nullopt;
    return error(kInvalidProperty);
}

SettingsLoad loadSettingsFile(const QString &path)
{
    SettingsLoad load;
    // The existence test is silent: no file, a folder or device of that name, or one that cannot be
    // opened all count as no settings. Only a regular file is opened, so a pipe never blocks the start.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return load;
    const QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        load.status = SettingsLoad::Status::Failed;
        load.error = error(kDiskIo);
        return load;
    }
    SettingsReadResult read = readSettingsFile(bytes);
    load.file = std::move(read.file);
    load.error = read.error;
    load.status = read.ok() ? SettingsLoad::Status::Read : SettingsLoad::Status::Failed;
    return load;
}

std::optional<SettingsError> saveAtomically(QSaveFile &file, QByteArrayView bytes)
{
    if (!file.open(QIODevice::WriteOnly))
        return error(file.error() == QFileDevice::PermissionsError || file.error() == QFileDevice::OpenError
                         ? kPermissionDenied
                         : kFileAccess);
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return error(kDiskIo);
    }
    if (!file.commit())
        return error(file.error() == QFileDevice::RenameError ? kFileAccess : kDiskIo);
    return std::nullopt;
}

std::optional<SettingsError> saveSettingsFile(const QString &path, const SettingsFile &file)
{
    const SettingsWriteResult written = writeSettingsFile(file);
    if (!written.ok())
        return written.error;
    QSaveFile out(path);
    return saveAtomically(out, written.bytes);
}

} // namespace core
