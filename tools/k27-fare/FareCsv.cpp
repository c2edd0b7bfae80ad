/*
 * Converts between fare tables as CSV text and the bytes of a fare file. parseFareCsv decodes the
 * text, lets Tokenizer split it into rows, and checks each row into a record plus the name's CP932
 * bytes; fareFileOf then writes those as the binary file. formatFareCsv goes the other way, from
 * records to text. Name bytes that would not survive decoding and encoding travel as hex between
 * U+27E8 and U+27E9: nameText writes that form and nameBytes reads it, so the two must agree.
 */
#include "k27-fare/FareCsv.h"

#include "k27-fare/Terminal.h"

#include "core/text/Cp932.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace fare_tool {
namespace {

// quoted tells a line holding just "" (a stop with an empty name) from a blank line, which is no
// row.
struct Field {
    QString text;
    bool quoted = false;
};

// line is where the row starts; a quoted field with line breaks can make the row end further down.
struct Row {
    int line = 0;
    std::vector<Field> fields;
};

// Splits the text in one forward pass. m_i is the next character to read and m_line its line
// number, so whatever steps over a line end must also keep m_line right.
class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_s(text) {}

    // The next row, or false at the end. A malformed row is reported and skipped.
    bool next(Row &row, std::vector<CsvError> &errors)
    {
        while (m_i < m_s.size()) {
            row = Row{m_line, {}};
            // A comment is recognised only at the start of a row, by an unquoted #. That is why
            // csvField quotes a name starting with one.
            if (m_s[m_i] == u'#') {
                skipToNextLine();
                continue;
            }
            // False means a blank or malformed row. Both have been stepped over, so the loop goes
            // on with the following one.
            if (readRow(row, errors))
                return true;
        }
        return false;
    }

private:
    bool readRow(Row &row, std::vector<CsvError> &errors)
    {
        for (;;) {
            Field field;
            // The quote must be the field's first character. After a leading blank it is ordinary
            // text and stays in the field.
            if (m_i < m_s.size() && m_s[m_i] == u'"') {
                field.quoted = true;
                if (!readQuoted(field.text)) {
                    errors.push_back({row.line, QStringLiteral("a quoted field is not closed")});
                    // The open quote has swallowed the rest of the text, so there is nothing left
                    // to resume from.
                    m_i = m_s.size();
                    return false;
                }
                while (m_i < m_s.size() && (m_s[m_i] == u' ' || m_s[m_i] == u'\t'))
                    ++m_i;
                if (m_i < m_s.size() && !isFieldEnd(m_s[m_i])) {
                    // Uses m_line, not row.line, because the quoted field may have run over
                    // several lines.
                    errors.push_back({m_line, QStringLiteral("text after the closing quote of a field")});
                    skipToNextLine();
                    return false;
                }
            } else {
                const qsizetype start = m_i;
                while (m_i < m_s.size() && !isFieldEnd(m_s[m_i]))
                    ++m_i;
                // Blanks around the text are kept, as they may belong to a name; readInt16 trims
                // them for numbers.
                field.text = m_s.sliced(start, m_i - start);
            }
            row.fields.push_back(std::move(field));
            if (m_i < m_s.size() && m_s[m_i] == u',') {
                // After a comma another field always follows, even an empty one: "A," gives two
                // fields.
                ++m_i;
                continue;
            }
            skipLineEnd();
            // A line of only blanks is as empty as a blank line, not a stop named "   ".
            return !(row.fields.size() == 1 && !row.fields[0].quoted &&
                     row.fields[0].text.trimmed().isEmpty());
        }
    }

