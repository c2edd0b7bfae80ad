/*
 * Ticket plug-ins are JSON documents, and these tests follow one from its bytes to the printed
 * text. parseTicketPlugin yields either a plug-in or a list of problems, and readTicketPluginFile
 * does the same from a path. Most refusals take the valid document of minimal(), alter one place
 * through setAt and look for part of the reason. The later tests use parsed templates to fill
 * texts and bar codes from TicketFields, and to find the widest contents a bar code may get.
 */
#include "core/plugin/TicketPlugin.h"
#include "core/plugin/TicketFields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace core::plugin;

namespace {

// The smallest plug-in: one bar code and one text, one company.
QJsonObject minimal()
{
    // These values depend on one another: CanTime 0 forbids {time} in the items, BarcodeCount
    // matches the single bar code, and CorpSwitch needs a company in the list.
    const QJsonObject info{
        {u"PrevWidth"_s, 200},  {u"PrevHeight"_s, 80},      {u"CanDate"_s, 1},       {u"CanTime"_s, 0},
        {u"CanRouteNo"_s, 1},   {u"CanStopName"_s, 1},      {u"CanBarcode"_s, 1},    {u"BarcodeCount"_s, 1},
        {u"MaxRouteNo"_s, 999}, {u"BarcodeRouteMode"_s, 0}, {u"StopRangeFrom"_s, 1}, {u"StopRangeTo"_s, 300},
        {u"CorpSwitch"_s, 1},
    };
    // The two items fill the 200 by 80 ticket exactly, so a width of 201 is already outside. The
    // bar code has 4 + 4 = 8 digits, an even number as ITF needs. Other tests address the items by
    // index.
    const QJsonArray items{
        QJsonObject{{u"type"_s, u"text"_s},
                    {u"x"_s, 0},
                    {u"y"_s, 0},
                    {u"width"_s, 200},
                    {u"height"_s, 40},
                    {u"text"_s, u"{ticket} {stop} {date}"_s},
                    {u"size"_s, 20}},
        QJsonObject{{u"type"_s, u"barcode"_s},
                    {u"x"_s, 0},
                    {u"y"_s, 40},
                    {u"width"_s, 200},
                    {u"height"_s, 40},
                    {u"symbology"_s, u"ITF"_s},
                    {u"data"_s, u"{routecode}{stopno:4}"_s}},
    };
    // PlgReserved is not given, and the acceptance test expects it to read as 0. Adding a key here
    // shifts the line numbers expected in the test of listed problems.
    return QJsonObject{
        {u"format"_s, u"K27-ticket-plugin"_s},
        {u"version"_s, 1},
        {u"info"_s, info},
        {u"comment"_s, u"注意\n二行目"_s},
        {u"companies"_s, QJsonArray{u"朝凪市営バス"_s}},
        {u"ticket"_s, QJsonObject{{u"items"_s, items}}},
    };
}

QByteArray bytesOf(const QJsonObject &o)
{
    // The output is indented and its keys are sorted by name, which the expected line and column
    // numbers rely on.
    return QJsonDocument(o).toJson();
}

// Edits at a path of keys / item indices, so each refusal case is one line.
void setAt(QJsonObject &root, std::initializer_list<QString> path, const QJsonValue &value);

// Nested JSON values are copies, so nothing can be changed in place. Each level takes its
// container, replaces one child with the result of the call below and returns the container, until
// the root is rebuilt.
QJsonValue setIn(QJsonValue node, const QString *key, const QString *end, const QJsonValue &value)
{
    // The path is used up, so the new value takes the place of this node.
    if (key == end)
        return value;
    bool isIndex = false;
    const int index = key->toInt(&isIndex);
    // A number in the path is an index only where the node is an array, and that index must
    // already exist. In an object it would be an ordinary key.
    if (node.isArray() && isIndex) {
        QJsonArray a = node.toArray();
        a[index] = setIn(a[index], key + 1, end, value);
        return a;
    }
    QJsonObject o = node.toObject();
    // An undefined value at the last key takes the key out. A key missing earlier in the path
    // becomes an empty object and is filled from there.
    if (key + 1 == end && value.isUndefined())
        o.remove(*key);
    else
        o[*key] = setIn(o.value(*key), key + 1, end, value);
    return o;
}

void setAt(QJsonObject &root, std::initializer_list<QString> path, const QJsonValue &value)
{
    root = setIn(root, path.begin(), path.end(), value).toObject();
}

// Undefined differs from JSON null, which would leave the key in place with a null value.
const QJsonValue kRemove = QJsonValue(QJsonValue::Undefined);

QString samples()
{
    return QStringLiteral(K27_SOURCE_DIR "/data/plugins/");
}

TEST(TicketPlugin, TheSamplesAndTheMinimalDocumentAreAccepted)
{
    for (const QString &name : {u"plain-ticket.4SP"_s, u"barcode-ticket.4SP"_s}) {
        const ParseResult r = readTicketPluginFile(samples() + name);
        EXPECT_TRUE(r.ok()) << name.toStdString() << ": " << r.error.toStdString();
    }
    const ParseResult r = parseTicketPlugin(bytesOf(minimal()));
    // An assertion, not an expectation, because the lines below dereference the plug-in.
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.plugin->info.PrevWidth, 200);
    EXPECT_EQ(r.plugin->info.StopRangeTo, 300);
    EXPECT_EQ(r.plugin->info.PlgReserved, 0);
    EXPECT_EQ(r.plugin->comment, u"注意\n二行目"_s);
    EXPECT_EQ(r.plugin->companies, QStringList{u"朝凪市営バス"_s});
    // The count must hold before the items are indexed.
    ASSERT_EQ(r.plugin->items.size(), 2u);
    // std::get throws if the first item is of another kind, so this also checks that items keep
    // their order and type.
    const auto &text = std::get<TextItem>(r.plugin->items[0]);
    EXPECT_EQ(text.rect, QRect(0, 0, 200, 40));
    EXPECT_EQ(text.font, u"IPAGothic"_s); // defaults
    EXPECT_EQ(text.weight, 400);
    EXPECT_EQ(r.plugin->background, 0xFFFFFFu);
}

