// Test doubles for loading, saving and the reservation list: a scratch
// folder, a clock that says what it is told, and a window stand-in that
// records what it is shown and answers from a script.
#pragma once

#include "core/dos_time.h"
#include "core/message_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rabesko::test {

class ScratchDir
{
public:
    ScratchDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rabesko-docs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(std::string_view name)
{
    return std::string(RABESKO_FIXTURES) + "/message_file/" + std::string(name);
}

// A local time in the middle of a minute, so that short ages stay ages in
// seconds in the packed arithmetic.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline void SetModificationTime(const std::string& path, std::time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat failed");
}

class FixedClock final : public Clock
{
public:
    std::time_t now = 0;
    std::time_t Now() const override { return now; }
};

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
