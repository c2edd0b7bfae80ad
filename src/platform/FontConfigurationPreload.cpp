/*
 * FcInit runs on a thread from construction until wait() or the destructor joins it.
 */
#include "platform/FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>

namespace platform {

FontConfigurationPreload::FontConfigurationPreload() : m_reader([] { FcInit(); }) {}

FontConfigurationPreload::~FontConfigurationPreload()
{
    wait();
}

void FontConfigurationPreload::wait()
{
    // Joining twice would throw.
    if (m_reader.joinable())
        m_reader.join();
}

}  // namespace platform