TEST(TicketPlugin, AByteOrderMarkIsAccepted)
{
    // The mark is the three bytes EF BB BF ahead of the opening brace.
    EXPECT_TRUE(parseTicketPlugin(QByteArray(QByteArray("\xEF\xBB\xBF") + bytesOf(minimal()))).ok());
}

// The bytes come from a function, so each document is built when its case runs.
struct Refusal {
    const char *name;
    std::function<QByteArray()> bytes;
    const char *reason; // part of the reason given
};

QByteArray edited(std::initializer_list<QString> path, const QJsonValue &value)
{
    // Starts from a fresh minimal(), so the edit is the one difference from an accepted document.
    QJsonObject o = minimal();
    setAt(o, path, value);
    return bytesOf(o);
}

TEST(TicketPlugin, DocumentsThatAreNotPluginsAreRefused)
{
    const QString items = u"ticket"_s;
    // The first literal ends at its zero byte when it becomes a QByteArray, which leaves three
    // bytes that are still not JSON.
    const Refusal cases[] = {
        {"not JSON", [] { return QByteArray("MZ\x90\x00\x03"); }, "not JSON"},
        {"cut short", [] { return bytesOf(minimal()).chopped(2); }, "not JSON"},
        {"a JSON list", [] { return QByteArray("[1,2]"); }, "not a JSON object"},
        {"wrong tag", [] { return edited({u"format"_s}, u"K26-ticket-plugin"_s); }, "\"format\""},
        {"no tag", [] { return edited({u"format"_s}, kRemove); }, "missing \"format\""},
        {"unknown version", [] { return edited({u"version"_s}, 2); }, "unknown version 2"},
        {"version as text", [] { return edited({u"version"_s}, u"1"_s); }, "\"version\""},
        {"missing info field",
         [] {
             return edited({u"info"_s, u"StopRangeTo"_s}, kRemove);
         },
         "missing \"StopRangeTo\""},
        {"unknown info field",
         [] {
             return edited({u"info"_s, u"CanSing"_s}, 1);
         },
         "unknown key \"CanSing\""},
        {"negative size",
         [] {
             return edited({u"info"_s, u"PrevWidth"_s}, -220);
         },
         "\"PrevWidth\""},
        {"huge size",
         [] {
             return edited({u"info"_s, u"PrevHeight"_s}, 100000);
         },
         "\"PrevHeight\""},
        {"fractional number",
         [] {
             // JSON has a single number type, so whole numbers have to be checked for.
             return edited({u"info"_s, u"CanDate"_s}, 0.5);
         },
         "\"CanDate\""},
        {"flag 2",
         [] {
             return edited({u"info"_s, u"CanTime"_s}, 2);
         },
         "\"CanTime\""},
        {"stop range backwards",
         [] {
             // The range would run from 301 to 300, and the reason names its upper end.
             return edited({u"info"_s, u"StopRangeFrom"_s}, 301);
         },
         "\"StopRangeTo\""},
        {"route code of three digits",
         [] {
             // In the route mode used here the four-digit route code spends three digits on the
             // route and one on a flag, so 999 is the highest route.
             return edited({u"info"_s, u"MaxRouteNo"_s}, 1000);
         },
         "\"MaxRouteNo\""},
        {"bar codes counted wrong",
         [] {
             return edited({u"info"_s, u"BarcodeCount"_s}, 2);
         },
         "\"BarcodeCount\" says 2"},
        {"bar codes without CanBarcode",
         [] {
             // BarcodeCount still says 1, and it is this key the reason names.
             return edited({u"info"_s, u"CanBarcode"_s}, 0);
         },
         "\"BarcodeCount\""},
        {"company switch without companies", [] { return edited({u"companies"_s}, QJsonArray{}); },
         "CorpSwitch"},
        {"company not a text", [] { return edited({u"companies"_s}, QJsonArray{1}); }, "company name"},
        {"company too long", [] { return edited({u"companies"_s}, QJsonArray{QString(41, u'社')}); },
         "company name"},
        {"comment too long", [] { return edited({u"comment"_s}, QString(4001, u'あ')); },
         "\"comment\" is longer"},
        {"control character", [] { return edited({u"comment"_s}, u"a\u0007b"_s); }, "control characters"},
        {"no items",
         [&] {
             return edited({items, u"items"_s}, QJsonArray{});
         },
         "\"items\""},
        {"too many items",
         [&] {
             // The text item is repeated and the bar code left out, so BarcodeCount no longer
             // matches either; the case looks just for the reason about "items".
             const QJsonValue text =
                 minimal().value(u"ticket"_s).toObject().value(u"items"_s).toArray().at(0);
             QJsonArray many;
             for (int i = 0; i < 65; ++i)
                 many.append(text);
             return edited({items, u"items"_s}, many);
         },
         "\"items\""},
        {"unknown item type",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"type"_s}, u"script"_s);
         },
         "\"type\""},
        {"unknown item key",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"onDraw"_s}, u"x"_s);
         },
         "unknown key"},
        {"item outside the ticket",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"width"_s}, 201);
         },
         "\"width\""},
        {"negative place",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"x"_s}, -1);
         },
         "\"x\""},
        {"font too small",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"size"_s}, 2);
         },
         "\"size\""},
        {"bad colour",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"color"_s}, u"red"_s);
         },
         "colour"},
        {"unknown placeholder",
         [&] {
             return edited({items, u"items"_s, u"0"_s, u"text"_s}, u"{fare}"_s);
         },
         "unknown placeholder"},
        {"prints the time it says it does not",
         [&] {
             // The info part says CanTime 0, so a text may not ask for the time.
             return edited({items, u"items"_s, u"0"_s, u"text"_s}, u"{time}"_s);
         },
         "does not print"},
        {"odd ITF digits",
         [&] {
             // 4 + 3 = 7 digits; ITF encodes digits in pairs.
             return edited({items, u"items"_s, u"1"_s, u"data"_s}, u"{routecode}{stopno:3}"_s);
         },
         "even"},
        {"ITF with a name",
         [&] {
             // A stop name has no fixed number of characters, and need not consist of digits.
             return edited({items, u"items"_s, u"1"_s, u"data"_s}, u"{stop}"_s);
         },
         "fixed width"},
        {"unknown symbology",
         [&] {
             return edited({items, u"items"_s, u"1"_s, u"symbology"_s}, u"EAN13"_s);
         },
         "\"symbology\""},
        {"oversize", [] { return QByteArray(bytesOf(minimal()) + QByteArray(kMaxPluginFileBytes, ' ')); },
         "larger than"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult r = parseTicketPlugin(c.bytes());
        EXPECT_FALSE(r.ok());
        // Searches the whole error text, so a document may have further problems besides the one
        // named.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.reason))) << r.error.toStdString();
    }
}

