// When a document's recovery copy is due: a couple of seconds after typing
// pauses, and at least every ten seconds while it goes on.  Plain times in
// milliseconds from any steady clock; the window runs one single-shot timer
// to the time this gives, and none while nothing is pending.
#pragma once

#include <cstdint>
#include <optional>

namespace rabesko {

class CopySchedule
{
public:
    static constexpr std::int64_t kPauseMs = 2000;
    static constexpr std::int64_t kLongestWaitMs = 10000;

    // A change at `now`: the time the copy is then due.
    std::int64_t Changed(std::int64_t now)
    {
        if (!firstChange_)
            firstChange_ = now;
        const std::int64_t pause = now + kPauseMs;
        const std::int64_t latest = *firstChange_ + kLongestWaitMs;
        return pause < latest ? pause : latest;
    }
    // The copy was written (or removed): nothing is pending.
    void Done() { firstChange_.reset(); }
    bool Pending() const { return firstChange_.has_value(); }

private:
    std::optional<std::int64_t> firstChange_;
};

} // namespace rabesko
