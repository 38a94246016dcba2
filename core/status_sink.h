// How a command that runs without a window reports progress and asks the user.
// The document window answers it with its status panel, wait cursor and message
// boxes; tests answer it with a recorder and scripted answers.
#pragma once

#include <string_view>

namespace rabesko {

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error
};
enum class MessageButtons
{
    Ok,
    YesNo,
    YesNoDefaultNo, // for a question whose Yes may cost the user something
    YesNoCancel
};
enum class MessageAnswer
{
    Ok,
    Yes,
    No,
    Cancel
};

class StatusSink
{
public:
    virtual ~StatusSink() = default;

    // The message panel of the status bar: `label` (Shift_JIS, such as "編集中:",
    // or empty) followed by `fileName`, the document's file name exactly as the
    // document holds it (empty for a document without one).  They are passed
    // apart because a path is not Shift_JIS text; the window converts each.
    // The window paints the text at once, without taking user input.
    virtual void ShowStatus(std::string_view label, std::string_view fileName) = 0;

    // The wait cursor.  Calls nest: the cursor is busy while more BeginBusy
    // than EndBusy calls have been made.  Use BusyCursor rather than these.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;

    // A modal message box.  Caption and text are Shift_JIS; a LF in the text
    // starts a new line.  Returns the button pressed; a box closed without a
    // button answers No (Yes/No) or Cancel (Yes/No/Cancel), and Ok otherwise.
    virtual MessageAnswer ShowMessage(std::string_view caption, std::string_view text,
                                      MessageIcon icon, MessageButtons buttons) = 0;
};

// Holds the wait cursor for its lifetime, so that every way out of a command,
// an exception included, restores the normal cursor.
class BusyCursor
{
public:
    explicit BusyCursor(StatusSink& sink) : sink_(sink) { sink_.BeginBusy(); }
    ~BusyCursor() { sink_.EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    StatusSink& sink_;
};

} // namespace rabesko