    // Expects m_i on the opening quote and leaves it after the closing one. A doubled quote stands
    // for one, so "a""b" gives a"b. Returns false if the text ends first.
    bool readQuoted(QString &out)
    {
        ++m_i;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i++];
            if (c == u'"') {
                if (m_i < m_s.size() && m_s[m_i] == u'"') {
                    out += u'"';
                    ++m_i;
                    continue;
                }
                return true;
            }
            if (c == u'\n')
                ++m_line;
            out += c;
        }
        return false;
    }

    static bool isFieldEnd(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

    // Takes CR LF as one line end, and a lone CR or LF as well.
    void skipLineEnd()
    {
        if (m_i < m_s.size() && m_s[m_i] == u'\r')
            ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == u'\n')
            ++m_i;
        ++m_line;
    }

    void skipToNextLine()
    {
        while (m_i < m_s.size() && m_s[m_i] != u'\r' && m_s[m_i] != u'\n')
            ++m_i;
        skipLineEnd();
    }

    // A reference, not a copy: the text must outlive the tokenizer.
    const QString &m_s;
    qsizetype m_i = 0;
    int m_line = 1;
};

// The first line holding bytes that are not UTF-8; a file saved in Shift_JIS is the usual cause.
int firstNonUtf8Line(QByteArrayView bytes)
{
    int line = 1;
    for (QByteArrayView rest = bytes; !rest.isEmpty(); ++line) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView text = end < 0 ? rest : rest.first(end);
        // A new decoder for each line keeps an error from carrying over. Splitting at LF is sound
        // because that byte never occurs inside a multi-byte UTF-8 character.
        QStringDecoder decoder(QStringDecoder::Utf8);
        (void)QString(decoder(text));
        if (decoder.hasError())
            return line;
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    }
    return 1;
}

// Field 0 is the name and field 1 the ticket number, so field 2 is "column 1".
QString columnLabel(size_t fieldIndex)
{
    return fieldIndex == 1 ? QStringLiteral("ticket number")
                           : QStringLiteral("column %1").arg(fieldIndex - 1);
}

// An empty or blank field counts as 0. On failure value is left as it was.
bool readInt16(const QString &text, std::int16_t &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    qsizetype i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    if (i == t.size())
        return false;
    // Admits plain ASCII digits alone after the optional sign, so forms such as 1e3 or 1,000 are
    // refused.
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // ok is false when the digits overflow even 64 bits; the range test catches the rest, such as
    // 32768.
    if (!ok || v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return false;
    value = std::int16_t(v);
    return true;
}

QString csvField(const QString &text)
{
    const bool needsQuotes = text.startsWith(u'#') || text.contains(u',') || text.contains(u'"') ||
                             text.contains(u'\r') || text.contains(u'\n');
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Characters that show as nothing are named by their code point, so the row tells what to delete.
QString namedInvisibles(const QString &characters)
{
    QString shown;
    // Goes by whole code points, so a surrogate pair is named once and not as two halves.
    for (const char32_t c : characters.toUcs4()) {
        // Variation selectors are listed by range because their category is a combining mark, not
        // a format character. A soft hyphen is a format character and shows as [U+00AD].
        const bool invisible = QChar::category(c) == QChar::Other_Format || (c >= 0xFE00 && c <= 0xFE0F) ||
                               (c >= 0xE0100 && c <= 0xE01EF);
        shown +=
            invisible
                ? QStringLiteral("[U+%1]").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'))
                : QString::fromUcs4(&c, 1);
    }
    return shown;
}

} // namespace

// Returns each offending character once, in order of appearance.
QString unencodableCharacters(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView c = text.sliced(i, n);
        i += n;
        // A real question mark also encodes to "?", so it must be passed over before the test
        // below.
        if (c == u"?" || found.contains(c))
            continue;
        // The codec writes "?" for what it cannot hold, as Windows does.
        if (core::text::encodeCp932(c) == "?")
            found += c;
    }
    return found;
}

