#pragma once

#include <thread>

// Reads the system's font configuration on a worker thread. Reading it takes milliseconds (dozens
// of configuration files, the font caches) and the toolkit does it at the first text it measures;
// started before the application object, it is done while the panel is being built.
namespace platform {

class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

    // Returns once the configuration is read. Call before the first text is measured or drawn, so
    // the toolkit finds it ready instead of reading it a second time alongside.
    void wait();

private:
    std::thread m_reader;
};

}  // namespace platform
