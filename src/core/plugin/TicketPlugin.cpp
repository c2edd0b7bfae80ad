/*
 * Turns the JSON text of a ticket plug-in into a TicketPlugin, or into a list of problems with
 * their places. The format tag and version are checked first, then the information and the
 * companies, and last the items, whose checks build on both. All Reader objects append to one
 * shared problem list, and a plug-in is returned only when that list is empty. As the JSON reader
 * keeps no positions, PlaceScanner walks the same bytes again, and placed() matches its positions
 * to the problems by the words each problem starts with.
 */
#include "core/plugin/TicketPlugin.h"

#include "core/plugin/TicketFields.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace core::plugin {

namespace {

// The numeric flag decides two things: parseTemplate() accepts a width only after a numeric
// placeholder, and checkBarcodeData() lets only numeric ones into ITF and Codabar.
struct PlaceholderName {
    QStringView name;
    Field field;
    bool numeric;
};

constexpr PlaceholderName kPlaceholders[] = {
    {u"ticket", Field::TicketNo, true},  {u"stop", Field::StopName, false},
    {u"stopno", Field::StopNo, true},    {u"date", Field::Date, false},
    {u"year", Field::Year, true},        {u"month", Field::Month, true},
    {u"day", Field::Day, true},          {u"time", Field::Time, false},
    {u"route", Field::RouteNo, true},    {u"routecode", Field::RouteCode, true},
    {u"company", Field::Company, false},
};

QString placeholderName(Field field)
{
    for (const auto &p : kPlaceholders)
        if (p.field == field)
            return p.name.toString();
    return {};
}

bool isNumeric(Field field)
{
    for (const auto &p : kPlaceholders)
        if (p.field == field)
            return p.numeric;
    return false;
}

// A text the user can read on one line: no control characters (the notes may break lines).
bool printable(QStringView text, bool multiLine)
{
    // Format characters, such as zero-width marks, are refused because they change a line without
    // being seen. The replacement character is refused because it marks text lost in decoding.
    for (QChar c : text) {
        if (multiLine && (c == u'\n' || c == u'\r' || c == u'\t'))
            continue;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

// Reads one JSON object field by field. Every problem is noted, so an author sees them all at once;
// a value that is wrong reads as its fallback, and checks that build on other values look at
// failed() first so that one mistake is not reported again in another form.
class Reader {
public:
    Reader(const QJsonObject &object, QString where, QStringList &problems)
        : m_object(object), m_where(std::move(where)), m_problems(problems), m_start(problems.size())
    {
    }

    // The list is shared, so this counts every problem added since this reader was built,
    // including those of readers built after it. Problems that were there before do not count.
    bool failed() const { return m_problems.size() > m_start; }

    void fail(const QString &why) { m_problems << m_where + u": "_s + why; }

    bool has(const QString &key) const { return m_object.contains(key); }

    QJsonValue take(const QString &key, bool required)
    {
        // The key counts as known even when its value is missing or wrong, so noOtherKeys() does
        // not report it a second time.
        m_known.insert(key);
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() && required)
            fail(u"missing \""_s + key + u'"');
        return value;
    }

    int integer(const QString &key, int min, int max)
    {
        // A wrong value reads as the minimum, which keeps ranges that later fields derive from it
        // valid.
        return integerValue(key, take(key, true), min, max, min);
    }

    int integer(const QString &key, int min, int max, int fallback)
    {
        const QJsonValue value = take(key, false);
        return value.isUndefined() ? fallback : integerValue(key, value, min, max, fallback);
    }

    QString text(const QString &key, int maxLength, bool multiLine = false)
    {
        return textValue(key, take(key, true), maxLength, multiLine);
    }

    QString text(const QString &key, int maxLength, const QString &fallback)
    {
        const QJsonValue value = take(key, false);
        // Only an absent key gives the fallback. A wrong value gives an empty text, and its noted
        // problem refuses the plug-in.
        return value.isUndefined() ? fallback : textValue(key, value, maxLength, false);
    }

    bool boolean(const QString &key, bool fallback)
    {
        const QJsonValue value = take(key, false);
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(u"\""_s + key + u"\" must be true or false"_s);
        return value.toBool(fallback);
    }

    // Every failing path returns the fallback, so a caller that passes a colour may dereference
    // the result without a check. Passing nullopt keeps "no colour given" apart from black.
    std::optional<Rgb> colour(const QString &key, std::optional<Rgb> fallback)
    {
        const QJsonValue value = take(key, false);
        if (value.isUndefined())
            return fallback;
        const QString s = value.toString();
        bool ok = value.isString() && s.size() == 7 && s.startsWith(u'#');
        Rgb rgb = 0;
        // Digits are converted one at a time, so a sign, a blank or a 0x prefix among the six
        // places is refused. For "#FF8000" the value grows from 0xF to 0xFF, 0xFF8 and so on up to
        // 0xFF8000; the first bad digit clears ok and ends the loop.
        for (qsizetype i = 1; ok && i < s.size(); ++i) {
            const int digit = QStringView(s).mid(i, 1).toInt(&ok, 16);
            rgb = rgb << 4 | Rgb(digit);
        }
        if (!ok) {
            fail(u"\""_s + key + u"\" must be a colour \"#RRGGBB\""_s);
            return fallback;
        }
        return rgb;
    }

    template <typename E, std::size_t N>
    E choice(const QString &key, const std::pair<QStringView, E> (&names)[N], std::optional<E> fallback)
    {
        // Without a fallback the key is required. A missing or wrong value then yields the first
        // name's value, which only serves to let the reading go on, as the problem is already
        // noted.
        const QJsonValue value = take(key, !fallback.has_value());
        if (value.isUndefined())
            return fallback.value_or(names[0].second);
        for (const auto &[name, e] : names)
            if (value.isString() && value.toString() == name)
                return e;
        QStringList allowed;
        for (const auto &n : names)
            allowed << n.first.toString();
        fail(u"\""_s + key + u"\" must be one of "_s + allowed.join(u", "_s));
        return names[0].second;
    }

    // Unknown keys are refused: a misspelt key would otherwise be silently ignored.
    void noOtherKeys()
    {
        // Call this after every other key has been taken: whatever take() has not seen by now is
        // reported as unknown.
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!m_known.contains(it.key()))
                fail(u"unknown key \""_s + it.key() + u'"');
    }

private:
    int integerValue(const QString &key, const QJsonValue &value, int min, int max, int fallback)
    {
        // take() has already noted a missing required key, so no second message is added here.
        if (value.isUndefined())
            return fallback;
        const double d = value.toDouble();
        if (!value.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < min || d > max) {
            fail(u"\""_s + key + u"\" must be a whole number from "_s + QString::number(min) + u" to "_s +
                 QString::number(max));
            return fallback;
        }
        return int(d);
    }

    QString textValue(const QString &key, const QJsonValue &value, int maxLength, bool multiLine)
    {
        if (value.isUndefined())
            return {};
        if (!value.isString()) {
            fail(u"\""_s + key + u"\" must be a text"_s);
            return {};
        }
        const QString s = value.toString();
        // The length is counted in UTF-16 units, so a character outside the basic plane counts as
        // two.
        if (s.size() > maxLength) {
            fail(u"\""_s + key + u"\" is longer than "_s + QString::number(maxLength) + u" characters"_s);
            return {};
        }
        if (!printable(s, multiLine)) {
            fail(u"\""_s + key + u"\" holds control characters"_s);
            return {};
        }
        return s;
    }

    // Held by reference: the object must outlive the reader, so callers keep it in a named
    // variable.
    const QJsonObject &m_object;
    QString m_where;
    QStringList &m_problems;
    // The list's length when this reader was built; failed() compares against it.
    qsizetype m_start;
    QSet<QString> m_known;
};

const std::pair<QStringView, HAlign> kHAligns[] = {
    {u"left", HAlign::Left}, {u"center", HAlign::Center}, {u"right", HAlign::Right}};
const std::pair<QStringView, VAlign> kVAligns[] = {
    {u"top", VAlign::Top}, {u"middle", VAlign::Middle}, {u"bottom", VAlign::Bottom}};
// Serves both ways: choice() reads names from the file with it, and symbologyName() finds the name
// for a message.
const std::pair<QStringView, Symbology> kSymbologies[] = {{u"ITF", Symbology::ITF},
                                                          {u"Codabar", Symbology::Codabar},
                                                          {u"Code128", Symbology::Code128},
                                                          {u"QRCode", Symbology::QRCode}};

// `sized` tells whether the ticket's size could be read: the items are placed within it.
PlgInfo readInfo(Reader &r, bool &sized)
{
    using namespace limits;
    PlgInfo info;
    // Width and height are read before anything else so that `sized` reflects these two alone. A
    // mistake in a later field still lets the items be checked.
    info.PrevWidth = r.integer(u"PrevWidth"_s, kMinTicketSide, kMaxTicketWidth);
    info.PrevHeight = r.integer(u"PrevHeight"_s, kMinTicketSide, kMaxTicketHeight);
    sized = !r.failed();
    info.CanDate = r.integer(u"CanDate"_s, 0, 1);
    info.CanTime = r.integer(u"CanTime"_s, 0, 1);
    info.CanRouteNo = r.integer(u"CanRouteNo"_s, 0, 1);
    info.CanStopName = r.integer(u"CanStopName"_s, 0, 1);
    info.CanBarcode = r.integer(u"CanBarcode"_s, 0, 1);
    info.BarcodeCount = r.integer(u"BarcodeCount"_s, 0, kMaxBarcodes);
    // Must be read before MaxRouteNo, whose upper bound depends on it. A wrong or missing mode
    // reads as 0 and gives the bound 999.
    info.BarcodeRouteMode = r.integer(u"BarcodeRouteMode"_s, 0, 1);
    // The bar code carries the route in four digits (serial) or three digits and the return flag.
    info.MaxRouteNo = r.integer(u"MaxRouteNo"_s, 1, info.BarcodeRouteMode == 1 ? 9999 : 999);
    info.StopRangeFrom = r.integer(u"StopRangeFrom"_s, 1, kMaxStop);
    // The lower bound is the start of the range, so the range cannot be reversed. A wrong start
    // reads as 1 and leaves the full range open here.
    info.StopRangeTo = r.integer(u"StopRangeTo"_s, info.StopRangeFrom, kMaxStop);
    info.CorpSwitch = r.integer(u"CorpSwitch"_s, 0, 1);
    // PlgReserved is not among the keys taken above, so a file that gives it is refused.
    r.noOtherKeys();
    // These two checks tie the count to the ability. Whether the count matches the ticket's items
    // is checked at the end of parseTicketPlugin().
    if (info.CanBarcode == 1 && info.BarcodeCount < 1)
        r.fail(u"\"BarcodeCount\" must be at least 1 when \"CanBarcode\" is 1"_s);
    if (info.CanBarcode == 0 && info.BarcodeCount != 0)
        r.fail(u"\"BarcodeCount\" must be 0 when \"CanBarcode\" is 0"_s);
    return info;
}

QRect readRect(Reader &r, const PlgInfo &info)
{
    // The corner is read first because it limits the size. On a ticket 400 wide, x = 300 allows a
    // width of 1 to 100. As x is at most 399, at least one pixel is always left, so the range is
    // never empty.
    const int x = r.integer(u"x"_s, 0, info.PrevWidth - 1);
    const int y = r.integer(u"y"_s, 0, info.PrevHeight - 1);
    const int w = r.integer(u"width"_s, 1, info.PrevWidth - x);
    const int h = r.integer(u"height"_s, 1, info.PrevHeight - y);
    return QRect(x, y, w, h);
}

TicketTemplate readTemplate(Reader &r, const QString &key)
{
    const QString written = r.text(key, limits::kMaxTemplateLength);
    // Any problem noted earlier in the same item also skips the parsing. The empty template
    // returned then has no parts, so checkAbilities() adds no message to it.
    if (r.failed())
        return {};
    QString why;
    auto parsed = parseTemplate(written, &why);
    if (!parsed) {
        r.fail(u"\""_s + key + u"\": "_s + why);
        return {};
    }
    return *std::move(parsed);
}

// A text may only print what the information says the plug-in prints.
void checkAbilities(Reader &r, const TicketTemplate &text, const PlgInfo &info)
{
    for (const TemplatePart &part : text) {
        if (!part.field)
            continue;
        const Field f = *part.field;
        const bool date = f == Field::Date || f == Field::Year || f == Field::Month || f == Field::Day;
        const bool route = f == Field::RouteNo || f == Field::RouteCode;
        // Date, year, month and day all hang on CanDate, and both route forms on CanRouteNo. The
        // last branch also takes in the fields without a flag, but for these the value below is 1
        // and the flag's name goes unused.
        const QStringView flag = date               ? u"CanDate"
                                 : f == Field::Time ? u"CanTime"
                                 : route            ? u"CanRouteNo"
                                                    : u"CanStopName";
        // The ticket number, the stop number and the company have no ability flag, so they count
        // as permitted.
        const int value = date                   ? info.CanDate
                          : f == Field::Time     ? info.CanTime
                          : route                ? info.CanRouteNo
                          : f == Field::StopName ? info.CanStopName
                                                 : 1;
        // Returning here limits each text to one message, about its first field that is not
        // permitted.
        if (value != 1)
            return r.fail(u"the text prints {"_s + placeholderName(f) + u"}, but \""_s + flag.toString() +
                          u"\" is not 1: the plug-in's information says it does not print it"_s);
    }
}

// What each symbology can carry; checked on the template so that a bad plug-in is refused when
// chosen, not when a ticket is drawn.
void checkBarcodeData(Reader &r, const BarcodeItem &barcode)
{
    const bool linearDigits = barcode.symbology == Symbology::ITF || barcode.symbology == Symbology::Codabar;
    // Counts the characters the template yields. This is exact for ITF and Codabar, where each
    // field must have a width. For the other two, a field without a width adds 0, and the sum is
    // not used.
    int length = 0;
    for (const TemplatePart &part : barcode.data) {
        if (part.field) {
            const bool numeric = isNumeric(*part.field);
            // The length has to be known from the template alone for the checks below. {routecode}
            // passes without a written width because parseTemplate() gives it 4.
            if (linearDigits && (!numeric || part.width == 0))
                return r.fail(u"ITF and Codabar carry only numbers of a fixed width ({name:N})"_s);
            if (barcode.symbology == Symbology::Code128 &&
                (*part.field == Field::StopName || *part.field == Field::Company))
                return r.fail(u"Code128 cannot carry the stop or company name"_s);
            length += part.width;
            continue;
        }
        length += int(part.literal.size());
        for (QChar c : part.literal) {
            // isDigit() is also true for digits of other scripts, such as full-width ones, hence
            // the limit to ASCII for ITF. Codabar's list leaves out A to D, its start and stop
            // characters. A QR code takes any literal.
            const bool ok = barcode.symbology == Symbology::ITF ? c.isDigit() && c.unicode() < 128
                            : barcode.symbology == Symbology::Codabar
                                ? QStringView(u"0123456789-$:/.+").contains(c)
                            : barcode.symbology == Symbology::Code128 ? c.unicode() >= 32 && c.unicode() < 127
                                                                      : true;
            if (!ok)
                return r.fail(u"the bar code's \"data\" holds a character its symbology cannot carry"_s);
        }
    }
    if (barcode.data.empty())
        return r.fail(u"the bar code's \"data\" is empty"_s);
    if (linearDigits && length > limits::kMaxLinearBarcodeLength)
        return r.fail(u"the bar code's \"data\" is too long"_s);
    // ITF encodes digits in pairs. {route:3}{stopno:3} gives 6 and passes; {route:3}{ticket:2}
    // gives 5 and is refused.
    if (barcode.symbology == Symbology::ITF && length % 2 != 0)
        return r.fail(u"ITF carries an even number of digits"_s);
}

// A bar code must fit its box for every ticket it can carry.
void checkBarcodeFit(Reader &r, const BarcodeItem &barcode, const TicketPlugin &plugin,
                     const BarcodeMeasure &measure)
{
    const QString what = u"the "_s + symbologyName(barcode.symbology) + u" bar code"_s;
    // Starts as an invalid size of −1 × −1, so the first content measured always becomes the
    // widest one.
    QSize needed;
    QString widest;
    for (const QString &content : widestBarcodeContents(barcode, plugin)) {
        const std::optional<QSize> modules = measure(barcode.symbology, content);
        // No size, or an empty one, means the content cannot be encoded, whatever the box
        // measures.
        if (!modules || modules->isEmpty())
            return r.fail(what + u" cannot encode \""_s + content + u'"');
        // The measure is in modules, and each module takes at least kMinModulePixels. If that were
        // 2, a code 50 modules wide would need 100 pixels.
        const QSize size = *modules * limits::kMinModulePixels;
        if (size.width() > needed.width() || size.height() > needed.height())
            widest = content;
        // Width and height grow separately, so the size needed may combine two contents. The
        // message names the last content that enlarged either one.
        needed = needed.expandedTo(size);
    }
    if (needed.width() > barcode.rect.width() || needed.height() > barcode.rect.height())
        r.fail(what + u" needs "_s + QString::number(needed.width()) + u" × "_s +
               QString::number(needed.height()) + u" pixels for its widest value \""_s + widest +
               u"\", but its box is "_s + QString::number(barcode.rect.width()) + u" × "_s +
               QString::number(barcode.rect.height()));
}

// `plugin` holds what has been read before the items: the information and the companies.
std::optional<TicketItem> readItem(const QJsonValue &value, const QString &where, const TicketPlugin &plugin,
                                   const BarcodeMeasure &measure, QStringList &problems)
{
    const PlgInfo &info = plugin.info;
    if (!value.isObject()) {
        problems << where + u": an item must be an object"_s;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Reader r(object, where, problems);
    const QString type = r.text(u"type"_s, 16);
    TicketItem item;
    if (type == u"text") {
        TextItem t;
        // Needs a ticket size that was read correctly, which is why parseTicketPlugin() does not
        // reach the items without one.
        t.rect = readRect(r, info);
        t.text = readTemplate(r, u"text"_s);
        checkAbilities(r, t.text, info);
        t.font = r.text(u"font"_s, limits::kMaxFontFamilyLength, u"IPAGothic"_s);
        if (t.font.trimmed().isEmpty())
            r.fail(u"\"font\" is empty"_s);
        t.size = r.integer(u"size"_s, limits::kMinFontSize, limits::kMaxFontSize);
        t.weight = r.integer(u"weight"_s, 100, 900, 400);
        t.align = r.choice(u"align"_s, kHAligns, std::optional(HAlign::Left));
        t.valign = r.choice(u"valign"_s, kVAligns, std::optional(VAlign::Middle));
        t.color = *r.colour(u"color"_s, Rgb(0));
        t.shrink = r.boolean(u"shrink"_s, true);
        item = t;
    } else if (type == u"line") {
        LineItem l;
        // An end point may lie on the far edge, at PrevWidth or PrevHeight itself, whereas a
        // rectangle's corner must stay one pixel short of it.
        const int x1 = r.integer(u"x1"_s, 0, info.PrevWidth), y1 = r.integer(u"y1"_s, 0, info.PrevHeight);
        const int x2 = r.integer(u"x2"_s, 0, info.PrevWidth), y2 = r.integer(u"y2"_s, 0, info.PrevHeight);
        l.line = QLine(x1, y1, x2, y2);
        l.width = r.integer(u"width"_s, 1, limits::kMaxLineWidth, 1);
        l.color = *r.colour(u"color"_s, Rgb(0));
        l.dashed = r.boolean(u"dashed"_s, false);
        item = l;
    } else if (type == u"box") {
        BoxItem b;
        b.rect = readRect(r, info);
        b.lineWidth = r.integer(u"lineWidth"_s, 0, limits::kMaxLineWidth, 1);
        b.color = *r.colour(u"color"_s, Rgb(0));
        // An absent fill stays nullopt, which is different from a black one.
        b.fill = r.colour(u"fill"_s, std::nullopt);
        b.radius = r.integer(u"radius"_s, 0, limits::kMaxRadius, 0);
        // The outline lies inside the box; a thicker one would have to paint beyond it.
        const int side = std::min(b.rect.width(), b.rect.height());
        // With a side of 5, a line width of 2 takes up 4 and passes, while 3 would take up 6.
        // After an earlier problem the side may be only a fallback of 1 pixel, so the check is
        // left out then.
        if (!r.failed() && 2 * b.lineWidth > side)
            r.fail(u"\"lineWidth\" "_s + QString::number(b.lineWidth) +
                   u" is more than half the box's side ("_s + QString::number(side) + u")"_s);
        item = b;
    } else if (type == u"barcode") {
        BarcodeItem b;
        b.rect = readRect(r, info);
        // No fallback is passed, so a bar code must name its symbology.
        b.symbology = r.choice(u"symbology"_s, kSymbologies, std::optional<Symbology>());
        b.data = readTemplate(r, u"data"_s);
        b.color = *r.colour(u"color"_s, Rgb(0));
        // The data is checked before the fit, as measuring only makes sense for content the
        // symbology can carry. Without a measure function the fit is not checked at all.
        if (!r.failed())
            checkBarcodeData(r, b);
        if (!r.failed() && measure)
            checkBarcodeFit(r, b, plugin, measure);
        item = b;
    } else if (!r.failed()) {
        r.fail(u"\"type\" must be text, line, box or barcode"_s);
    }
    r.noOtherKeys();
    // An item with any problem is dropped as a whole, so no fallback value reaches the plug-in.
    if (r.failed())
        return std::nullopt;
    return item;
}

QByteArrayView withoutBom(QByteArrayView bytes)
{
    // The JSON reader, the scanner and placeOf() all work on this shortened view, so their offsets
    // agree.
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

ParseResult refuse(QStringList problems)
{
    return ParseResult{std::nullopt, problems.join(u'\n'), problems};
}

// "line L, column C" of a byte offset into the document, counting characters as an editor does.
QString placeOf(QByteArrayView json, qsizetype offset)
{
    // An offset may point past the end, for instance where the document breaks off, and first()
    // requires one within it.
    offset = std::clamp<qsizetype>(offset, 0, json.size());
    const QByteArrayView before = json.first(offset);
    // On the first line no line break is found, and −1 + 1 gives the start of the document.
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = QString::fromUtf8(before.sliced(lineStart)).size() + 1;
    return u"line "_s + QString::number(line) + u", column "_s + QString::number(column);
}

// Where the parts of a document that the JSON reader accepted begin: the information, the ticket
// and each of its items. The reader itself keeps no positions.
struct Places {
    // −1 means that the part was not found; placed() then leaves the problem without a place.
    qsizetype info = -1, ticket = -1;
    std::vector<qsizetype> items;
    // Keys an object gives more than once, where the later one starts; the JSON reader keeps only
    // the last and says nothing.
    std::vector<std::pair<QByteArrayView, qsizetype>> repeatedKeys;
};

// A cursor, m_at, moves over text that the JSON reader has already accepted, so the syntax is not
// checked again. Each method starts at a value and leaves the cursor just behind it. A callback
// must consume exactly one value in the same way, or all later positions would be wrong.
class PlaceScanner {
public:
    explicit PlaceScanner(QByteArrayView json) : m_json(json) {}

    Places scan()
    {
        Places places;
        object([&](QByteArrayView key) {
            // object() has already moved the cursor to the key's value, so m_at is where that part
            // begins. With a repeated key the later place replaces the earlier one, matching the
            // value the JSON reader keeps.
            if (key == "info")
                places.info = m_at;
            if (key != "ticket")
                return value();
            places.ticket = m_at;
            // A ticket that is not an object has no items to find and is just skipped over.
            if (peek() != '{')
                return value();
            object([&](QByteArrayView ticketKey) {
                if (ticketKey != "items" || peek() != '[')
                    return value();
                // Drops the positions of an earlier "items" list, because only the last one is
                // kept by the JSON reader.
                places.items.clear();
                array([&] {
                    places.items.push_back(m_at);
                    value();
                });
            });
        });
        places.repeatedKeys = std::move(m_repeatedKeys);
        return places;
    }

private:
    char peek()
    {
        // Skips blanks but does not consume the character it returns. At the end it returns '\0',
        // which matches none of the characters the callers look for.
        while (m_at < m_json.size() && QByteArrayView(" \t\r\n").contains(m_json[m_at]))
            ++m_at;
        return m_at < m_json.size() ? m_json[m_at] : '\0';
    }

    QByteArrayView string()
    {
        const qsizetype start = ++m_at;
        // A backslash is skipped together with the character after it, so an escaped quote does
        // not end the string. This can carry the cursor past the end, hence the std::min below.
        while (m_at < m_json.size() && m_json[m_at] != '"')
            m_at += m_json[m_at] == '\\' ? 2 : 1;
        // The bytes are returned as written, with escapes left undecoded.
        const QByteArrayView text = m_json.sliced(start, std::min(m_at, m_json.size()) - start);
        ++m_at;
        return text;
    }

    template <typename OnMember> void object(OnMember onMember)
    {
        if (peek() != '{')
            return value();
        ++m_at;
        QSet<QByteArrayView> keys;
        while (peek() == '"') {
            const qsizetype keyAt = m_at;
            const QByteArrayView key = string();
            if (keys.contains(key))
                m_repeatedKeys.emplace_back(key, keyAt);
            keys.insert(key);
            if (peek() == ':')
                ++m_at;
            // Called only to skip the blanks after the colon, so that onMember() finds the cursor
            // on the value's first byte.
            peek();
            onMember(key);
            if (peek() == ',')
                ++m_at;
        }
        if (peek() == '}')
            ++m_at;
    }

    template <typename OnElement> void array(OnElement onElement)
    {
        // The caller has seen the "[" already; this steps over it without a check.
        ++m_at;
        while (peek() != ']' && m_at < m_json.size()) {
            const qsizetype before = m_at;
            onElement();
            if (peek() == ',')
                ++m_at;
            else if (m_at == before)
                break; // not JSON after all: give up rather than loop
        }
        ++m_at;
    }

    void value()
    {
        switch (peek()) {
        case '"':
            string();
            return;
        case '{':
            // Nested objects go through object() as well, so repeated keys are found at every
            // depth, not only in the parts whose places are noted.
            return object([this](QByteArrayView) { value(); });
        case '[':
            return array([this] { value(); });
        default:
            // Numbers, true, false and null have no closing mark, so they run up to the next
            // separator, closing bracket or blank.
            while (m_at < m_json.size() && !QByteArrayView(",]} \t\r\n").contains(m_json[m_at]))
                ++m_at;
        }
    }

    QByteArrayView m_json;
    qsizetype m_at = 0;
    std::vector<std::pair<QByteArrayView, qsizetype>> m_repeatedKeys;
};

// The problems, each about an item, the ticket or the information preceded by where that part begins.
QStringList placed(const QStringList &problems, QByteArrayView json)
{
    const Places places = PlaceScanner(json).scan();
    QStringList out;
    for (const QString &problem : problems) {
        qsizetype at = -1;
        // Relies on the prefix Reader puts before each problem, so the names given to the readers
        // must stay in step with these tests.
        if (problem.startsWith(u"item "_s)) {
            // For "item 12: …" the colon is at 7, so the two characters from 5 on are taken and
            // give 12.
            const int n = QStringView(problem).sliced(5, problem.indexOf(u':') - 5).toInt();
            if (n >= 1 && std::size_t(n) <= places.items.size())
                at = places.items[std::size_t(n - 1)];
        } else if (problem.startsWith(u"info: "_s)) {
            at = places.info;
        } else if (problem.startsWith(u"ticket: "_s) || problem.startsWith(u"the ticket "_s)) {
            at = places.ticket;
        }
        // Problems about repeated keys match no prefix and pass unchanged; they already begin with
        // their place.
        out << (at >= 0 ? placeOf(json, at) + u": "_s + problem : problem);
    }
    return out;
}

} // namespace

QString symbologyName(Symbology symbology)
{
    for (const auto &[name, s] : kSymbologies)
        if (s == symbology)
            return name.toString();
    return {};
}

std::optional<TicketTemplate> parseTemplate(QStringView text, QString *error)
{
    auto bad = [&](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    TicketTemplate parts;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Placeholders are jumped over as a whole, so a "}" met here has no partner. There is no
        // escape for braces, so a literal cannot contain one.
        if (c == u'}')
            return bad(u"a \"}\" without its \"{\""_s);
        if (c != u'{') {
            literal += c;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0)
            return bad(u"a \"{\" without its \"}\""_s);
        // For "{route:3}" this is "route:3": the colon at 5 splits it into the name "route" and
        // the width 3.
        const QStringView inside = text.sliced(i + 1, close - i - 1);
        const QString placeholder = u'{' + inside.toString() + u'}';
        const qsizetype colon = inside.indexOf(u':');
        const QStringView name = colon < 0 ? inside : inside.first(colon);
        const PlaceholderName *found = nullptr;
        for (const auto &p : kPlaceholders)
            if (p.name == name)
                found = &p;
        if (!found)
            return bad(u"unknown placeholder "_s + placeholder);
        // The route code always has four digits: a serial route number, or three digits and the flag.
        TemplatePart part{{}, found->field, found->field == Field::RouteCode ? 4 : 0};
        if (colon >= 0 && found->field == Field::RouteCode)
            return bad(u"{routecode} has a fixed width of 4"_s);
        if (colon >= 0) {
            const QStringView digits = inside.sliced(colon + 1);
            // Exactly one digit from 1 to 9 is accepted, so {ticket:}, {ticket:0} and {ticket:12}
            // are all refused. Without a colon the width stays 0, meaning no fixed width.
            bool ok = digits.size() == 1 && digits[0] >= u'1' && digits[0] <= u'9';
            part.width = ok ? digits.toInt() : 0;
            if (!found->numeric || !ok || part.width > limits::kMaxFieldWidth)
                return bad(u"a width (1 to "_s + QString::number(limits::kMaxFieldWidth) +
                           u") only follows a number placeholder: "_s + placeholder);
        }
        // The literal collected so far goes in before the placeholder, which keeps the written
        // order: "No.{ticket:2}" gives the literal "No." and then the ticket number with width 2.
        // The exchange also empties it for the next stretch of text.
        if (!literal.isEmpty())
            parts.push_back(TemplatePart{std::exchange(literal, {}), std::nullopt, 0});
        parts.push_back(part);
        // Moves to the closing brace; the loop's own step then goes past it.
        i = close;
    }
    // An empty text gives a template without parts, which is no error here. For a bar code,
    // checkBarcodeData() refuses it.
    if (!literal.isEmpty())
        parts.push_back(TemplatePart{literal, std::nullopt, 0});
    return parts;
}

ParseResult parseTicketPlugin(QByteArrayView bytes, const BarcodeMeasure &measure)
{
    // Repeated here for callers that pass bytes without going through readTicketPluginFile().
    if (bytes.size() > kMaxPluginFileBytes)
        return refuse({u"larger than "_s + QString::number(kMaxPluginFileBytes) + u" bytes"_s});
    const QByteArrayView json = withoutBom(bytes);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse({placeOf(json, parseError.offset) + u": not JSON: "_s + parseError.errorString()});
    if (!document.isObject())
        return refuse({u"not a JSON object"_s});
    const QJsonObject root = document.object();

    QStringList problems;
    Reader r(root, u"plug-in"_s, problems);
    const QJsonValue tag = r.take(u"format"_s, true);
    if (!r.failed() && tag.toString() != kFormatTag)
        r.fail(u"\"format\" is not \""_s + kFormatTag + u'"');
    // The range is wide on purpose: a later version number passes it and gets the "unknown
    // version" message instead of one about a range.
    const int version = r.integer(u"version"_s, 1, 1'000'000);
    if (!r.failed() && version != kFormatVersion)
        r.fail(u"unknown version "_s + QString::number(version));
    if (r.failed())
        return refuse(problems); // another format: its other keys mean nothing here
    // One repeated key is enough to refuse the plug-in, but the reading goes on so that other
    // problems are found too. The loop's reference to a member keeps the temporary Places alive
    // until the loop ends.
    for (const auto &[key, at] : PlaceScanner(json).scan().repeatedKeys)
        problems << placeOf(json, at) + u": the key \""_s + QString::fromUtf8(key) + u"\" is given twice"_s;

    TicketPlugin plugin;
    const QJsonValue info = r.take(u"info"_s, true);
    if (!r.failed() && !info.isObject())
        r.fail(u"\"info\" must be an object"_s);
    // Two degrees of success: `sized` is enough to place the items, while infoRead is required
    // before other values are compared with the companies or the bar codes.
    bool infoRead = false, sized = false;
    if (info.isObject()) {
        const QJsonObject infoObject = info.toObject();
        Reader ri(infoObject, u"info"_s, problems);
        // Stored in the plug-in at once, because readItem() takes the ticket size, the abilities
        // and the ranges from there.
        plugin.info = readInfo(ri, sized);
        infoRead = !ri.failed();
    }

    plugin.comment = r.text(u"comment"_s, limits::kMaxCommentLength, true);
    const QJsonValue companies = r.take(u"companies"_s, true);
    if (!companies.isUndefined()) {
        if (!companies.isArray() || companies.toArray().size() > limits::kMaxCompanies)
            r.fail(u"\"companies\" must be a list of at most "_s + QString::number(limits::kMaxCompanies) +
                   u" names"_s);
        // A value that is not a list converts to an empty array, so after that problem the loop
        // does not run.
        for (const QJsonValue name : companies.toArray()) {
            const QString s = name.toString();
            if (!name.isString() || s.trimmed().isEmpty() || s.size() > limits::kMaxCompanyLength ||
                !printable(s, false)) {
                r.fail(u"a company name must be a text of 1 to "_s +
                       QString::number(limits::kMaxCompanyLength) + u" characters"_s);
                // One message covers the list; the names after the first bad one are not read.
                break;
            }
            plugin.companies << s;
        }
        if (infoRead && plugin.info.CorpSwitch == 1 && plugin.companies.isEmpty() && companies.isArray())
            r.fail(u"\"CorpSwitch\" 1 needs at least one company"_s);
    }

    const QJsonValue ticket = r.take(u"ticket"_s, true);
    if (!ticket.isUndefined() && !ticket.isObject())
        r.fail(u"\"ticket\" must be an object"_s);
    r.noOtherKeys();
    // The items are placed inside the ticket the information sizes, so they are checked against it
    // only when that size could be read.
    if (!ticket.isObject() || !sized)
        return refuse(placed(problems, json));

    const QJsonObject ticketObject = ticket.toObject();
    Reader rt(ticketObject, u"ticket"_s, problems);
    plugin.background = *rt.colour(u"background"_s, Rgb(0xFFFFFF));
    const QJsonValue items = rt.take(u"items"_s, true);
    rt.noOtherKeys();
    // A missing list was already noted by take(), so only a list that is present but wrong is
    // reported here.
    if (!items.isUndefined() &&
        (!items.isArray() || items.toArray().isEmpty() || items.toArray().size() > limits::kMaxItems))
        rt.fail(u"\"items\" must be a list of 1 to "_s + QString::number(limits::kMaxItems) + u" items"_s);

    const QJsonArray itemArray = items.toArray();
    int barcodes = 0;
    bool itemsRead = items.isArray();
    // The bound matters for a list that is too long: it has been reported above, and only its
    // first kMaxItems entries are examined.
    for (qsizetype i = 0; i < itemArray.size() && i < limits::kMaxItems; ++i) {
        // Items are numbered from 1, and placed() reads this number back out of the problem's text
        // to find the item's position.
        auto item = readItem(itemArray[i], u"item "_s + QString::number(i + 1), plugin, measure, problems);
        if (!item) {
            // One unread item makes the number of bar codes uncertain, so the comparison with
            // BarcodeCount below is skipped.
            itemsRead = false;
            continue;
        }
        barcodes += std::holds_alternative<BarcodeItem>(*item);
        plugin.items.push_back(*std::move(item));
    }
    if (itemsRead && infoRead && barcodes != plugin.info.BarcodeCount)
        problems << u"the ticket has "_s + QString::number(barcodes) +
                        u" bar codes, \"BarcodeCount\" says "_s + QString::number(plugin.info.BarcodeCount);
    if (!problems.isEmpty())
        return refuse(placed(problems, json));
    return ParseResult{std::move(plugin), {}, {}};
}

ParseResult readTicketPluginFile(const QString &path, const BarcodeMeasure &measure)
{
    QFile file(path);
    // Refuses a folder as well as a path that does not exist.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return refuse({u"no file"_s});
    if (file.size() > kMaxPluginFileBytes)
        return refuse({u"larger than "_s + QString::number(kMaxPluginFileBytes) + u" bytes"_s});
    if (!file.open(QIODevice::ReadOnly))
        return refuse({u"cannot be read: "_s + file.errorString()});
    // Read one byte past the bound: a file that grew since it was measured is still refused.
    const QByteArray bytes = file.read(kMaxPluginFileBytes + 1);
    // A failed read returns no bytes, which the parser then refuses as not being JSON.
    return parseTicketPlugin(bytes, measure);
}

} // namespace core::plugin
