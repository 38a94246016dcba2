/*
 * Shows the program's prompts as QMessageBox dialogs. Show picks an owner window, wraps overlong
 * lines to a width taken from the screen, and maps the button set and the result. The UserPrompts
 * helpers all call the virtual Show, so the object Prompts returns receives every one of them.
 * Prompts returns the innermost live PromptsOverride, or else one static MessageBoxPrompts.
 */
#include "ui/common/message_box.h"

#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_placement.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace rabesko {

namespace {

// Null means the real message boxes. Each PromptsOverride sets this and restores its predecessor,
// so overrides can nest.
UserPrompts* g_override = nullptr;

// MessageIcon::None falls through to NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Placed by the platform over its owner, and then whole onto the screen,
// which the platform's placement misses by the width of the window frame.
class PlacedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        // This runs after the base showEvent, so the platform has already placed the box before
        // KeepOnScreen adjusts it relative to the parent.
        KeepOnScreen(this, parentWidget());
    }
};

QWidget* OwnerFor(QWidget* parent)
{
    // window() gives the top-level window, so the box sits over the whole window rather than over
    // a child widget.
    if (parent)
        return parent->window();
    // An open modal dialog is preferred over the active window, so the box stacks above that
    // dialog.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Each line of `text` broken into lines no wider than `maxWidth`, at word
// boundaries where there are any and anywhere else: a long path has no place
// the label would break it, and made the box wider than the screen.
QString WrapLongLines(const QString& text, const QFont& font, qreal maxWidth)
{
    const QFontMetricsF metrics(font);
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Lines that already fit are kept unchanged; only overlong lines go through QTextLayout.
        if (metrics.horizontalAdvance(line) <= maxWidth) {
            out << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each createLine yields the next piece until the text is used up; setLineWidth decides
        // where that piece ends, and textStart and textLength index into line.
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(maxWidth);
            out << line.mid(piece.textStart(), piece.textLength());
        }
        layout.endLayout();
    }
    // Joining with '\n' keeps the original line breaks alongside the new ones.
    return out.join(QLatin1Char('\n'));
}

// As wide as a message box's text grows before the box wraps it.
qreal MaxTextWidth(const QWidget* owner)
{
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    // 800 is used when there is no screen. A screen 1920 wide gives min(960, 500) = 500; one 800
    // wide gives 400.
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 800;
    return std::min(screenWidth / 2, 500);
}

} // namespace

MessageAnswer UserPrompts::ShowSjis(QWidget* parent, std::string_view caption,
                                    std::string_view text, MessageIcon icon, MessageButtons buttons)
{
    // Both strings are decoded with FromSjis before reaching the virtual Show, so an override sees
    // them as QStrings.
    return Show(parent, FromSjis(caption), FromSjis(text), icon, buttons);
}

void UserPrompts::Refuse(QWidget* parent, const QString& caption, const QString& text)
{
    Show(parent, caption, text, MessageIcon::Error, MessageButtons::Ok);
}

void UserPrompts::Advise(QWidget* parent, const QString& caption, const QString& text)
{
    Show(parent, caption, text, MessageIcon::Warning, MessageButtons::Ok);
}

bool UserPrompts::Ask(QWidget* parent, const QString& caption, const QString& text,
                      MessageIcon icon)
{
    return Show(parent, caption, text, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
}

MessageAnswer UserPrompts::AskYesNoCancel(QWidget* parent, const QString& caption,
                                          const QString& text, MessageIcon icon)
{
    return Show(parent, caption, text, icon, MessageButtons::YesNoCancel);
}

void UserPrompts::ReportError(QWidget* parent, const QString& text)
{
    // The caption always comes from msg::kAppCaption, whatever the caller is.
    Show(parent, UiText(msg::kAppCaption), text, MessageIcon::Error, MessageButtons::Ok);
}

MessageAnswer MessageBoxPrompts::Show(QWidget* parent, const QString& caption, const QString& text,
                                      MessageIcon icon, MessageButtons buttons)
{
    QWidget* owner = OwnerFor(parent);
    PlacedMessageBox box(owner);
    box.setWindowTitle(caption);
    // Paths and message texts are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    // The line width is measured with the box's own font.
    box.setText(WrapLongLines(text, box.font(), MaxTextWidth(owner)));
    box.setIcon(ToQtIcon(icon));
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        // With OK as the escape button, Esc or closing the box answers Ok.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // YesNoDefaultNo differs only in the default button; Esc answers No in both cases.
        box.setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // exec runs a nested event loop until the box closes.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        break;
    }
    // Any other result maps to the answer the header gives for a box closed without a button.
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

UserPrompts& Prompts()
{
    if (g_override)
        return *g_override;
    // Created on first use, and only if Prompts is ever called with no override in place.
    static MessageBoxPrompts boxes;
    return boxes;
}

// The constructor saves the current override so that the destructor can put it back; nested
// overrides therefore unwind in reverse order.
PromptsOverride::PromptsOverride(UserPrompts& prompts) : previous_(g_override)
{
    g_override = &prompts;
}

PromptsOverride::~PromptsOverride()
{
    g_override = previous_;
}

} // namespace rabesko
