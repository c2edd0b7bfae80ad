/*
 * Checks the byte layout, the round trip and the refusals of the settings file. optionInfoOf
 * flattens the options into records addressed by control name, and writeSettingsFile turns these
 * and the control panel, form, colour and digit-format records into bytes; readSettingsFile and
 * applyOptionRecord go the other way. Two helper files, one nearly empty and one with changed
 * values, are compared, damaged or cut short by the cases. The last cases save and load real files
 * in temporary folders. Where a function returns an optional error, an empty one means success,
 * hence EXPECT_FALSE on good calls.
 */
#include "core/settings/SettingsFile.h"
#include "support/FailingWrite.h"

#include "core/text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace core;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces serve only the
// reader: "0100 00800000" gives six bytes, a 16-bit and a 32-bit number, each low byte first.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The file a first run writes when it is closed at once, with the date left empty so that every
// text is empty.
SettingsFile firstRunFile()
{
    Options options;
    options.fixedTicketDate.clear();
    SettingsFile file;
    file.options = optionInfoOf(options);
    return file;
}

// Every field away from its default; texts with double-byte characters.
Options changedOptions()
{
    Options o;
    o.fareFolder = QStringLiteral("C:\\運賃");
    o.tapeFolder = QStringLiteral("D:\\放送\\");
    o.ticketNumbersShown = false;
    o.ticketNumberColours = {0x00010203, 0x00040506, 0x00070809};
    o.numberingMode = NumberingMode::PlainThenTwo;
    o.zeroPadTicketNumbers = true;
    o.panelPictureRule = PanelPictureRule::PerMode;
    o.panelPictures = {PanelPicture::UserFile, PanelPicture::BuiltIn, PanelPicture::UserFile};
    o.panelPictureFiles = {QStringLiteral("off.bmp"), QStringLiteral("オン１.gif"),
                           QStringLiteral("on2.jpg")};
    o.digitColours = {0x00111111, 0x00222222, 0x00333333};
    // 39 and 149 are the highest indexes accepted: RefusedValuesStopTheApplyAtThatField shows 40
    // slots and 150 columns refused.
    o.infoDigits = {.stopPosition = {true, 39},
                    .countFromZero = true,
                    .ticketNumber = {true, 1},
                    .routeNumber = {true, 2},
                    .column = {true, 3},
                    .columnIndex = 149};
    o.stopNameColours = {0x00444444, 0x00555555};
    o.stopNameFontMode = 4;
    o.stopNameBold = true;
    // The result points into o and is tested before the write because the control numbers have a
    // gap: EveryFieldSitsWhereWindowsPutsIt lists 0, 1 and 3 to 10, without 2.
    for (int i = 0; i <= 10; ++i)
        if (QString *sound = optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)))
            *sound = QStringLiteral("音%1.wav").arg(i);
    o.stepSoundTiming = SoundTiming::WaitForEnd;
    o.stepSoundRule = StepSoundRule::ByColumn;
    o.stepSoundColumn = 149;
    o.tapeSoundTiming = SoundTiming::WhilePlaying;
    o.tapeSoundRule = TapeSoundRule::ByFlag;
    o.ticketPreviewUsed = true;
    o.ticketPluginPath = QStringLiteral("整理券.4SP");
    o.ticketDateMode = TicketDateMode::Fixed;
    o.fixedTicketDate = QStringLiteral("2026/01/05");
    return o;
}

SettingsFile changedFile()
{
    SettingsFile file;
    file.options = optionInfoOf(changedOptions());
    file.ctrl = {1, {2000, 3000}, 1, 1, -12345, 99999};
    file.form = {-7500, 123456};
    for (std::size_t i = 0; i < file.custColors.size(); ++i)
        file.custColors[i] = Colour(0x00010101 * (i + 1));
    // The remainders repeat together only after 4 * 3 * 5 = 60 steps, so the forty slots all get
    // different triples; index 7 gives {3, 1, 2}. A reader that slipped by one slot would not go
    // unnoticed.
    for (int i = 0; i < kFareSlots; ++i)
        file.degitFormats[std::size_t(i)] = {std::int16_t(i % 4), std::int16_t(i % 3), std::int16_t(i % 5)};
    return file;
}

