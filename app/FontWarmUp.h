// Start-up: the font configuration read on a second thread while the program connects to the display.
#pragma once

#include <thread>

// Reading the system's font configuration is the largest single step before the main
// window can show any text (some 5 ms here: dozens of configuration files parsed), yet
// nothing needs it until the first font is asked for. FontWarmUp reads it on a thread
// of its own from its construction on, beside the connection to the display; Wait()
// returns once it is read, and must come before the first use of a font. Where the
// font library is not the one in use, it does nothing.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void Wait();

private:
    std::thread m_thread;
};
