// Feeds arbitrary bytes to the fare file reader exactly as the route setting does.
#include "core/route/FareFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto count = core::readStopCount(bytes)) {
        const core::FareRecords read = core::readStopRecords(bytes, *count);
        if (read.ok())
            (void)core::writeFareFile(read.records);
        (void)core::trailingBytes(bytes, *count);
    }
    return 0;
}