QByteArray bytesOf(const SettingsFile &file)
{
    // gtest's fatal assertions need a function returning void, so this is EXPECT; after a failed
    // write the caller goes on with whatever bytes came back.
    const SettingsWriteResult written = writeSettingsFile(file);
    EXPECT_TRUE(written.ok());
    return written.bytes;
}

// Applies records 1 to 6 in SetOptionInfo's order; the first refusal ends it.
std::optional<SettingsError> applyAll(const OptionInfo &r, Options &o)
{
    // Nothing is rolled back on a refusal: records already applied stay in o, and so do the
    // earlier fields of the refused record.
    for (const OptionRecord record : kOptionRecords)
        if (auto e = applyOptionRecord(record, r, o))
            return e;
    return std::nullopt;
}

// Option3(0) … Option3(7) as the panel record holds them.
std::array<std::int32_t, 8> option3(const OptionInfo &r)
{
    // Indexed by button number, whereas the file holds these buttons in the order 0, 1, 7, 6, 3,
    // 2, 4, 5. A selected button reads -1 and a cleared one 0.
    std::array<std::int32_t, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = r.number(QStringLiteral("Option3(%1)").arg(i));
    return values;
}

} // namespace

// The offsets come from adding up the records: folders 4, panel 40, digits 32, stop name 12,
// sounds 38, preview 12, control panel 22, form 8, seventeen colours 68, slot count 2 and forty
// formats of six bytes 240, which makes 478.
TEST(SettingsFile, FirstRunFileHasTheDocumentedLayout)
{
    SettingsFile file = firstRunFile();
    // Markers at the start of the records whose first item is not a text.
    file.options.number(u"chkUseSeiriPrev") = 1;
    file.ctrl.BackFrameIndex = 1;
    file.form.Left = 0x11223344;
    file.custColors[0] = 0x00ABCDEF;
    file.degitFormats[0].Shift = 3;
    const QByteArray bytes = bytesOf(file);

    ASSERT_EQ(bytes.size(), 478);
    EXPECT_EQ(emptySettingsFileSize(), 478);
    // A text's length is an unsigned 16-bit count, so each text can add at most 65535 bytes to the
    // empty layout: 478 + 1114095 = 1114573.
    EXPECT_EQ(largestSettingsFileSize(), 478 + 17 * 65535); // seventeen texts
    EXPECT_EQ(bytes.mid(0, 4), hex("00000000"));            // FolderInfo: two empty texts
    EXPECT_EQ(bytes.mid(4, 40), hex("0100 00800000 00C00000 00C00000 0000 0000 FFFF 0000 FFFF 0000 FFFF 0000 "
                                    "FFFF 0000 0000 0000 0000"));
    EXPECT_EQ(bytes.mid(6, 4), hex("00800000"));                      // first colour right after Check1
    EXPECT_EQ(bytes.mid(18, 2), hex("0000"));                         // Combo2's index
    EXPECT_EQ(bytes.mid(44, 4), hex("80808000"));                     // DegitInfo: Command8(0)
    EXPECT_EQ(bytes.mid(76, 12), hex("80808000 FFFF0000 FFFF 0000")); // ChimeiInfo
    EXPECT_EQ(bytes.mid(88, 4), hex("00000000"));                     // SoundInfo: two empty texts
    EXPECT_EQ(bytes.mid(126, 2), hex("0100"));                        // PreviewInfo: chkUseSeiriPrev
    EXPECT_EQ(bytes.mid(130, 8), hex("FFFF 0000 0000 0000"));         // Option4(0) selected, Label10 empty
    EXPECT_EQ(bytes.mid(138, 22), hex("0100 01000000 00000000 0000 0000 00000000 00000000"));
    EXPECT_EQ(bytes.mid(160, 4), hex("44332211"));       // FormInfo
    EXPECT_EQ(bytes.mid(168, 4), hex("EFCDAB00"));       // CustColors
    EXPECT_EQ(bytes.mid(236, 2), hex("2800"));           // slot count 40
    EXPECT_EQ(bytes.mid(238, 6), hex("0300 0000 0000")); // Degit(1): Shift, ZeroMode, FillZero
}

