// Feeds arbitrary bytes to the announcement file reader as LoadTape does, then walks the tape
// both ways as the tape buttons do.
#include "core/options/Options.h"
#include "core/tape/TapeFile.h"
#include "core/tape/TapeState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    core::TapeRead read = core::readTapeFile(bytes);
    if (!read.ok()) {
        if (!read.entries.empty())
            std::abort(); // a refused file leaves no half tape
        return 0;
    }
    // One entry per line of the file.
    if (int(read.entries.size()) != core::countTapeLines(core::decodeTapeText(bytes)))
        std::abort();

    core::TapeState tape;
    tape.replace(std::move(read.entries));
    const core::Options options;
    const int count = tape.TapeCount();
    for (int i = 0; i <= count; ++i)
        if (const auto pos = tape.next())
            (void)core::preAnnouncementSound(options, core::TapeDirection::Next, tape.soundFlag(*pos));
    if (tape.TapePos() != count)
        std::abort();
    for (int i = 0; i <= count; ++i)
        if (const auto pos = tape.back())
            (void)core::preAnnouncementSound(options, core::TapeDirection::Back, tape.soundFlag(*pos));
    if (tape.TapePos() != 1)
        std::abort();
    (void)tape.stepFlag(count + 1);
    (void)tape.text(0);
    return 0;
}