TEST(TicketPlugin, EveryProblemIsListedWithWhereItIs)
{
    // Several faults at once: parsing has to go on after the first and report them all.
    QJsonObject o = minimal();
    // Quotes, brackets and a backslash inside a string must not be taken for structure when
    // positions are worked out. "comment" sorts before the other keys, so it lies ahead of every
    // part reported.
    setAt(o, {u"comment"_s}, u"a \"quoted\" }]{[ \\ b"_s); // read past on the way to the parts
    setAt(o, {u"info"_s, u"CanSing"_s}, 1);
    setAt(o, {u"ticket"_s, u"items"_s, u"0"_s, u"color"_s}, u"red"_s);
    setAt(o, {u"ticket"_s, u"items"_s, u"0"_s, u"exec"_s}, u"rm"_s);
    setAt(o, {u"ticket"_s, u"items"_s, u"1"_s, u"data"_s}, u"{routecode}{stopno:3}"_s);
    const ParseResult r = parseTicketPlugin(bytesOf(o));
    EXPECT_FALSE(r.ok());
    // Each problem of a part of the document is placed where that part begins.
    const QStringList expected{
        u"line 7, column 13: info: unknown key \"CanSing\""_s,
        u"line 25, column 13: item 1: \"color\" must be a colour \"#RRGGBB\""_s,
        u"line 25, column 13: item 1: unknown key \"exec\""_s,
        u"line 36, column 13: item 2: ITF carries an even number of digits"_s,
    };
    // The order of the problems is compared too, and one item may be listed more than once.
    EXPECT_EQ(r.problems, expected) << r.error.toStdString();
    EXPECT_EQ(r.error, expected.join(u'\n'));

    // The JSON reader knows where a document stops being JSON; lines and columns count from 1.
    const ParseResult cut = parseTicketPlugin("\xEF\xBB\xBF{\n  \"format\": \"K27-ticket-plugin\",\n  \"ver");
    EXPECT_TRUE(cut.error.startsWith(u"line 3, column "_s)) << cut.error.toStdString();
    // Columns count characters, as an editor shows them, not the bytes of UTF-8 (26 here).
    const ParseResult wide = parseTicketPlugin("{\"comment\": \"整理券\" 1}");
    EXPECT_TRUE(wide.error.startsWith(u"line 1, column 20:"_s)) << wide.error.toStdString();
}