TEST(SettingsFile, FirstRunDateAddsItsTenBytes)
{
    Options options;
    options.fixedTicketDate = ticketDateText(QDate(2026, 1, 5));
    SettingsFile file;
    file.options = optionInfoOf(options);
    const QByteArray bytes = bytesOf(file);
    ASSERT_EQ(bytes.size(), 478 + 10);
    // The date's length stands at 136, behind the check box, the empty plug-in path and three
    // option buttons (126 + 2 + 2 + 6). The literal is split so that the \x00 escape does not
    // swallow the digits after it, and the size is given because a C string would end at that zero
    // byte.
    EXPECT_EQ(bytes.mid(136, 12), QByteArray("\x0a\x00"
                                             "2026/01/05",
                                             12));
}

TEST(SettingsFile, DoubleByteTextIsStoredWithItsByteLength)
{
    SettingsFile file = firstRunFile();
    // Three characters of two CP932 bytes each: the prefix counts bytes, so it holds 6 and not 3.
    file.options.text(u"Text2(0)") = QStringLiteral("運賃表");
    const QByteArray bytes = bytesOf(file);
    EXPECT_EQ(bytes.size(), 478 + 6);
    EXPECT_EQ(bytes.mid(0, 8), QByteArray("\x06\x00", 2) + text::encodeCp932(u"運賃表"));
}

