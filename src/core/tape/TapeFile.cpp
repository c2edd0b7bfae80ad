#include "core/tape/TapeFile.h"

#include "core/text/Cp932.h"

#include <QStringDecoder>

#include <limits>

namespace core {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The end of the last line that holds anything but blanks: blank lines at the end of a file are
// what editors leave behind, not announcements.
qsizetype contentEnd(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && (isBlank(text[end - 1]) || isLineEnd(text[end - 1])))
        --end;
    if (end == 0)
        return 0;
    // Keep the blanks of the last line itself; only whole blank lines go.
    while (end < text.size() && isBlank(text[end]))
        ++end;
    return end;
}

// Items in sequence across line ends, as the file's writer (a VB-style "write" of three fields
// per line) lays them out.
class ItemReader {
public:
    ItemReader(QStringView text, qsizetype end) : m_text(text), m_end(end) {}

    bool atEnd() const { return m_pos >= m_end; }
    int line() const { return m_line; }

    // False when the text ends before the item starts.
    bool next(QString &item)
    {
        if (atEnd() && !m_afterComma)
            return false;
        m_afterComma = false;
        while (m_pos < m_end && isBlank(m_text[m_pos]))
            ++m_pos;
        qsizetype start = m_pos;
        if (m_pos < m_end && m_text[m_pos] == u'"') {
            start = ++m_pos;
            while (m_pos < m_end && m_text[m_pos] != u'"' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
            item = m_text.sliced(start, m_pos - start).toString();
            // Anything between the closing quote and the separator is not part of the item.
            while (m_pos < m_end && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
        } else {
            while (m_pos < m_end && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
                ++m_pos;
            item = m_text.sliced(start, m_pos - start).toString();
        }
        skipSeparator();
        return true;
    }

private:
    void skipSeparator()
    {
        if (m_pos >= m_end)
            return;
        if (m_text[m_pos] == u',') {
            ++m_pos;
            m_afterComma = true;
            return;
        }
        if (m_text[m_pos] == u'\r' && m_pos + 1 < m_end && m_text[m_pos + 1] == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    QStringView m_text;
    qsizetype m_end;
    qsizetype m_pos = 0;
    int m_line = 1;
    bool m_afterComma = false; // a comma just before the end still opens an (empty) item
};

bool readNumber(const QString &item, std::int16_t &value)
{
    const QString digits = item.trimmed();
    if (digits.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<std::int16_t>::min() ||
        number > std::numeric_limits<std::int16_t>::max())
        return false;
    value = std::int16_t(number);
    return true;
}

} // namespace

QString decodeTapeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes.sliced(3));
    }
    return text::decodeCp932(bytes);
}

int countTapeLines(QStringView text)
{
    const qsizetype end = contentEnd(text);
    if (end == 0)
        return 0;
    int lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            ++i;
        if (isLineEnd(text[i]))
            ++lines;
    }
    return lines;
}

TapeRead readTapeFile(QByteArrayView bytes)
{
    const QString text = decodeTapeText(bytes);
    const int lines = countTapeLines(text);
    TapeRead result;
    if (lines == 0) {
        result.error = QStringLiteral("the file holds no lines");
        return result;
    }
    result.entries.resize(size_t(lines));

    ItemReader reader(text, contentEnd(text));
    size_t record = 0;
    while (!reader.atEnd()) {
        if (record >= result.entries.size()) {
            result.error = QStringLiteral("line %1: more records than lines").arg(reader.line());
            break;
        }
        const int line = reader.line();
        QString textItem, stepItem, soundItem;
        TapeEntry entry;
        if (!reader.next(textItem) || !reader.next(stepItem) || !reader.next(soundItem)) {
            result.error = QStringLiteral("line %1: fewer than three items").arg(line);
            break;
        }
        if (!readNumber(stepItem, entry.StepFlag) || !readNumber(soundItem, entry.SoundFlag)) {
            result.error = QStringLiteral("line %1: a flag is not a number from -32768 to 32767").arg(line);
            break;
        }
        entry.Text = textItem;
        result.entries[record++] = std::move(entry);
    }
    if (!result.ok())
        result.entries.clear();
    return result;
}

} // namespace core