TEST(TicketPlugin, ABoxOutlineMayTakeAtMostHalfItsSide)
{
    // Appends a box as the third item and parses the result. The changed array and object are
    // copies, so each has to be put back into its parent.
    const auto withBox = [](int width, int height, int lineWidth) {
        QJsonObject o = minimal();
        QJsonObject ticket = o.value(u"ticket"_s).toObject();
        QJsonArray items = ticket.value(u"items"_s).toArray();
        items.append(QJsonObject{{u"type"_s, u"box"_s},
                                 {u"x"_s, 0},
                                 {u"y"_s, 0},
                                 {u"width"_s, width},
                                 {u"height"_s, height},
                                 {u"lineWidth"_s, lineWidth}});
        ticket[u"items"_s] = items;
        o[u"ticket"_s] = ticket;
        return parseTicketPlugin(bytesOf(o));
    };
    EXPECT_TRUE(withBox(40, 8, 4).ok()); // the outline just meets in the middle
    EXPECT_TRUE(withBox(1, 1, 0).ok());  // no outline
    // Twice the outline is 8, more than the shorter side of 7, while the longer side of 40 would
    // have room. In the first box 8 / 2 = 4 is just allowed.
    const ParseResult thick = withBox(40, 7, 4);
    EXPECT_FALSE(thick.ok());
    // Compares the end of the message, which leaves the line and column in front of it open.
    EXPECT_TRUE(thick.error.endsWith(u": item 3: \"lineWidth\" 4 is more than half the box's side (7)"_s))
        << thick.error.toStdString();
}