// The bytes of a file with every field set, laid down item by item in the Windows layout (not
// through the writer), so that a field moved in both the reader and the writer is still caught.
TEST(SettingsFile, EveryFieldSitsWhereWindowsPutsIt)
{
    QByteArray expected;
    // Low byte first. The way through int16_t and uint16_t gives the two's complement pattern: -1
    // becomes FF FF and 40 becomes 28 00.
    auto i16 = [&](int v) {
        const auto u = std::uint16_t(std::int16_t(v));
        expected += char(u & 0xFF);
        expected += char(u >> 8);
    };
    // The same for four bytes: -300 is 0xFFFFFED4 and goes in as D4 FE FF FF.
    auto i32 = [&](std::int64_t v) {
        const auto u = std::uint32_t(std::int32_t(v));
        for (int shift = 0; shift < 32; shift += 8)
            expected += char((u >> shift) & 0xFF);
    };
    // The length is taken after encoding: 運賃 is two characters but gives 04 00 and four bytes.
    auto txt = [&](const char16_t *t) {
        const QByteArray b = text::encodeCp932(QString::fromUtf16(t));
        i16(int(b.size()));
        expected += b;
    };

    // From here the assignments stand beside the bytes they should give. The i16, i32 and txt
    // calls append, so their sequence is the file's order, whatever order the fields are assigned
    // in.
    Options o;
    o.fareFolder = u"運賃"_qs, o.tapeFolder = u"B"_qs;
    txt(u"運賃"), txt(u"B");
    o.ticketNumbersShown = false, o.ticketNumberColours = {0x00010203, 0x00040506, 0x00070809};
    o.numberingMode = NumberingMode(7), o.zeroPadTicketNumbers = true;
    o.panelPictureRule = PanelPictureRule::PerMode;
    o.panelPictures = {PanelPicture::UserFile, PanelPicture::BuiltIn, PanelPicture::UserFile};
    o.panelPictureFiles = {u"p0"_qs, u"p1"_qs, u"p2"_qs};
    i16(0), i32(0x00010203), i32(0x00040506), i32(0x00070809), i16(7), i16(1);
    // A selected option button is stored as -1 and the others of its group as 0, unlike a check
    // box, which holds 1. PerMode is the second button, hence 0 and then -1.
    i16(0), i16(-1); // Option3(0), (1)
    i16(0), i16(-1); // Option3(7) OFF built-in, (6) OFF user panel
    i16(-1), i16(0); // Option3(3) ON1 built-in, (2) ON1 user panel
    i16(0), i16(-1); // Option3(4) ON2 built-in, (5) ON2 user panel
    txt(u"p0"), txt(u"p1"), txt(u"p2");
    o.digitColours = {0x00111111, 0x00222222, 0x00333333};
    o.infoDigits = {.stopPosition = {true, 10},
                    .ticketNumber = {true, 11},
                    .routeNumber = {false, 12},
                    .column = {true, 13},
                    .columnIndex = 140};
    i32(0x00111111), i32(0x00222222), i32(0x00333333);
    i16(1), i16(10), i16(0);   // Check3(0), Combo4(0), Check3(4)
    i16(1), i16(11);           // Check3(1), Combo4(1)
    i16(0), i16(12);           // Check3(2), Combo4(2)
    // The column comes before the slot, so a refused Combo4(4) also keeps Combo4(3) from being
    // applied.
    i16(1), i16(140), i16(13); // Check3(3), Combo4(4) column, Combo4(3) slot
    o.stopNameColours = {0x00444444, 0x00555555}, o.stopNameFontMode = 3, o.stopNameBold = true;
    i32(0x00444444), i32(0x00555555), i16(3), i16(1);
    // Each text is named after its control number, so the txt calls below show the stored order:
    // 0, 1, 7, 8, 9, 10, 3, 4, 5, 6. The pointer is not tested here, so only numbers with a text
    // behind them may be listed.
    for (const int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        *optionOf<QString>(o, QStringLiteral("txtSelectSound(%1)").arg(i)) = u"s"_qs + QString::number(i);
    o.stepSoundRule = StepSoundRule::ByColumn, o.stepSoundTiming = SoundTiming::WaitForEnd;
    o.stepSoundColumn = 99, o.tapeSoundRule = TapeSoundRule::Always;
    o.tapeSoundTiming = SoundTiming::WhilePlaying;
    txt(u"s0"), txt(u"s1");
    i16(0), i16(-1), i16(-1), i16(0); // Option2(0), Option2(1), Option6(0), Option6(1)
    txt(u"s7"), i16(99), txt(u"s8"), txt(u"s9"), txt(u"s10");
    i16(-1), i16(0), i16(0), i16(-1); // Option2(2), Option2(3), Option7(0), Option7(1)
    txt(u"s3"), txt(u"s4"), txt(u"s5"), txt(u"s6");
    o.ticketPreviewUsed = true, o.ticketPluginPath = u"x.4SP"_qs;
    o.ticketDateMode = TicketDateMode::KeptAtRouteSetting, o.fixedTicketDate = u"2026/12/09"_qs;
    i16(1), txt(u"x.4SP"), i16(0), i16(-1), i16(0), txt(u"2026/12/09");

    SettingsFile file;
    file.options = optionInfoOf(o);
    file.ctrl = {1, {1500, 250}, 1, 0, -15, 30000};
    i16(1), i32(1500), i32(250), i16(1), i16(0), i32(-15), i32(30000);
    file.form = {-300, 450};
    i32(-300), i32(450);
    for (std::size_t i = 0; i < file.custColors.size(); ++i) {
        file.custColors[i] = Colour(0x00100000 + i);
        i32(0x00100000 + std::int64_t(i));
    }
    i16(40);
    for (int i = 0; i < kFareSlots; ++i) {
        file.degitFormats[std::size_t(i)] = {std::int16_t(i % 4), std::int16_t(i % 3), std::int16_t(i % 5)};
        i16(i % 4), i16(i % 3), i16(i % 5); // Shift, ZeroMode, FillZero
    }

    EXPECT_EQ(bytesOf(file).toHex(' '), expected.toHex(' '));
    // Reads the bytes laid down by hand, not the writer's output, so the reader is held to the
    // layout on its own.
    const SettingsReadResult read = readSettingsFile(expected);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.file, file);
    Options restored;
    EXPECT_FALSE(applyAll(read.file.options, restored));
    EXPECT_EQ(restored, o);
}

TEST(SettingsFile, EveryFieldRoundTrips)
{
    const SettingsFile file = changedFile();
    const QByteArray bytes = bytesOf(file);

    const SettingsReadResult read = readSettingsFile(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.file, file);
    EXPECT_EQ(bytesOf(read.file), bytes);

    Options restored;
    EXPECT_FALSE(applyAll(read.file.options, restored));
    EXPECT_EQ(restored, changedOptions());
}

