// How loading, saving and the text tools report to the user from a window:
// the frame's status text, the wait cursor and message boxes.
#pragma once

#include "core/message/message_file.h"

#include <functional>

class QWidget;

namespace rabesko {

class DocumentFrame;

class WindowStatus final : public MessageFileUi
{
public:
    // Message boxes stand over `owner` (null: the frame).
    WindowStatus(DocumentFrame& frame, QWidget* owner);

    // The message check before a save; unset, every save goes ahead.
    std::function<bool(MessageDocument&, CheckContext)> checkBeforeSave;

    // The frame's Panel4: `label` and the file name, painted without taking
    // user input once the operation has run long enough for it to be seen.
    void ShowStatus(std::string_view label, std::string_view fileName) override;
    void BeginBusy() override;
    void EndBusy() override;
    MessageAnswer ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                              MessageButtons buttons) override;
    bool CheckBeforeSave(MessageDocument& doc, CheckContext context) override;
    // A warning box whose default button is No.
    bool AskSaveOverLimit(std::string_view caption, std::string_view text) override;
    // The frame's NifTerm switch.
    void SwitchToNifTerm() override;

private:
    DocumentFrame& frame_;
    QWidget* owner_;
};

// Whether the frame is on screen: before its first paint (the start-up file
// opens then) nothing of the program can be seen, so there is neither a
// status to paint nor a pointer over it to change.
bool OnScreen(DocumentFrame& frame);

} // namespace rabesko
