#include "k27-fare/GtfsCsv.h"

#include "k27-fare/GtfsFeed.h"
#include "k27-fare/Terminal.h"

#include <QSet>
#include <QStringDecoder>

#include <array>
#include <cstring>

namespace fare_tool::gtfs {

namespace {

// Older Japanese feeds were sometimes saved in Shift_JIS; the reference allows only UTF-8.
const QString kNotUtf8 = QStringLiteral(
    "the text is not UTF-8 (GTFS files must be UTF-8; convert a file saved as Shift_JIS first)");

// The bytes that end an unquoted field, or make it an error.
constexpr auto kFieldEnd = [] {
    std::array<bool, 256> end{};
    for (unsigned char c : {',', '\r', '\n', '"'})
        end[c] = true;
    return end;
}();

// Plain ASCII is the same in Latin-1 and UTF-8, so such fields skip the decoder. Other fields get
// a fresh decoder, so no state carries over from one field to the next.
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

namespace {
constexpr qint64 kPieceBytes = 1024 * 1024;
// A record this long is no record of a feed: a quote left open would otherwise take in the rest.
constexpr qsizetype kMaxRecordBytes = 64 * 1024 * 1024;
} // namespace

CsvReader::CsvReader(QString file, QByteArrayView bytes)
    : m_file(std::move(file)), m_bytes(bytes), m_recordsEnd(bytes.size())
{
}

CsvReader::CsvReader(QString file, FeedFile &source)
    : m_file(std::move(file)), m_source(&source), m_atEnd(false)
{
}

bool CsvReader::fill()
{
    while (m_pos >= m_recordsEnd && !m_atEnd) {
        // Keep what is not passed yet, and add the next piece behind it.
        m_buffer.remove(0, m_pos);
        m_scan -= m_pos;
        m_recordsEnd -= m_pos;
        m_pos = 0;
        if (m_buffer.size() > kMaxRecordBytes)
            return fail(
                m_line,
                QStringLiteral("a record longer than %1 bytes (is a quote left open?)").arg(kMaxRecordBytes));
        const qsizetype kept = m_buffer.size();
        m_buffer.resize(kept + kPieceBytes);
        const qint64 n = m_source->read(m_buffer.data() + kept, kPieceBytes);
        if (n < 0) {
            m_error = m_source->error();
            return false;
        }
        m_buffer.resize(kept + n);
        m_atEnd = n == 0;
        m_bytes = m_buffer;
        // Records end at a line end outside quotes; a CR at the very end waits for what follows it.
        const char *b = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        // Most pieces hold no quote at all: their records end at the last line end.
        if (!m_scanInQuotes && m_scan < size && !std::memchr(b + m_scan, '"', size_t(size - m_scan))) {
            qsizetype last = size - 1;
            if (b[last] == '\r')
                --last; // waits for what follows it
            while (last >= m_scan && b[last] != '\n' && b[last] != '\r')
                --last;
            if (last >= m_scan)
                m_recordsEnd = last + 1;
            m_scan = b[size - 1] == '\r' ? size - 1 : size;
        }
        for (; m_scan < size; ++m_scan) {
            const char c = b[m_scan];
            if (c == '"') {
                m_scanInQuotes = !m_scanInQuotes;
            } else if (!m_scanInQuotes && c == '\n') {
                m_recordsEnd = m_scan + 1;
            } else if (!m_scanInQuotes && c == '\r') {
                if (m_scan + 1 == size)
                    break;
                if (b[m_scan + 1] != '\n')
                    m_recordsEnd = m_scan + 1;
            }
        }
        if (m_atEnd)
            m_recordsEnd = size;
    }
    if (!m_bomChecked) {
        m_bomChecked = true;
        if (m_bytes.sliced(m_pos).startsWith("\xEF\xBB\xBF"))
            m_pos += 3;
    }
    return true;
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
        // A blank line reads as one empty field. With a one-column header that is a valid record,
        // so there it is kept.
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
    if (!fill() || m_pos >= m_bytes.size())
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
            // The hot loop of a large file: one table look-up a byte, and the bytes' high bits
            // gathered on the way tell plain ASCII without a second pass.
            const char *b = m_bytes.data();
            const qsizetype size = m_bytes.size();
            const qsizetype start = m_pos;
            unsigned char high = 0;
            while (m_pos < size && !kFieldEnd[static_cast<unsigned char>(b[m_pos])])
                high |= static_cast<unsigned char>(b[m_pos++]);
            if (m_pos < size && b[m_pos] == '"')
                return fail(m_line, QStringLiteral("a quote inside a field that is not quoted"));
            const QByteArrayView raw(b + start, m_pos - start);
            if (high < 0x80)
                text = QString::fromLatin1(raw);
            else if (!decodeUtf8(raw, text))
                return fail(m_line, kNotUtf8);
        }
        fields.append(std::move(text));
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
    qint64 size = -1;
    const std::unique_ptr<FeedFile> source = feed.open(file, size, error);
    if (!source)
        return false;
    feed.reading(file, size);
    CsvReader reader(file, *source);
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
            values.append(c < 0 ? QString() : std::move(record[c]));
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

QString UniqueIds::add(const QString &id, int line)
{
    const quint64 key = qHash(id, size_t(0x6B32375F69647321ULL));
    if (!m_hashes.contains(key)) {
        m_hashes.insert(key);
        return {};
    }
    // The hash was met before: the file is read again up to here for an earlier record of this id.
    // Another id of the same hash (about once in 10^7 feeds of a million ids) finds none.
    int earlier = 0;
    QString ignored;
    forEachRecord(
        m_feed, m_file, true, {}, {m_field},
        [&](const QStringList &v, int at) -> QString {
            if (at >= line)
                return QStringLiteral("passed"); // ends the reading
            if (v[0] != id)
                return {};
            earlier = at;
            return QStringLiteral("found");
        },
        ignored);
    if (earlier == 0)
        return {};
    return QStringLiteral("the %1 %2 is used twice (also on line %3)")
        .arg(m_field, shortened(id))
        .arg(earlier);
}

} // namespace fare_tool::gtfs