TEST(SettingsFile, NoSelectionSurvivesARoundTrip)
{
    Options o;
    o.numberingMode = NumberingMode::Unset;
    // -1 is the index of a list with nothing selected. It has to be accepted on the way back,
    // whereas the refusal test expects -2 to be turned down.
    o.stepSoundColumn = o.stopNameFontMode = -1;
    o.infoDigits.stopPosition.slot = o.infoDigits.ticketNumber.slot = o.infoDigits.routeNumber.slot =
        o.infoDigits.column.slot = o.infoDigits.columnIndex = -1;
    o.panelPictureRule = PanelPictureRule::Unset;
    o.stepSoundTiming = o.tapeSoundTiming = SoundTiming::Unset;
    o.stepSoundRule = StepSoundRule::Unset;
    o.tapeSoundRule = TapeSoundRule::Unset;
    o.ticketDateMode = TicketDateMode::Unset;
    const OptionInfo info = optionInfoOf(o);
    // Option3(0)/(1) both clear; each picture pair keeps its "内蔵" button (3), (4), (7).
    EXPECT_EQ(option3(info), (std::array<std::int32_t, 8>{0, 0, 0, -1, -1, 0, 0, -1}));
    // Starting from changed options instead of defaults means that a field the records failed to
    // set would keep its changed value and spoil the comparison.
    Options restored = changedOptions();
    EXPECT_FALSE(applyAll(info, restored));
    EXPECT_EQ(restored, o);
}

TEST(SettingsFile, EveryTruncationIsAnErrorNeverGarbage)
{
    const QByteArray bytes = bytesOf(changedFile());
    // Tries each shorter length, from the empty file to one byte missing. Extra bytes behind the
    // end are no error, as the last line of the test shows.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        const SettingsReadResult read = readSettingsFile(QByteArrayView(bytes).first(size));
        ASSERT_FALSE(read.ok()) << "size " << size;
        EXPECT_EQ(read.error->code, settings_errors::kInputPastEnd);
        EXPECT_EQ(loadErrorText(*read.error),
                  u"エラー Code:62\r\n内容:ファイルの終わり以降に入力しようとしました。"
                  u"\r\nモジュール:mdlIniIo.LoadIni()"_qs);
    }
    EXPECT_TRUE(readSettingsFile(QByteArray(bytes + "trailing")).ok());
}

TEST(SettingsFile, TextLengthRunningPastTheEndIsAnError)
{
    QByteArray bytes = bytesOf(firstRunFile());
    // Only 476 bytes follow this length, so the reader has to check it against what is left before
    // taking the text.
    bytes[0] = char(0xFF); // Text2(0) claims 65535 bytes
    bytes[1] = char(0xFF);
    EXPECT_EQ(readSettingsFile(bytes).error->code, settings_errors::kInputPastEnd);
}

TEST(SettingsFile, SlotCountIsSkippedAndFortyFormatsAreRead)
{
    const SettingsFile file = changedFile();
    // Low byte first these are 0, 1, all bits set and 41. None is the real count, yet forty
    // formats must come back, so the reader may not size its loop by the stored number.
    for (const char *count : {"0000", "0100", "FFFF", "2900"}) {
        QByteArray bytes = bytesOf(file);
        // Counted from the end, because the texts in front vary in length: forty formats of six
        // bytes, then the two bytes of the count.
        const qsizetype at = bytes.size() - 40 * 6 - 2;
        bytes.replace(at, 2, hex(count));
        const SettingsReadResult read = readSettingsFile(bytes);
        ASSERT_TRUE(read.ok()) << count;
        EXPECT_EQ(read.file.degitFormats, file.degitFormats) << count;
    }
}

TEST(SettingsFile, TextTooLongToStoreFailsTheWrite)
{
    SettingsFile file = firstRunFile();
    // Each 'a' takes one byte, so 65536 is one more than the 16-bit length can hold and 65535 is
    // the longest text that can be stored.
    file.options.text(u"txtSelectSound(10)") = QString(65536, u'a');
    EXPECT_EQ(writeSettingsFile(file).error->code, settings_errors::kBadArgument);
    file.options.text(u"txtSelectSound(10)") = QString(65535, u'a');
    EXPECT_TRUE(writeSettingsFile(file).ok());
}

