/*
 * Converts between CSV text in UTF-8 and stop records. Parsing checks the encoding of the whole
 * text, then draws rows from the tokenizer one by one; a row's first field becomes the name and
 * the others fill Column in order. Errors are collected with their line numbers and parsing goes
 * on after most of them, so one run can show many. Formatting writes the same layout back, quoting
 * names where the tokenizer would otherwise misread them.
 */
#include "k27-fare/FareCsv.h"

#include "core/text/Cp932.h"

#include <QStringDecoder>

#include <limits>

namespace fare_tool {
namespace {

struct Field {
    QString text;
    // Tells an explicit "" from nothing at all: a row holding only "" is a stop with an empty
    // name, while a blank line is skipped.
    bool quoted = false;
};

struct Row {
    // Where the row starts, counted from 1; a quoted field may carry the row over several lines.
    int line = 0;
    std::vector<Field> fields;
};

// Splits the text into rows in a single forward pass. Between calls to next(), m_i stands at the
// start of a line or at the end of the text, and m_line must be raised with each line end passed,
// or later errors name the wrong line.
class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_s(text) {}

    // The next row, or false at the end. A malformed row is reported and skipped.
    bool next(Row &row, std::vector<CsvError> &errors)
    {
        while (m_i < m_s.size()) {
            row = Row{m_line, {}};
            // A comment needs # as the very first character of a row; after a blank or inside
            // quotes it is ordinary text.
            if (m_s[m_i] == u'#') {
                skipToNextLine();
                continue;
            }
            if (readRow(row, errors))
                return true;
        }
        return false;
    }

private:
    bool readRow(Row &row, std::vector<CsvError> &errors)
    {
        for (;;) {
            // A comma leads to another pass even at the end of the text, so "A,1," gives three
            // fields, the last one empty.
            Field field;
            if (m_i < m_s.size() && m_s[m_i] == u'"') {
                field.quoted = true;
                if (!readQuoted(field.text)) {
                    // The missing quote has swallowed the rest of the text, so there is no next
                    // row to resume at. The error names the row's first line, since m_line has
                    // moved on by now.
                    errors.push_back({row.line, QStringLiteral("a quoted field is not closed")});
                    m_i = m_s.size();
                    return false;
                }
                // Blanks are allowed after a closing quote but not before an opening one: a field
                // that starts with a blank is read as plain text, quotes included.
                while (m_i < m_s.size() && (m_s[m_i] == u' ' || m_s[m_i] == u'\t'))
                    ++m_i;
                if (m_i < m_s.size() && !isFieldEnd(m_s[m_i])) {
                    errors.push_back({m_line, QStringLiteral("text after the closing quote of a field")});
                    skipToNextLine();
                    return false;
                }
            } else {
                const qsizetype start = m_i;
                while (m_i < m_s.size() && !isFieldEnd(m_s[m_i]))
                    ++m_i;
                field.text = m_s.sliced(start, m_i - start);
            }
            row.fields.push_back(std::move(field));
            if (m_i < m_s.size() && m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            skipLineEnd();
            // A line of only blanks is as empty as a blank line, not a stop named "   ".
            return !(row.fields.size() == 1 && !row.fields[0].quoted &&
                     row.fields[0].text.trimmed().isEmpty());
        }
    }

    // Expects m_i on the opening quote and leaves it just past the closing one. A doubled quote
    // stands for one, so "a""b" gives a"b; commas and line breaks are kept as text.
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

    // Takes CR LF, a lone CR or a lone LF as one line end.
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

    // Only a reference, so the string must outlive the tokenizer.
    const QString &m_s;
    qsizetype m_i = 0;
    int m_line = 1;
};

// The first line holding bytes that are not UTF-8; a file saved in Shift_JIS is the usual cause.
int firstNonUtf8Line(QByteArrayView bytes)
{
    int line = 1;
    for (QByteArrayView rest = bytes; !rest.isEmpty(); ++line) {
        // In UTF-8 the byte of a line feed is never part of a longer character, so cutting here
        // splits none.
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView text = end < 0 ? rest : rest.first(end);
        QStringDecoder decoder(QStringDecoder::Utf8);
        (void)QString(decoder(text));
        if (decoder.hasError())
            return line;
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    }
    return 1;
}

QString columnLabel(size_t fieldIndex)
{
    // Field 0 is the name and field 1 the ticket number, so field 5 is called "column 4", which is
    // also its index in Column.
    return fieldIndex == 1 ? QStringLiteral("ticket number")
                           : QStringLiteral("column %1").arg(fieldIndex - 1);
}

// A blank cell counts as 0. On failure value is left as it was.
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
    // Limits the text to ASCII digits after an optional sign; the range is checked after
    // conversion, so "40000" passes here and fails below.
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return false;
    value = std::int16_t(v);
    return true;
}

QString csvField(const QString &text)
{
    // A # matters only at the start, where it would turn the row into a comment. A name such as A
    // "B" is written as "A ""B""".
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
    for (const char32_t c : characters.toUcs4()) {
        // The two ranges are variation selectors, which Unicode classes as marks and not as format
        // characters, so the category test alone would miss them. A soft hyphen shows as [U+00AD].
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

QString unencodableCharacters(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested as one character, since neither half can be encoded alone.
        const qsizetype n =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView c = text.sliced(i, n);
        i += n;
        // A real question mark encodes to "?" as well and must not be taken for a failure. Each
        // character is listed once.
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
    // Counts the rows the tokenizer hands over; comments, blank lines and malformed rows get no
    // number.
    int stop = 0;
    while (tokenizer.next(row, result.errors)) {
        ++stop;
        core::StopRecord record;
        record.Name = row.fields[0].text;
        const QString where = QStringLiteral("stop %1 (\"%2\")").arg(stop).arg(record.Name);
        const QString bad = unencodableCharacters(record.Name);
        if (!bad.isEmpty()) {
            result.errors.push_back(
                {row.line,
                 QStringLiteral("%1: the name has characters that Shift_JIS (CP932) cannot hold: %2")
                     .arg(where, namedInvisibles(bad))});
        } else if (core::text::byteLength(record.Name) > 0xFFFF) {
            result.errors.push_back(
                {row.line, QStringLiteral("%1: the name is longer than 65535 bytes").arg(where)});
        }
        // Empty cells beyond the last column are dropped. With 151 columns the limit is 152
        // fields, so a row of 155 passes if its last three are blank.
        size_t used = row.fields.size();
        while (used > record.Column.size() + 1 && row.fields[used - 1].text.trimmed().isEmpty())
            --used;
        if (used > record.Column.size() + 1) {
            result.errors.push_back(
                {row.line,
                 QStringLiteral("%1: %2 values after the name; a stop holds at most 151 (the ticket "
                                "number and columns 1 to 150)")
                     .arg(where)
                     .arg(used - 1)});
            // Keeps Column[f - 1] in bounds below, so the values that do fit are still checked.
            used = record.Column.size() + 1;
        }
        for (size_t f = 1; f < used; ++f) {
            if (!readInt16(row.fields[f].text, record.Column[f - 1])) {
                result.errors.push_back(
                    {row.line, QStringLiteral("%1, %2: \"%3\" is not a whole number from -32768 to 32767")
                                   .arg(where, columnLabel(f), row.fields[f].text)});
            }
        }
        // Kept even after an error in the row, so records may be incomplete whenever errors is not
        // empty.
        result.records.push_back(std::move(record));
        if (int(result.errors.size()) >= kMaxListedErrors) {
            result.errors.push_back({0, QStringLiteral("stopped after %1 errors").arg(result.errors.size())});
            return result;
        }
    }
    // Said only when nothing else was reported; otherwise the earlier errors already explain the
    // lack of stops.
    if (result.records.empty() && result.ok())
        result.errors.push_back({0, QStringLiteral("the file holds no stops")});
    if (int(result.records.size()) > kMaxStops)
        result.errors.push_back({0, QStringLiteral("%1 stops; a fare file holds at most %2")
                                        .arg(result.records.size())
                                        .arg(kMaxStops)});
    return result;
}

// Writes every column, zeros included, so all rows have equally many fields. Names are not checked
// against CP932 here.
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
