// Start-up: the font configuration read on a second thread while the program connects to the display.
#include "app/FontWarmUp.h"

#include <dlfcn.h>

FontWarmUp::FontWarmUp()
{
    // The font library is already loaded with Qt's; its entry is looked up rather than
    // linked, so that the program needs nothing more than Qt does. Its initialisation is
    // safe to run beside other threads, and when Qt asks for it later it finds it done.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init)
        m_thread = std::thread([init] { init(); });
}

FontWarmUp::~FontWarmUp()
{
    Wait();
}

void FontWarmUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