TEST(TicketFields, WidestBarcodeContents)
{
    TicketPlugin plugin;
    plugin.info.MaxRouteNo = 999;
    plugin.info.StopRangeFrom = 5;
    plugin.info.StopRangeTo = 120;
    plugin.companies = {u"東山観光バス"_s, u"Kawa Bus Company"_s};
    struct Case {
        const char *data;
        std::vector<QString> widest;
    };
    // Digits are stood for by 9, one content for each length possible. Stops 5 to 120 have one to
    // three digits, so 999 appears although no such stop exists; with two lengths of month that
    // makes 3 * 2 = 6 mixes. The date appears in both of its notations.
    const Case cases[] = {
        {"{routecode}{stopno:4}", {u"99999999"_s}},
        {"T{ticket}", {u"T9"_s, u"T99"_s, u"T999"_s, u"T9999"_s, u"T99999"_s}},
        {"{stopno}-{month}", {u"9-9"_s, u"9-99"_s, u"99-9"_s, u"99-99"_s, u"999-9"_s, u"999-99"_s}},
        {"{date} {time}", {u"12-31-2026 23:59:59"_s, u"2026/12/31 23:59:59"_s}},
        {"{company}", {u"東山観光バス"_s}}, // 18 bytes in UTF-8 against 16
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        BarcodeItem barcode;
        // Dereferenced without a check, so the templates in the table must be valid.
        barcode.data = *parseTemplate(QString::fromUtf8(c.data));
        EXPECT_EQ(widestBarcodeContents(barcode, plugin), c.widest);
    }
    BarcodeItem name;
    name.data = *parseTemplate(u"{stop}"_s);
    // The template sets no limit to a stop name, so a name of the fixed design length stands in
    // for the widest.
    EXPECT_EQ(widestBarcodeContents(name, plugin),
              std::vector<QString>{QString(kDesignStopNameLength, u'停')});
    // Far too many mixes: each field at its longest only.
    BarcodeItem many;
    // Five fields of five lengths each would make 5^5 = 3125 mixes, past the 256 allowed below.
    // Taking the longest of each leaves 5 * 5 = 25 nines.
    many.data = *parseTemplate(u"{ticket}{ticket}{ticket}{ticket}{ticket}"_s);
    const std::vector<QString> contents = widestBarcodeContents(many, plugin);
    EXPECT_LE(contents.size(), 256u);
    EXPECT_EQ(contents.back(), QString(25, u'9'));
}

TEST(TicketPlugin, AnOversizeFileIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.4SP"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytesOf(minimal()));
    file.write(QByteArray(kMaxPluginFileBytes, ' ')); // still valid JSON, but too large
    // Closing writes out buffered data, so the reader finds the file at its full size.
    file.close();
    const ParseResult r = readTicketPluginFile(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.startsWith(u"larger than"_s));
    // A missing file and a directory both end in a result that is not ok.
    EXPECT_FALSE(readTicketPluginFile(dir.filePath(u"missing.4SP"_s)).ok());
    EXPECT_FALSE(readTicketPluginFile(dir.path()).ok());
}

TEST(TicketPlugin, Templates)
{
    struct Case {
        const char *text;
        bool ok;
        TicketTemplate parts;
    };
    // A part is a literal text, or a field with its width, where 0 means that none was given.
    // {routecode} gets its fixed 4 without asking. Widths 0 and 12 are refused, braces must pair
    // up, field names are case-sensitive, and an empty text is a valid template without parts.
    const Case cases[] = {
        {"", true, {}},
        {"整理券", true, {{u"整理券"_s, {}, 0}}},
        {"{ticket:3}番", true, {{{}, Field::TicketNo, 3}, {u"番"_s, {}, 0}}},
        {"{routecode}", true, {{{}, Field::RouteCode, 4}}},
        {"{stop}{company}", true, {{{}, Field::StopName, 0}, {{}, Field::Company, 0}}},
        {"{stop:2}", false, {}},      // names have no width
        {"{routecode:3}", false, {}}, // fixed width
        {"{ticket:0}", false, {}},
        {"{ticket:12}", false, {}},
        {"{ticket", false, {}},
        {"ticket}", false, {}},
        {"{}", false, {}},
        {"{Ticket}", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseTemplate(QString::fromUtf8(c.text));
        // Must match before going on, as the parsed parts are dereferenced next.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*parsed, c.parts);
        }
    }
}

TEST(TicketFields, Dates)
{
    // With hyphens the order is month, day, year; with slashes it is year, month, day. Mixing the
    // two is refused, as is a day the month does not have.
    EXPECT_EQ(readTicketDate(u"01-05-2026")->day, 5);
    EXPECT_EQ(readTicketDate(u"2026/12/09")->month, 12);
    EXPECT_EQ(readTicketDate(u"2026/12/09")->year, 2026);
    EXPECT_FALSE(readTicketDate(u"2026-12-09"));
    EXPECT_FALSE(readTicketDate(u"02-30-2026"));
    EXPECT_FALSE(readTicketDate(u""));
}

