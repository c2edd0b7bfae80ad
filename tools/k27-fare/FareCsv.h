#pragma once

#include "core/route/StopTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// The CSV form of a fare table that users edit: UTF-8, one stop per row in driving order,
// name,ticket,column1,...,column150. Missing values at the end of a row are 0; blank lines and lines
// starting with # are skipped; a field may be written in double quotes ("" for a quote inside).
namespace fare_tool {

struct CsvError {
    int line = 0; // 1-based line of the input, 0 when the error is about the whole file
    QString text;
};

struct FareCsv {
    std::vector<core::StopRecord> records; // names as written in the CSV
    std::vector<QByteArray> names;         // their bytes in the fare file
    std::vector<CsvError> errors;
    std::vector<CsvError> warnings; // built all the same
    bool ok() const { return errors.empty(); }
};

inline constexpr int kMaxStops = core::StopTable::kRows;
inline constexpr int kMaxListedErrors = 20;

FareCsv parseFareCsv(QByteArrayView utf8);

// The records as CSV that parseFareCsv reads back unchanged; every row holds all 150 columns. Names
// are written as they stand, so records read from a file carry their names in nameText's form.
QByteArray formatFareCsv(std::span<const core::StopRecord> records);

// The fare file of a table, each name with the bytes the table gives it.
QByteArray fareFileOf(const FareCsv &table);

// The characters of the text that the fare file's code page (CP932) cannot hold, each listed once.
QString unencodableCharacters(QStringView text);

// A stop name's bytes as the tools write it: CP932 text, except that a character whose text would
// not give its bytes back (a NEC-selected IBM kanji such as ED 40, which reads as the same kanji as
// FA 5C; a pair CP932 does not define; a lead byte without its second byte) is written as its bytes
// in hex between ⟨ and ⟩: "⟨ED 40⟩". Neither bracket is in CP932, so no name means itself by them.
QString nameText(QByteArrayView bytes);
// The bytes of a name written so; nothing and `problem` for a ⟨…⟩ that is not bytes in hex.
std::optional<QByteArray> nameBytes(QStringView text, QString &problem);
// The text without its ⟨…⟩ parts, which stand for bytes as they are.
QString withoutByteForms(QStringView text);

} // namespace fare_tool
