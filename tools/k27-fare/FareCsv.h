#pragma once

#include "core/route/StopTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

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
    std::vector<core::StopRecord> records;
    std::vector<CsvError> errors;
    bool ok() const { return errors.empty(); }
};

inline constexpr int kMaxStops = core::StopTable::kRows;
inline constexpr int kMaxListedErrors = 20;

FareCsv parseFareCsv(QByteArrayView utf8);

// The records as CSV that parseFareCsv reads back unchanged; every row holds all 150 columns.
QByteArray formatFareCsv(std::span<const core::StopRecord> records);

// The characters of the text that the fare file's code page (CP932) cannot hold, each listed once.
QString unencodableCharacters(QStringView text);

} // namespace fare_tool
