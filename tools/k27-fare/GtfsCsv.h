#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A reader for the CSV files of a GTFS feed (RFC 4180): UTF-8 with an optional byte-order mark,
// a header line naming the fields, quoted fields that may hold commas, "" and line breaks.
// It reads the bytes in place, one record at a time, so a large stop_times.txt never needs a
// second copy as text.
namespace fare_tool::gtfs {

class CsvReader {
public:
    // `file` is the name used in messages, e.g. "stops.txt".
    CsvReader(QString file, QByteArrayView bytes);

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

    QString m_file;
    QByteArrayView m_bytes;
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

} // namespace fare_tool::gtfs
