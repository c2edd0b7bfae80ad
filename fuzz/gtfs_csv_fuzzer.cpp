// Feeds arbitrary bytes to the GTFS CSV reader as the route import does: a header, then every record,
// each of which must hold as many fields as the header names.
#include "k27-fare/GtfsCsv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fare_tool::gtfs::CsvReader reader(QStringLiteral("stop_times.txt"), bytes);
    if (!reader.readHeader()) {
        if (reader.error().isEmpty())
            std::abort(); // every refusal says why
        return 0;
    }
    QStringList fields;
    int last = reader.line();
    while (reader.next(fields)) {
        if (fields.size() != reader.header().size() || reader.line() <= last)
            std::abort();
        last = reader.line();
    }
    return 0;
}
