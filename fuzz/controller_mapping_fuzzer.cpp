// Feeds arbitrary bytes to the controller mapping reader, then reads every binding it kept back
// from its names, as a user would copy them from the standard error into the file.
#include "remote/controller/ControllerMapping.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const remote::ControllerMapping::Read read =
        remote::ControllerMapping::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const auto &[input, command] : read.mapping.bindings()) {
        if (remote::ControllerInput::parse(input.name(), input.isPad()) != input)
            std::abort();
        if (remote::ControllerCommand::parse(command.name()) != command)
            std::abort();
    }
    return 0;
}
