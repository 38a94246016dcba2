#include "ui/frame/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>

namespace rabesko {

namespace {

void* LoadConfiguration(void*)
{
    // Fontconfig loads its configuration once per process, whichever thread
    // asks first; Qt's own first call then finds it there.  Without a thread
    // Qt simply loads it itself, later.
    FcInit();
    return nullptr;
}

// Every processor this thread may run on but the one it runs on now; false
// where that leaves none or is not known.
bool OtherProcessors(cpu_set_t& others)
{
    CPU_ZERO(&others);
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof others, &others) != 0)
        return false;
    CPU_CLR(current, &others);
    return CPU_COUNT(&others) > 0;
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp()
{
    // Some schedulers, virtual machines' among them, start a new thread on
    // the processor of the thread that made it even while another stands
    // idle; the main thread then waits a whole time slice behind the very
    // work this thread is meant to take off it.  So it is kept off the main
    // thread's processor from its first instruction on.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        cpu_set_t others;
        if (OtherProcessors(others))
            pthread_attr_setaffinity_np(&attributes, sizeof others, &others);
        running_ = pthread_create(&thread_, &attributes, LoadConfiguration, nullptr) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!running_)
        running_ = pthread_create(&thread_, nullptr, LoadConfiguration, nullptr) == 0;
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    Wait();
}

void FontConfigWarmUp::Wait()
{
    if (running_) {
        pthread_join(thread_, nullptr);
        running_ = false;
    }
}

} // namespace rabesko