FareCsv parseFareCsv(QByteArrayView utf8)
{
    FareCsv result;
    QByteArrayView bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        result.errors.push_back({firstNonUtf8Line(bytes),
                                 QStringLiteral("the text is not UTF-8 (a file saved as Shift_JIS must be "
                                                "saved as UTF-8 first)")});
        return result;
    }

    Tokenizer tokenizer(text);
    Row row;
    // Counts rows that could be split, not lines, so comments, blank lines and malformed rows do
    // not advance it.
    int stop = 0;
    while (tokenizer.next(row, result.errors)) {
        ++stop;
        core::StopRecord record;
        record.Name = row.fields[0].text;
        const QString where = QStringLiteral("stop %1 (\"%2\")").arg(stop).arg(shortened(record.Name));
        // Byte forms are taken out first: their brackets and digits stand for bytes and are not
        // text to encode.
        const QString bad = unencodableCharacters(withoutByteForms(record.Name));
        QString problem;
        // Inside the loop this name's bytes hide the outer variable for the whole file. The
        // missing value is tested first, since the size test further down reads through the
        // optional.
        const std::optional<QByteArray> bytes = nameBytes(record.Name, problem);
        if (!bytes) {
            result.errors.push_back({row.line, QStringLiteral("%1: %2").arg(where, problem)});
        } else if (!bad.isEmpty()) {
            result.errors.push_back(
                {row.line,
                 QStringLiteral("%1: the name has characters that Shift_JIS (CP932) cannot hold: %2")
                     .arg(where, namedInvisibles(bad))});
        } else if (bytes->size() > 0xFFFF) {
            result.errors.push_back(
                {row.line, QStringLiteral("%1: the name is longer than 65535 bytes").arg(where)});
        }
        // Looks at the decoded bytes rather than the field's text, so a control character written
        // as a hex byte is found too.
        if (const QString controls = controlCharacters(core::text::decodeCp932(bytes.value_or(QByteArray())));
            !controls.isEmpty())
            result.warnings.push_back(
                {row.line, QStringLiteral("%1: the name holds control characters (%2); K27 shows them as "
                                          "they are, and a terminal may act on them")
                               .arg(where, controls)});
        // Added even after an error, as an empty name, so that names and records keep the same
        // length and index.
        result.names.push_back(bytes.value_or(QByteArray()));
        size_t used = row.fields.size();
        // Blank fields beyond the last column are ignored. With 151 columns, a row of 155 fields
        // whose last three are blank counts as 152: the name and 151 values.
        while (used > record.Column.size() + 1 && row.fields[used - 1].text.trimmed().isEmpty())
            --used;
        if (used > record.Column.size() + 1) {
            result.errors.push_back(
                {row.line,
                 QStringLiteral("%1: %2 values after the name; a stop holds at most 151 (the ticket "
                                "number and columns 1 to 150)")
                     .arg(where)
                     .arg(used - 1)});
            // Keeps the index into Column below in range after the error.
            used = record.Column.size() + 1;
        }
        // A short row is accepted; the columns it lacks keep what a new StopRecord holds.
        for (size_t f = 1; f < used; ++f) {
            if (!readInt16(row.fields[f].text, record.Column[f - 1])) {
                result.errors.push_back(
                    {row.line, QStringLiteral("%1, %2: \"%3\" is not a whole number from -32768 to 32767")
                                   .arg(where, columnLabel(f), row.fields[f].text)});
            }
        }
        result.records.push_back(std::move(record));
        if (int(result.errors.size()) >= kMaxListedErrors) {
            result.errors.push_back({0, QStringLiteral("stopped after %1 errors").arg(result.errors.size())});
            return result;
        }
    }
    if (result.records.empty() && result.ok())
        result.errors.push_back({0, QStringLiteral("the file holds no stops")});
    if (int(result.records.size()) > kMaxStops)
        result.errors.push_back({0, QStringLiteral("%1 stops; a fare file holds at most %2")
                                        .arg(result.records.size())
                                        .arg(kMaxStops)});
    return result;
}

namespace {

// The bytes that begin a two-byte CP932 character. The gap from A0 to DF includes the single-byte
// half-width katakana.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

QString byteForm(QByteArrayView bytes)
{
    QStringList hex;
    // Pads to two digits (7 becomes 07), because nameBytes refuses any other length.
    for (char b : bytes)
        hex << QStringLiteral("%1").arg(uint(static_cast<unsigned char>(b)), 2, 16, QChar(u'0')).toUpper();
    return u'\u27E8' + hex.join(u' ') + u'\u27E9';
}

} // namespace

