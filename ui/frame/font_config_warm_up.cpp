#include "ui/frame/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace rabesko {

FontConfigWarmUp::FontConfigWarmUp()
{
    // Fontconfig loads its configuration once per process, whichever thread
    // asks first; Qt's own first call then finds it there.  Without a thread
    // Qt simply loads it itself, later.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    Wait();
}

void FontConfigWarmUp::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace rabesko
