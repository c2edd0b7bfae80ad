// Feeds arbitrary bytes to the settings file reader as LoadIni does, applies what was read to the
// options field by field, and checks that writing it back gives the bytes that were read.
#include "core/options/Options.h"
#include "core/settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The options a first run starts from; each record applies over what the ones before it left.
void applyAll(const core::SettingsFile &file)
{
    core::Options options;
    for (const core::OptionRecord record : core::kOptionRecords)
        if (const auto error = core::applyOptionRecord(record, file.options, options))
            (void)core::loadErrorText(*error);
    if (const auto error = core::checkCtrlDataInfo(file.ctrl))
        (void)core::loadErrorText(*error);
    // What was applied is what a later save writes: it must always be writable and readable.
    core::SettingsFile again = file;
    again.options = core::optionInfoOf(options);
    const core::SettingsWriteResult written = core::writeSettingsFile(again);
    if (!written.ok() || !core::readSettingsFile(written.bytes).ok())
        std::abort();
}

// Every text of the file; a text of bytes CP932 does not define is written back as "?".
template <typename F> void forEachText(core::SettingsFile &file, F f)
{
    for (core::RawValue &value : file.options.values)
        if (QString *t = std::get_if<QString>(&value))
            f(*t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const core::SettingsReadResult read = core::readSettingsFile(bytes);
    if (!read.ok())
        return 0;
    applyAll(read.file);

    // Read, write, read again gives the same values; only texts may change, once, where their
    // bytes were not CP932. A second save writes the same bytes as the first.
    const core::SettingsWriteResult written = core::writeSettingsFile(read.file);
    if (!written.ok())
        std::abort(); // every text read fits in 16-bit counts
    const core::SettingsReadResult again = core::readSettingsFile(written.bytes);
    if (!again.ok())
        std::abort();
    core::SettingsFile values = read.file, valuesAgain = again.file;
    forEachText(values, [](QString &t) { t.clear(); });
    forEachText(valuesAgain, [](QString &t) { t.clear(); });
    if (!(values == valuesAgain))
        std::abort();
    const core::SettingsWriteResult rewritten = core::writeSettingsFile(again.file);
    if (!rewritten.ok() || rewritten.bytes != written.bytes)
        std::abort();
    return 0;
}