TEST(TicketFields, TextsAndBarcodesOfOneTicket)
{
    TicketPlugin plugin = *parseTicketPlugin(bytesOf(minimal())).plugin;
    plugin.companies = {u"甲"_s, u"乙"_s};
    auto barcode = [&](const char *data) {
        return BarcodeItem{{}, Symbology::Code128, *parseTemplate(QString::fromUtf8(data)), 0};
    };
    // After the three texts come route 12, ticket 5, stop 7 and company -1, which selects the
    // first company.
    const TicketFields base{u"市役所前"_s, u"01-05-2026"_s, u"08:15:42"_s, 12, 5, 7, -1};

    struct Case {
        const char *name;
        std::function<void(TicketFields &, TicketPlugin &)> change;
        const char *data;
        std::optional<QString> expected;
    };
    // Route 12 with stop 7 gives 012, flag 0 and 0007; in serial mode the route fills all four
    // digits as 0012. A bar code gives no value rather than a wrong one: a number is not cut to
    // its width, and route and stop must lie in their ranges. A range matters just when its field
    // is used.
    const Case cases[] = {
        {"route code: route and outbound flag", {}, "{routecode}{stopno:4}", u"01200007"_s},
        {"route code: serial", [](TicketFields &, TicketPlugin &p) { p.info.BarcodeRouteMode = 1; },
         "{routecode}", u"0012"_s},
        {"date parts of the fixed date", [](TicketFields &f, TicketPlugin &) { f.date = u"2026/12/09"_s; },
         "{year}{month:2}{day:2}", u"20261209"_s},
        {"no route", [](TicketFields &f, TicketPlugin &) { f.routeNo = 0; }, "{route:3}", std::nullopt},
        {"route above MaxRouteNo", [](TicketFields &f, TicketPlugin &) { f.routeNo = 1000; }, "{routecode}",
         std::nullopt},
        {"stop before the range", [](TicketFields &, TicketPlugin &p) { p.info.StopRangeFrom = 8; },
         "{stopno:3}", std::nullopt},
        {"stop after the range", [](TicketFields &f, TicketPlugin &) { f.stop = 301; }, "{stopno:3}",
         std::nullopt},
        {"the stop range does not matter without the stop",
         [](TicketFields &f, TicketPlugin &) { f.stop = 301; }, "{ticket:2}", u"05"_s},
        {"number wider than its width", [](TicketFields &f, TicketPlugin &) { f.ticketNo = 123; },
         "{ticket:2}", std::nullopt},
        {"negative ticket number", [](TicketFields &f, TicketPlugin &) { f.ticketNo = -1; }, "{ticket:2}",
         std::nullopt},
        {"unreadable date", [](TicketFields &f, TicketPlugin &) { f.date = u"明日"_s; }, "{day:2}",
         std::nullopt},
        {"time in Code128", {}, "T{time}", u"T08:15:42"_s},
        {"non-ASCII in Code128", [](TicketFields &f, TicketPlugin &) { f.date = u"１月"_s; }, "{date}",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, so that a change made for one case does not carry over to the next.
        TicketFields fields = base;
        TicketPlugin p = plugin;
        // Cases without a change hold an empty std::function, and calling that would throw.
        if (c.change)
            c.change(fields, p);
        EXPECT_EQ(expandBarcode(barcode(c.data), fields, p), c.expected);
    }

    const auto text = *parseTemplate(u"{ticket:2}番 {stop} {company} {route}系統 {month}/{day} {ticket:1}"_s);
    EXPECT_EQ(expandText(text, base, plugin), u"05番 市役所前 甲 12系統 1/5 5"_s);
    TicketFields other = base;
    other.company = 1;
    other.ticketNo = -7;
    other.date = u"?"_s;
    // Printed text is more lenient than a bar code: an unreadable date leaves month and day empty
    // around the slash, and -7 is printed as -07 at width 2, with the sign outside the width.
    EXPECT_EQ(expandText(text, other, plugin), u"-07番 市役所前 乙 12系統 / -7"_s);
    plugin.companies.clear();
    // Without companies, both the default -1 and an index past the end give an empty name.
    EXPECT_EQ(companyName(plugin, -1), QString());
    EXPECT_EQ(companyName(plugin, 0), QString());
}

} // namespace