// A refused value ends the load at that field: the fields before it are applied, it and the rest
// keep their values.
TEST(SettingsFile, RefusedValuesStopTheApplyAtThatField)
{
    // damage spoils one value in a record made from changedOptions, which is then applied to
    // default options. So earlierApplied looks for changed values and laterKept for defaults, with
    // the refused field itself among those kept.
    struct Case {
        const char *name;
        std::function<void(OptionInfo &)> damage;
        std::function<bool(const Options &)> earlierApplied;
        std::function<bool(const Options &)> laterKept;
    };
    const Options defaults;
    const std::vector<Case> cases{
        {"Combo2 beyond its twelve items", [](OptionInfo &r) { r.number(u"Combo2") = 12; },
         [](const Options &o) { return o.ticketNumberColours[2] == 0x00070809 && !o.ticketNumbersShown; },
         [&](const Options &o) {
             // The zero padding and the picture files come after Combo2 in the panel record, the
             // three colours and Check1 before it.
             return o.numberingMode == NumberingMode::FromOne && !o.zeroPadTicketNumbers &&
                    o.panelPictureFiles == defaults.panelPictureFiles;
         }},
        {"Combo2 below -1", [](OptionInfo &r) { r.number(u"Combo2") = -2; },
         [](const Options &o) { return o.ticketNumberColours[0] == 0x00010203; },
         [](const Options &o) { return o.numberingMode == NumberingMode::FromOne; }},
        {"Check1 value 2", [](OptionInfo &r) { r.number(u"Check1") = 2; },
         [](const Options &o) { return o.fareFolder == u"C:\\運賃"_qs; },
         [](const Options &o) { return o.ticketNumbersShown && o.ticketNumberColours[0] == 0x00008000; }},
        {"colour with a high byte",
         [](OptionInfo &r) { r.number(u"Command8(1)") = std::int32_t(0x80000005); },
         [](const Options &o) {
             // The numbering mode belongs to the panel record, which is applied before the digit
             // record; Command8(0) comes just before the refused Command8(1).
             return o.digitColours.face == 0x00111111 && o.numberingMode == NumberingMode::PlainThenTwo;
         },
         [](const Options &o) {
             return o.digitColours.unlit == 0x00969696 && !o.infoDigits.stopPosition.shown;
         }},
        {"Combo4(4) beyond 150 columns", [](OptionInfo &r) { r.number(u"Combo4(4)") = 150; },
         [](const Options &o) { return o.infoDigits.column.shown && o.infoDigits.routeNumber.slot == 2; },
         [](const Options &o) { return o.infoDigits.columnIndex == 0 && o.infoDigits.column.slot == 0; }},
        {"Combo4(0) beyond 40 slots", [](OptionInfo &r) { r.number(u"Combo4(0)") = 40; },
         [](const Options &o) { return o.infoDigits.stopPosition.shown; },
         [](const Options &o) { return o.infoDigits.stopPosition.slot == 0 && !o.infoDigits.countFromZero; }},
        {"Combo3 beyond five font rules", [](OptionInfo &r) { r.number(u"Combo3") = 5; },
         [](const Options &o) { return o.stopNameColours.text == 0x00555555; },
         [](const Options &o) {
             // The sound belongs to the next record, so this also shows that no further record is
             // applied after a refusal.
             return o.stopNameFontMode == -1 && !o.stopNameBold && o.routeSettingSound.isEmpty();
         }},
        {"Combo1 beyond 150 columns", [](OptionInfo &r) { r.number(u"Combo1") = 150; },
         [](const Options &o) {
             return o.stepSound == u"音7.wav"_qs && o.stepSoundRule == StepSoundRule::ByColumn;
         },
         [](const Options &o) {
             return o.stepSoundColumn == 0 && o.stepColumnSounds[0].isEmpty() &&
                    o.tapeSoundTiming == SoundTiming::WaitForEnd;
         }},
        {"chkUseSeiriPrev value -1", [](OptionInfo &r) { r.number(u"chkUseSeiriPrev") = -1; },
         [](const Options &o) { return o.tapeFlagSounds[2] == u"音6.wav"_qs; },
         [](const Options &o) {
             // The check box opens the preview record, so nothing of that record is applied, while
             // the sound record before it has gone through to its end.
             return !o.ticketPreviewUsed && o.ticketPluginPath.isEmpty() &&
                    o.ticketDateMode == TicketDateMode::Today;
         }},
    };
    for (const Case &c : cases) {
        OptionInfo info = optionInfoOf(changedOptions());
        c.damage(info);
        Options o;
        const auto e = applyAll(info, o);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(*e, (SettingsError{380, QStringLiteral("プロパティの値が不正です。")})) << c.name;
        EXPECT_TRUE(c.earlierApplied(o)) << c.name;
        EXPECT_TRUE(c.laterKept(o)) << c.name;
    }
}

