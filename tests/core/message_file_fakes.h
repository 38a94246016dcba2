// Test doubles for loading, saving and the reservation list: the fixture
// files, and a window stand-in that records what it is shown and answers
// from a script.  The scratch folder and the clock come along.
#pragma once

#include "core/message/message_file.h"
#include "core/settings/dos_time.h"
#include "fixed_clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rabesko::test {

inline std::string Fixture(std::string_view name)
{
    return std::string(RABESKO_FIXTURES) + "/message_file/" + std::string(name);
}

inline void SetModificationTime(const std::string& path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat failed");
}

struct Shown
{
    std::string caption;
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
};

class FakeUi final : public MessageFileUi
{
public:
    std::vector<std::string> statuses; // label and file name joined
    std::vector<Shown> messages;
    std::vector<std::string> events; // "check", "nifterm", in order
    bool checkAnswer = true;
    bool overLimitAnswer = false;
    std::function<void()> onSwitchToNifTerm;
    int busy = 0;

    void ShowStatus(std::string_view label, std::string_view fileName) override
    {
        statuses.push_back(std::string(label) + std::string(fileName));
    }
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    MessageAnswer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                              MessageButtons buttons) override
    {
        // No box is ever shown under the wait cursor.
        EXPECT_EQ(busy, 0);
        messages.push_back({std::string(caption), std::string(text), icon, buttons});
        return MessageAnswer::Ok;
    }
    // The check itself is scripted; with the check off, the real header
    // line-break test runs.
    bool CheckBeforeSave(MessageDocument& doc, CheckContext context) override
    {
        if (context == CheckContext::SavingUnchecked)
            return !CheckMessage(doc, context, Settings::Defaults(), *this).stopped;
        events.push_back("check");
        return checkAnswer;
    }
    // Recorded among the messages; answered from `overLimitAnswer`.
    bool AskSaveOverLimit(std::string_view caption, std::string_view text) override
    {
        EXPECT_EQ(busy, 0);
        messages.push_back({std::string(caption), std::string(text), MessageIcon::Warning,
                            MessageButtons::YesNoDefaultNo});
        return overLimitAnswer;
    }
    void SwitchToNifTerm() override
    {
        events.push_back("nifterm");
        if (onSwitchToNifTerm)
            onSwitchToNifTerm();
    }
};

} // namespace rabesko::test