QString nameText(QByteArrayView bytes)
{
    const QString text = core::text::decodeCp932(bytes);
    // Most names can be shown as plain text if encoding returns the very same bytes. CP932 has
    // more than one code for some characters, so a name can decode without error and still fail
    // this.
    if (core::text::encodeCp932(text) == bytes)
        return text;
    // Character by character; a hostile name repeats few distinct ones, so each is looked at once.
    QHash<quint16, QString> seen;
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte without a valid trail byte is a unit by itself: 81 20 is taken as 81, then
        // 20.
        const qsizetype n =
            isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))
                ? 2
                : 1;
        const QByteArrayView unit = bytes.sliced(i, n);
        // Two-byte keys are at least 0x8100 and single ones at most 0xFF, so they cannot clash.
        const quint16 key = n == 2 ? quint16(b << 8 | static_cast<unsigned char>(bytes[i + 1])) : b;
        auto it = seen.find(key);
        if (it == seen.end()) {
            const QString c = core::text::decodeCp932(unit);
            it = seen.insert(key, core::text::encodeCp932(c) == unit ? c : byteForm(unit));
        }
        out += *it;
        i += n;
    }
    return out;
}

// Encodes plain text and copies the hex bytes between brackets as they are. Text that CP932 cannot
// hold is not reported here but turns into "?"; parseFareCsv checks for it separately.
std::optional<QByteArray> nameBytes(QStringView text, QString &problem)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype open = text.indexOf(u'\u27E8', i);
        out += core::text::encodeCp932(text.sliced(i, (open < 0 ? text.size() : open) - i));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'\u27E9', open);
        const QStringList hex =
            close < 0 ? QStringList()
                      : text.sliced(open + 1, close - open - 1).toString().split(u' ', Qt::SkipEmptyParts);
        // False for an unclosed bracket or an empty pair, which both leave the list empty.
        bool ok = !hex.isEmpty();
        for (const QString &h : hex) {
            const uint byte = h.toUInt(&ok, 16);
            // Exactly two characters, which also keeps the value within one byte.
            ok = ok && h.size() == 2;
            if (!ok)
                break;
            out += char(byte);
        }
        if (!ok) {
            problem = QStringLiteral("\u27E8 starts the bytes of a character in hex (\u27E8ED 40\u27E9); "
                                     "\"%1\" is not that")
                          .arg(close < 0 ? text.sliced(open).left(16).toString()
                                         : text.sliced(open, close - open + 1).toString());
            return std::nullopt;
        }
        i = close + 1;
    }
    return out;
}

// The hex itself is not checked, as nameBytes does that. An unclosed bracket stays in the result
// with all that follows it.
QString withoutByteForms(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype open = text.indexOf(u'\u27E8', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'\u27E9', open);
        if (close < 0) {
            out += text.sliced(i);
            break;
        }
        out += text.sliced(i, open - i);
        i = close + 1;
    }
    return out;
}

// Writes the stop count, then for each stop the name's length, its bytes and the columns, with
// numbers as 16-bit little-endian. Needs a name for every record, and a count that fits: 40000
// stops would be stored as -25536.
QByteArray fareFileOf(const FareCsv &table)
{
    QByteArray out;
    const auto append = [&out](std::int16_t value) {
        char le[2];
        qToLittleEndian(value, le);
        out.append(le, 2);
    };
    append(std::int16_t(table.records.size()));
    for (size_t r = 0; r < table.records.size(); ++r) {
        // Lengths above 32767 turn negative in the cast but keep their bits: 40000 is written as
        // 40 9C, which checkFareFile reads as unsigned 40000.
        append(std::int16_t(table.names[r].size()));
        out += table.names[r];
        for (std::int16_t value : table.records[r].Column)
            append(value);
    }
    return out;
}

// Names are written as they stand, so for parseFareCsv to get the same bytes back they must
// already be in nameText's form, as checkFareFile leaves them.
QByteArray formatFareCsv(std::span<const core::StopRecord> records)
{
    QString out;
    for (const core::StopRecord &record : records) {
        out += csvField(record.Name);
        for (std::int16_t value : record.Column)
            out += u',' + QString::number(value);
        out += u'\n';
    }
    return out.toUtf8();
}

} // namespace fare_tool