TEST(SettingsFile, OptionGroupsEndAsTheirButtonsAreAssigned)
{
    struct Case {
        std::array<std::int16_t, 3> values;
        // Index of the button left selected, or -1 for none. It is compared with TicketDateMode
        // cast to int, so the enum's values have to match the button indexes.
        int selected;
    };
    // The last non-zero button wins; every button 0 leaves none selected.
    for (const Case &c :
         {Case{{-1, 0, 0}, 0}, Case{{0, -1, 0}, 1}, Case{{0, 0, -1}, 2}, Case{{-1, -1, 0}, 1},
          Case{{-1, 0, -1}, 2}, Case{{0, 0, 0}, -1}, Case{{1, 0, 0}, 0}, Case{{0, 7, 0}, 1}}) {
        OptionInfo r;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            r.number(QStringLiteral("Option4(%1)").arg(i)) = c.values[i];
        Options o;
        EXPECT_FALSE(applyOptionRecord(OptionRecord::Preview, r, o));
        EXPECT_EQ(int(o.ticketDateMode), c.selected)
            << c.values[0] << "," << c.values[1] << "," << c.values[2];
    }
    // Option3: each pair is its own group, assigned in the file's order 0, 1, 7, 6, 3, 2, 4, 5.
    OptionInfo p = optionInfoOf(Options{});
    //                               (0) (1)  (2) (3) (4) (5) (6) (7)
    for (std::size_t i = 0; const int value : {0, -1, -1, -1, -1, 0, 0, 0})
        p.number(QStringLiteral("Option3(%1)").arg(i++)) = value;
    Options o;
    // Both ON1 buttons come in as -1. Button (3) is assigned first and (2) then clears it, so the
    // record written back differs from this one at index 3 alone, where -1 has become 0.
    EXPECT_FALSE(applyOptionRecord(OptionRecord::Panel, p, o));
    EXPECT_EQ(o.panelPictureRule, PanelPictureRule::PerMode);
    // OFF: (7), (6) both 0 → neither (read as built-in); ON1: (3) then (2) → user panel; ON2: built-in.
    EXPECT_EQ(o.panelPictures, (PerBacklight<PanelPicture>{PanelPicture::Unset, PanelPicture::UserFile,
                                                           PanelPicture::BuiltIn}));
    // ...and written back as the buttons ended: OFF with neither selected, 00 00 00 00, not as "内蔵".
    EXPECT_EQ(option3(optionInfoOf(o)), (std::array<std::int32_t, 8>{0, -1, -1, 0, -1, 0, 0, 0}));
}

