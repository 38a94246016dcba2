// Message boxes: the program's refusals, advice, questions and the
// application-wide error report.  The program's windows ask through
// UserPrompts so that tests can answer in their place.
#pragma once

#include "core/status_sink.h"

#include <QString>
#include <string_view>

class QWidget;

namespace rabesko {

class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // A modal box over `parent` (null: the active window).  Returns the button
    // pressed; a box closed without a button answers No (Yes/No), Cancel
    // (Yes/No/Cancel) or Ok.
    virtual MessageAnswer Show(QWidget* parent, const QString& caption, const QString& text,
                               MessageIcon icon, MessageButtons buttons) = 0;

    // The same for Shift_JIS caption and text, as core composes them.
    MessageAnswer ShowSjis(QWidget* parent, std::string_view caption, std::string_view text,
                           MessageIcon icon, MessageButtons buttons);

    // A refusal: error icon, OK.
    void Refuse(QWidget* parent, const QString& caption, const QString& text);
    // Advice: exclamation icon, OK.
    void Advise(QWidget* parent, const QString& caption, const QString& text);
    // A question: Yes and No; true for Yes.
    bool Ask(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon);
    // The close prompt: Yes, No and Cancel.
    MessageAnswer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                                 MessageIcon icon);
    // The application-wide error report: caption "Rabesko", error icon, OK.
    void ReportError(QWidget* parent, const QString& text);
};

// The real thing: QMessageBox, with the caption, icon and buttons asked for.
// Its buttons read in Japanese once InstallJapaneseTranslation has run.
class MessageBoxPrompts final : public UserPrompts
{
public:
    MessageAnswer Show(QWidget* parent, const QString& caption, const QString& text,
                       MessageIcon icon, MessageButtons buttons) override;
};

// The prompts the windows use: message boxes, unless a PromptsOverride is
// alive.
UserPrompts& Prompts();

// Puts other prompts in place for its lifetime (tests).
class PromptsOverride
{
public:
    explicit PromptsOverride(UserPrompts& prompts);
    ~PromptsOverride();
    PromptsOverride(const PromptsOverride&) = delete;
    PromptsOverride& operator=(const PromptsOverride&) = delete;

private:
    UserPrompts* previous_;
};

} // namespace rabesko
