#include "k27-fare/GtfsCsv.h"

#include "k27-fare/GtfsFeed.h"

#include <QSet>
#include <QStringDecoder>

namespace fare_tool::gtfs {

namespace {

// Older Japanese feeds were sometimes saved in Shift_JIS; the reference allows only UTF-8.
const QString kNotUtf8 = QStringLiteral(
    "the text is not UTF-8 (GTFS files must be UTF-8; convert a file saved as Shift_JIS first)");

bool decodeUtf8(QByteArrayView bytes, QString &out)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out = QString::fromLatin1(bytes);
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    out = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

CsvReader::CsvReader(QString file, QByteArrayView bytes) : m_file(std::move(file)), m_bytes(bytes)
{
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

bool CsvReader::fail(int line, const QString &text)
{
    m_error = QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(text);
    return false;
}

bool CsvReader::readHeader()
{
    QStringList fields;
    if (!readRecord(fields)) {
        if (m_error.isEmpty())
            m_error =
                QStringLiteral("%1: the file is empty; its first line must name the fields").arg(m_file);
        return false;
    }
    QSet<QString> seen;
    seen.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Producers are told to leave no spaces around names; a stray one must not hide a field.
        fields[i] = fields[i].trimmed();
        if (fields[i].isEmpty())
            return fail(m_recordLine, QStringLiteral("field %1 of the header has no name").arg(i + 1));
        if (seen.contains(fields[i]))
            return fail(m_recordLine, QStringLiteral("the header names the field %1 twice").arg(fields[i]));
        seen.insert(fields[i]);
    }
    m_header = fields;
    return true;
}

bool CsvReader::next(QStringList &fields)
{
    for (;;) {
        if (!readRecord(fields))
            return false;
        if (fields.size() == 1 && fields[0].isEmpty() && m_header.size() != 1)
            continue; // a blank line
        if (fields.size() != m_header.size())
            return fail(m_recordLine, QStringLiteral("%1 fields where the header names %2")
                                          .arg(fields.size())
                                          .arg(m_header.size()));
        return true;
    }
}

bool CsvReader::readRecord(QStringList &fields)
{
    fields.clear();
    if (m_pos >= m_bytes.size())
        return false;
    m_recordLine = m_line;
    for (;;) {
        QString text;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
            const int startLine = m_line;
            QByteArray raw;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_bytes.size())
                    return fail(startLine, QStringLiteral("a quoted field is not closed"));
                const char c = m_bytes[m_pos++];
                if (c == '"') {
                    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                        raw += '"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                if (c == '\n')
                    ++m_line;
                raw += c;
            }
            if (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\r' &&
                m_bytes[m_pos] != '\n')
                return fail(m_line, QStringLiteral("text after the closing quote of a field"));
            if (!decodeUtf8(raw, text))
                return fail(startLine, kNotUtf8);
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\r' &&
                   m_bytes[m_pos] != '\n') {
                if (m_bytes[m_pos] == '"')
                    return fail(m_line, QStringLiteral("a quote inside a field that is not quoted"));
                ++m_pos;
            }
            if (!decodeUtf8(m_bytes.sliced(start, m_pos - start), text))
                return fail(m_line, kNotUtf8);
        }
        fields.append(text);
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == ',') {
            ++m_pos;
            continue;
        }
        // CR LF or LF ends a record; a lone CR is taken as a line end too.
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        return true;
    }
}

bool forEachRecord(const Feed &feed, const QString &file, bool required, const QStringList &requiredFields,
                   const QStringList &fields, const std::function<QString(const QStringList &, int)> &row,
                   QString &error, bool *present)
{
    if (present)
        *present = feed.has(file);
    if (!feed.has(file)) {
        if (required)
            error = QStringLiteral("the feed has no %1, which every feed must have").arg(file) +
                    feed.misplaced(file);
        return !required;
    }
    const std::optional<QByteArray> bytes = feed.read(file, error);
    if (!bytes)
        return false;
    feed.reading(file, bytes->size());
    CsvReader reader(file, *bytes);
    if (!reader.readHeader()) {
        error = reader.error();
        return false;
    }
    for (const QString &name : requiredFields) {
        if (reader.column(name) < 0) {
            error = QStringLiteral("%1: the required field %2 is missing from the header").arg(file, name);
            return false;
        }
    }
    std::vector<int> columns;
    for (const QString &name : fields)
        columns.push_back(reader.column(name));
    QStringList record;
    QStringList values;
    while (reader.next(record)) {
        values.clear();
        for (int c : columns)
            values.append(c < 0 ? QString() : record[c]);
        const QString problem = row(values, reader.line());
        if (!problem.isEmpty()) {
            error = QStringLiteral("%1:%2: %3").arg(file).arg(reader.line()).arg(problem);
            return false;
        }
    }
    if (!reader.error().isEmpty()) {
        error = reader.error();
        return false;
    }
    return true;
}

} // namespace fare_tool::gtfs
