#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A reader for the CSV files of a GTFS feed (RFC 4180): UTF-8 with an optional byte-order mark,
// a header line naming the fields, quoted fields that may hold commas, "" and line breaks.
// It reads a file as a stream, a piece at a time, one record after the other, so the memory it
// takes does not grow with the file: a stop_times.txt of gigabytes is read in a few MiB.
namespace fare_tool::gtfs {

class FeedFile;

class CsvReader {
public:
    // `file` is the name used in messages, e.g. "stops.txt".
    CsvReader(QString file, QByteArrayView bytes);
    CsvReader(QString file, FeedFile &source);

    // Reads the header line. False (with error()) when the file is empty or the header is broken.
    bool readHeader();
    const QStringList &header() const { return m_header; }
    // The index of a field in the header, or -1 when the file does not have it.
    int column(QStringView name) const { return int(m_header.indexOf(name)); }

    // The next record; false at the end or on an error (then error() is not empty). Blank lines
    // are skipped. Every record must hold as many fields as the header.
    bool next(QStringList &fields);
    // The line on which the record last read starts (1-based).
    int line() const { return m_recordLine; }

    const QString &error() const { return m_error; }

private:
    bool readRecord(QStringList &fields);
    bool fail(int line, const QString &text);
    // Makes sure that the bytes from m_pos hold a whole record, or everything left of the file.
    bool fill();

    QString m_file;
    FeedFile *m_source = nullptr;
    QByteArray m_buffer;        // the piece of the file read so far and not yet passed
    QByteArrayView m_bytes;     // what is read: the buffer, or the whole bytes given
    bool m_atEnd = true;        // the source has given everything
    qsizetype m_recordsEnd = 0; // the bytes before it hold only whole records
    qsizetype m_scan = 0;       // where the search for m_recordsEnd goes on
    bool m_scanInQuotes = false;
    bool m_bomChecked = false;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_recordLine = 0;
    QStringList m_header;
    QString m_error;
};

class Feed;

// Calls `row` for each record of a feed file with the values of `fields` in that order (empty for a
// field the file lacks) and the record's line; a non-empty text returned by `row` is an error of
// that line. A missing file is an error only when `required`; `present` tells which it was.
// `requiredFields` must all be in the header.
bool forEachRecord(const Feed &feed, const QString &file, bool required, const QStringList &requiredFields,
                   const QStringList &fields, const std::function<QString(const QStringList &, int)> &row,
                   QString &error, bool *present = nullptr);

// Ids a file must not repeat (route_id, trip_id, stop_id), each kept as 8 bytes of hash whatever its
// length, so that a feed of a million trips needs a few MiB for them. A hash met again is confirmed
// against the ids of the file before it is called a repeat.
class UniqueIds {
public:
    UniqueIds(const Feed &feed, QString file, QString field)
        : m_feed(feed), m_file(std::move(file)), m_field(std::move(field))
    {
    }
    // Empty, or the message for an id used before.
    QString add(const QString &id, int line);

private:
    const Feed &m_feed;
    QString m_file;
    QString m_field;
    QSet<quint64> m_hashes;
};

} // namespace fare_tool::gtfs
