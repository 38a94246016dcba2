#include "ui/frame/tools_menu.h"

#include "core/messages.h"
#include "core/tools/tool_command.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/sjis_mime.h"
#include "ui/frame/document_window.h"
#include "ui/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextEdit>
#include <utility>

namespace rabesko {

namespace {

bool StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

ToolLauncher& Launcher()
{
    static ToolLauncher launcher = StartDetached;
    return launcher;
}

// A text that Shift_JIS cannot hold whole ends before the first character it
// cannot hold: a tool gets nothing a message could not hold either.
std::string Held(const EncodeResult& result)
{
    return result.bytes;
}

// The selected text of the focused field of `window`: a header field or the
// body.
std::string SelectedText(const QWidget* window)
{
    const QWidget* focused = window->focusWidget();
    if (const auto* line = qobject_cast<const QLineEdit*>(focused))
        return Held(ToSjis(line->selectedText()));
    if (const auto* body = qobject_cast<const QPlainTextEdit*>(focused))
        return Held(BodyToSjis(body->textCursor().selectedText()));
    if (const auto* body = qobject_cast<const QTextEdit*>(focused))
        return Held(BodyToSjis(body->textCursor().selectedText()));
    return {};
}

std::string ClipboardText()
{
    return Held(SjisFromClipboard());
}

// An argument as the tool gets it: the line's text as the settings hold it,
// the file name as the file system names it, and the selection and the
// clipboard text as plain text, line breaks as the desktop writes them.
QString ArgumentText(const ToolArgument& argument)
{
    QString text;
    for (const ToolPiece& piece : argument.pieces) {
        switch (piece.source) {
        case ToolText::CommandLine:
            text += FromSjis(piece.bytes);
            break;
        case ToolText::FileName:
            text += QFile::decodeName(
                QByteArray(piece.bytes.data(), static_cast<qsizetype>(piece.bytes.size())));
            break;
        case ToolText::Selection:
        case ToolText::Clipboard:
            text += TextForOtherPrograms(piece.bytes);
            break;
        }
    }
    return text;
}

} // namespace

const ToolLauncher& CurrentToolLauncher()
{
    return Launcher();
}

ToolLauncherOverride::ToolLauncherOverride(ToolLauncher launcher)
    : previous_(std::exchange(Launcher(), std::move(launcher)))
{}

ToolLauncherOverride::~ToolLauncherOverride()
{
    Launcher() = std::move(previous_);
}

void THakelClass::UpdateToolsMenu()
{
    const Settings::ToolsSection& tools = settings_.Tools;
    bool any = false;
    for (std::size_t n = 0; n < menus_.menuR.size(); ++n) {
        QAction* item = menus_.menuR[n];
        const bool present = !tools.AppFile[n].empty();
        // A hidden item keeps its caption; "&&" shows one "&", as in Qt.
        if (present)
            item->setText(FromSjis(tools.AppName[n]));
        item->setVisible(present);
        any = any || present;
    }
    menus_.toolsSeparator->setVisible(any);
}

void THakelClass::menuR1Click(int tool)
{
    if (tool < 0 || static_cast<std::size_t>(tool) >= settings_.Tools.AppFile.size())
        return;
    ToolValues values;
    if (const DocumentWindow* doc = ActiveDocument()) {
        values.fileName = doc->FileName();
        values.selection = SelectedText(mdiArea_->currentSubWindow());
    }
    values.clipboard = ClipboardText();

    const auto command =
        BuildToolCommand(settings_.Tools.AppFile[static_cast<std::size_t>(tool)], values);
    if (!command)
        return;
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(command->arguments.size()));
    for (const ToolArgument& argument : command->arguments)
        arguments.append(ArgumentText(argument));
    const QString program = FromSjis(command->program);
    // A missing program would otherwise fail without a trace; the user is
    // told which one, and nothing else changes.
    if (!CurrentToolLauncher()(program, arguments))
        Prompts().Advise(this, UiText(msg::kToolCaption),
                         UiMessage(msg::kToolNotStarted, {program}));
}

} // namespace rabesko
