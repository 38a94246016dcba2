// Answers message boxes in the tests' place and records what was asked.
#pragma once

#include "ui/common/message_box.h"

#include <QString>
#include <deque>
#include <vector>

namespace rabesko::test {

struct AskedPrompt
{
    QString caption;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
};

class ScriptedPrompts final : public UserPrompts
{
public:
    // Answers given in turn; once they run out, the box's default button.
    std::deque<MessageAnswer> answers;
    std::vector<AskedPrompt> asked;

    MessageAnswer Show(QWidget*, const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        asked.push_back({caption, text, icon, buttons});
        if (!answers.empty()) {
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNoDefaultNo:
            return MessageAnswer::No;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            break;
        }
        return MessageAnswer::Yes;
    }
};

} // namespace rabesko::test
