// Feeds arbitrary bytes to the fare file reader exactly as the route setting does, and checks the
// route setting's bounded reader (from an open file, keeping only the table's rows) against the
// reader of the whole bytes: the same rows, the same error naming the same record.
#include "core/route/FareFile.h"
#include "core/route/StopTable.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The bytes as a file on disk, as LoadFareFile opens it.
bool readBounded(const QByteArrayView bytes, int count, core::FareFileRead &out)
{
    static const int fd = memfd_create("fare", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), std::size_t(bytes.size()), 0) != bytes.size() || lseek(fd, 2, SEEK_SET) != 2)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(2))
        return false;
    out = core::readStopRecords(file, count, core::StopTable::kRows);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto count = core::readStopCount(bytes)) {
        const core::FareRecords read = core::readStopRecords(bytes, *count);
        if (read.ok())
            (void)core::writeFareFile(read.records);
        (void)core::trailingBytes(bytes, *count);

        core::FareFileRead bounded;
        if (*count > 0 && readBounded(bytes, *count, bounded)) {
            if (bounded.readFailed || bounded.read.error != read.error)
                std::abort();
            const std::size_t kept = std::min<std::size_t>(read.records.size(), core::StopTable::kRows);
            if (bounded.read.records.size() != kept)
                std::abort();
            for (std::size_t i = 0; i < kept; ++i)
                if (bounded.read.records[i].Name != read.records[i].Name ||
                    bounded.read.records[i].Column != read.records[i].Column)
                    std::abort();
        }
    }
    return 0;
}