TEST(SettingsFile, ControlPanelRecordIsCheckedAgainstItsControls)
{
    struct Case {
        CtrlDataInfo record;
        bool accepted;
    };
    // Holds 2000, the top of HScroll1's first range, and 0, the bottom of its second; the next
    // case holds the other two ends, 1 and 3000. The refused scroll values 0, 2001, -1 and 3001
    // each lie one step outside.
    const CtrlDataInfo ok{1, {2000, 0}, 1, 0, -99999, 99999};
    auto with = [&](auto change) {
        CtrlDataInfo r = ok;
        change(r);
        return r;
    };
    const std::vector<Case> cases{
        {ok, true},
        {with([](CtrlDataInfo &r) {
             r.HScroll1 = {1, 3000};
         }),
         true},
        {with([](CtrlDataInfo &r) { r.BackFrameIndex = 2; }), false},
        {with([](CtrlDataInfo &r) { r.HScroll1[0] = 0; }), false},
        {with([](CtrlDataInfo &r) { r.HScroll1[0] = 2001; }), false},
        {with([](CtrlDataInfo &r) { r.HScroll1[1] = -1; }), false},
        {with([](CtrlDataInfo &r) { r.HScroll1[1] = 3001; }), false},
        {with([](CtrlDataInfo &r) { r.Check2 = 2; }), false},
        {with([](CtrlDataInfo &r) { r.Check4 = -1; }), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(!checkCtrlDataInfo(cases[i].record), cases[i].accepted) << "case " << i;
}

TEST(SettingsFile, MessagesCarryNumberAndDescription)
{
    const SettingsError e{61, QStringLiteral("ディスクの空き容量が不足しています。")};
    EXPECT_EQ(saveErrorText(e), u"エラー Code:61\r\n内容:ディスクの空き容量が不足しています。"_qs);
    EXPECT_EQ(loadErrorText(e), saveErrorText(e) + u"\r\nモジュール:mdlIniIo.LoadIni()"_qs);
}

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. The expected bytes
// are not empty in these tests, so either one fails the comparison.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SettingsFile, FailedSaveLeavesTheOldFileUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K27.in4"));
    const QByteArray old = bytesOf(changedFile());
    ASSERT_FALSE(saveSettingsFile(path, changedFile()));
    ASSERT_EQ(contents(path), old);

    const QByteArray shorter = bytesOf(firstRunFile());
    // The limits all lie below the 478 bytes of the shorter file, 477 by just one. Besides the old
    // content, the folder listing is checked, so a partly written file left beside the real one
    // would fail the test.
    for (const qint64 limit : {0, 1, 100, 477}) {
        const auto e = saveAtomically(path, shorter, support::FailingWrite(limit).function());
        ASSERT_TRUE(e) << limit;
        EXPECT_EQ(e->code, settings_errors::kDiskIo);
        EXPECT_EQ(contents(path), old) << limit;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("K27.in4")}) << limit;
    }

    // A shorter file over a longer one leaves nothing of the old one behind its end.
    ASSERT_FALSE(saveSettingsFile(path, firstRunFile()));
    EXPECT_EQ(contents(path), shorter);
}

TEST(SettingsFile, SaveIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    // The folder "none" does not exist, and the save has to report that as an error instead of
    // creating it.
    EXPECT_TRUE(saveSettingsFile(dir.filePath(QStringLiteral("none/K27.in4")), firstRunFile()));
}

TEST(SettingsFile, LoadingTellsMissingFromDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("K27.in4"));
    EXPECT_EQ(loadSettingsFile(path).status, SettingsLoad::Status::Missing);
    EXPECT_EQ(loadSettingsFile(QString()).status, SettingsLoad::Status::Missing);

    // The existence test stays silent for whatever cannot be opened as a file; a pipe must not block.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("K27.in4")));
    const SettingsLoad folder = loadSettingsFile(path);
    EXPECT_EQ(folder.status, SettingsLoad::Status::Missing);
    EXPECT_FALSE(folder.error);
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("K27.in4")));
    // Opening a pipe for reading normally waits until another process opens it for writing, so a
    // loader that opened the path before looking at its type would hang here. encodeName turns the
    // path into the local form that mkfifo needs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(loadSettingsFile(path).status, SettingsLoad::Status::Missing);
    ASSERT_TRUE(QFile::remove(path));

    ASSERT_FALSE(saveSettingsFile(path, changedFile()));
    const SettingsLoad read = loadSettingsFile(path);
    EXPECT_EQ(read.status, SettingsLoad::Status::Read);
    EXPECT_EQ(read.file, changedFile());

    QFile cut(path);
    // 300 is below 478, the size with every text empty, so the cut is sure to lose content. A file
    // that exists but ends early is Failed with its error set, not Missing.
    ASSERT_TRUE(cut.resize(300));
    const SettingsLoad damaged = loadSettingsFile(path);
    EXPECT_EQ(damaged.status, SettingsLoad::Status::Failed);
    EXPECT_EQ(damaged.error->code, settings_errors::kInputPastEnd);
}
