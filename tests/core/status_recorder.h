// A StatusSink for tests: records what a command shows and answers its
// questions from a script.
#pragma once

#include "core/status_sink.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace rabesko::test {

struct ShownMessage
{
    std::string caption;
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
};

class StatusRecorder : public StatusSink
{
public:
    std::vector<std::string> statuses; // label and file name, joined
    std::vector<ShownMessage> messages;
    std::deque<MessageAnswer> answers; // answers to Yes/No questions, in order
    int busy = 0;
    int maxBusy = 0;
    // Whether the cursor was busy while each status and message was shown.
    std::vector<bool> busyAtStatus;
    std::vector<bool> busyAtMessage;

    void ShowStatus(std::string_view label, std::string_view fileName) override
    {
        statuses.push_back(std::string(label) + std::string(fileName));
        busyAtStatus.push_back(busy > 0);
    }
    void BeginBusy() override
    {
        ++busy;
        maxBusy = std::max(maxBusy, busy);
    }
    void EndBusy() override { --busy; }
    MessageAnswer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                              MessageButtons buttons) override
    {
        messages.push_back({std::string(caption), std::string(text), icon, buttons});
        busyAtMessage.push_back(busy > 0);
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (answers.empty())
            throw std::logic_error("unexpected question: " + std::string(text));
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace rabesko::test
