// Loading the system's font configuration is the largest single piece of a
// start, and nothing in it depends on the application object: it runs on a
// thread of its own while Qt connects to the display, so that the first font
// the frame asks for finds it loaded.
#pragma once

#include <pthread.h>

namespace rabesko {

class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration is loaded; at once after the first call.
    void Wait();

private:
    pthread_t thread_{};
    bool running_ = false;
};

} // namespace rabesko
