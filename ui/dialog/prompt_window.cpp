/*
 * Builds the one modal prompt window in one of four panel variants, each with its own widgets,
 * result and placement. The constructor picks a builder by Panel, widens the panel for the caption
 * and fixes the window to its size. Button handlers record a choice in kind_ or scope_ and accept,
 * while Panel3 and Panel4 write into the Settings they were given. The static entry points
 * construct the window, run exec and read the recorded result afterwards, so results mean
 * something only once the window has closed.
 */
#include "ui/dialog/prompt_window.h"

#include "core/messages.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_placement.h"
#include "ui/help/help_window.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace rabesko {

namespace {

QWidget* NewPanel(QWidget* parent, const char* name, int width, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // The window itself has the shadow colour; the panel covers it.
    panel->setPalette(QGuiApplication::palette());
    panel->setAutoFillBackground(true);
    panel->setGeometry(0, 0, width, height);
    return panel;
}

QPushButton* NewButton(QWidget* panel, const char* name, const char* text, QRect place)
{
    auto* button = new QPushButton(UiText(text), panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

QLabel* NewLabel(QWidget* panel, const char* text, QPoint place)
{
    auto* label = new QLabel(UiText(text), panel);
    label->move(place);
    label->adjustSize();
    return label;
}

} // namespace

// --- number field

DigitsEdit::DigitsEdit(QWidget* parent) : DigitsField(parent)
{
    // Putting back "0" on empty means ConfirmIndent never parses an empty field. The setText emits
    // textChanged again, but the text is then non-empty, so the handler stops there.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            setText(QStringLiteral("0"));
    });
}

// --- the window

THakelXClass::THakelXClass(Panel panel, QWidget* frame, Settings* settings)
    : QDialog(frame), panel_(panel), settings_(settings)
{
    setObjectName(QStringLiteral("HakelXClass"));
    setWindowTitle(UiText("雑用窓"));
    QFont windowFont = font();
    windowFont.setPixelSize(13);
    setFont(windowFont);
    // The window is given the palette's dark colour, so anything the panel does not cover shows as
    // shadow.
    QPalette shadow = palette();
    shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
    setPalette(shadow);
    setAutoFillBackground(true);

    QWidget* shown = nullptr;
    QString caption;
    // near marks the two button-only prompts: their buttons stretch to the window width, and they
    // go at a fixed offset from the frame rather than centred.
    bool near = false;
    switch (panel) {
    case Panel::Panel1:
        shown = BuildPanel1();
        caption = UiText("新規作成");
        near = true;
        break;
    case Panel::Panel2:
        shown = BuildPanel2();
        caption = UiText("予約を開く");
        near = true;
        break;
    case Panel::Panel3:
        shown = BuildPanel3();
        caption = UiText("Rabesko - 名前を付けて保存");
        break;
    case Panel::Panel4:
        shown = BuildPanel4();
        caption = UiText("Rabesko - 段下げ");
        break;
    }
    // The client area takes the panel's size, widened where the caption
    // needs more room, and the panel fills it; no resizing.
    setWindowTitle(caption);
    // Example: a CaptionRoom of 220 with side margins of 4 and 4 leaves 212, so the 137-wide
    // Panel1 becomes 212 wide, while the 425-wide Panel3 stays 425.
    const QMargins frameMargins = FrameMargins(this, frame);
    const int width = std::max(shown->width(), CaptionRoom(caption, frame) - frameMargins.left() -
                                                   frameMargins.right());
    shown->resize(width, shown->height());
    // Only the stacked buttons of Panel1 and Panel2 follow the new width. The widgets of Panel3
    // and Panel4 keep their set places, leaving any extra width empty on the right.
    for (QPushButton* button : shown->findChildren<QPushButton*>())
        if (near)
            button->resize(width, button->height());
    setFixedSize(shown->size());

    if (near)
        PlaceWindow(this, PlaceNear(OwnerOuter(frame)), frame);
    else
        PlaceCentredOver(this, frame);
}

// Example: a frame whose outer top-left is (100, 50) gives (116, 114), which PlaceWindow then
// keeps on the screen.
QPoint THakelXClass::PlaceNear(const QRect& ownerOuter)
{
    return {ownerOuter.left() + 16, ownerOuter.top() + 64};
}

QWidget* THakelXClass::BuildPanel1()
{
    QWidget* panel = NewPanel(this, "Panel1", 137, 90);
    const struct
    {
        const char* name;
        const char* text;
        NewKind kind;
    } buttons[] = {
        {"ForumButton", "会議室／ﾊﾟﾃｨｵ(&R)", NewKind::Forum},
        {"MailButton", "メール(&M)", NewKind::Mail},
        {"WebBoardButton", "HP／掲示板(&H)", NewKind::WebBoard},
    };
    // Each button is 30 high and the next starts 30 lower, so the three exactly fill the 90-pixel
    // panel.
    int top = 0;
    for (const auto& b : buttons) {
        QPushButton* button = NewButton(panel, b.name, b.text, {0, top, panel->width(), 30});
        // The kind is captured by value, because the buttons array is local and gone once this
        // function returns.
        const NewKind kind = b.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            kind_ = kind;
            accept();
        });
        top += 30;
    }
    return panel;
}

QWidget* THakelXClass::BuildPanel2()
{
    QWidget* panel = NewPanel(this, "Panel2", 129, 60);
    QPushButton* next = NewButton(panel, "NextButton", "次回予約(&R)", {0, 0, panel->width(), 30});
    QPushButton* all = NewButton(panel, "AllButton", "全予約(&A)", {0, 30, panel->width(), 30});
    connect(next, &QPushButton::clicked, this, [this] {
        scope_ = ReservationScope::Next;
        accept();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        scope_ = ReservationScope::All;
        accept();
    });
    return panel;
}

QWidget* THakelXClass::BuildPanel3()
{
    QWidget* panel = NewPanel(this, "Panel3", 425, 161);
    NewLabel(panel, "Rabeskoはあくまで 外部エディタ です。", {24, 14});
    NewLabel(panel, "ここで付けた名前はNifTermには認識されていません。", {24, 34});
    NewLabel(panel, "予約したいときはNifTermで送信予約を行って下さい。", {24, 54});

    QPushButton* ok = NewButton(panel, "OkButton", "&OK", {104, 84, 96, 28});
    QPushButton* help = NewButton(panel, "HelpButton", "ﾍﾙﾌﾟ(&H)", {224, 84, 96, 28});
    ok->setDefault(true);
    // Esc presses OK on this panel, so dismissing with Esc also stores the check box into
    // SaveAsInfo.
    cancelButton_ = ok;

    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 122, 409, 2);

    dontShowAgain_ = new QCheckBox(UiText("以降このメッセージを表示しない。"), panel);
    dontShowAgain_->setObjectName(QStringLiteral("DontShowAgain"));
    dontShowAgain_->setGeometry(24, 132, 380, 22);

    connect(ok, &QPushButton::clicked, this, [this] {
        // SaveAsInfo stays true while the notice should keep appearing. settings_ must not be null
        // for this panel.
        settings_->Setting.SaveAsInfo = !dontShowAgain_->isChecked();
        accept();
    });
    connect(help, &QPushButton::clicked, this,
            [this] { HelpWindow::ShowTopic(help_topic::kSaveAsNotice, parentWidget()); });
    ok->setFocus();
    return panel;
}

QWidget* THakelXClass::BuildPanel4()
{
    QWidget* panel = NewPanel(this, "Panel4", 245, 79);
    NewLabel(panel, "行頭に", {10, 13});
    indentField_ = new DigitsEdit(panel);
    indentField_->setObjectName(QStringLiteral("IndentField"));
    // Asked for as fixed pitch, not only taken from the system's fixed font,
    // whose family may not say so on every font set-up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(13);
    indentField_->setFont(fixed);
    indentField_->setGeometry(54, 9, 32, 24);
    NewLabel(panel, "ﾊﾞｲﾄ空白を入れる。", {92, 13});

    QPushButton* ok = NewButton(panel, "OkButton", "&OK", {8, 42, 110, 30});
    QPushButton* cancel = NewButton(panel, "CancelButton", "ｷｬﾝｾﾙ", {127, 42, 110, 30});
    ok->setDefault(true);
    cancelButton_ = cancel;
    connect(ok, &QPushButton::clicked, this, &THakelXClass::ConfirmIndent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    indentField_->setText(QString::number(settings_->Environment.Indent));
    // As the field is entered, typing replaces the number.
    indentField_->selectAll();
    indentField_->setFocus();
    return panel;
}

void THakelXClass::ConfirmIndent()
{
    const QString text = indentField_->text();
    // DigitsValue gives nothing for text it cannot read as an integer. The error message then
    // quotes the text as typed.
    const std::optional<int> value = DigitsValue(text);
    if (!value) {
        Prompts().ReportError(this, UiMessage(msg::kNotAnInteger, {text}));
        return; // the window stays open
    }
    settings_->Environment.Indent = static_cast<std::uint8_t>(*value);
    // This is the only place the flag is set, so Cancel, Esc or closing the window make AskIndent
    // return false.
    indentConfirmed_ = true;
    accept();
}

void THakelXClass::keyPressEvent(QKeyEvent* event)
{
    // An unmodified Esc presses the recorded button so that its handler runs: OK on Panel3, Cancel
    // on Panel4. Panel1 and Panel2 just reject, leaving their result empty.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cancelButton_)
            cancelButton_->click();
        else
            reject();
        return;
    }
    // A window of buttons only has no field to type into: a button's access
    // letter presses it without Alt too.
    const bool buttonsOnly = panel_ == Panel::Panel1 || panel_ == Panel::Panel2;
    // Ctrl and Meta chords are left to the dialog; a press with Alt or Shift still reaches the
    // access-letter search.
    const auto chords = Qt::ControlModifier | Qt::MetaModifier;
    if (buttonsOnly && !(event->modifiers() & chords)) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            // Example: for "メール(&M)" the mnemonic is Alt+M, whose key part, Key_M, matches a plain
            // M press.
            if (!mnemonic.isEmpty() && mnemonic[0].key() == event->key() && button->isVisible() &&
                button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    // Keys not handled here, Return for the default button among them, go on to QDialog.
    QDialog::keyPressEvent(event);
}

// --- entry points

std::optional<THakelXClass::NewKind> THakelXClass::AskNewKind(QWidget* frame)
{
    THakelXClass window(Panel::Panel1, frame);
    // The value exec returns is not used. The answer is whatever the button handlers stored, so a
    // dismissed window yields nothing.
    window.exec();
    return window.ChosenKind();
}

std::optional<THakelXClass::ReservationScope> THakelXClass::AskReservationScope(QWidget* frame)
{
    THakelXClass window(Panel::Panel2, frame);
    window.exec();
    return window.ChosenScope();
}

void THakelXClass::ShowSaveAsNotice(QWidget* frame, Settings& settings)
{
    // The window writes into the caller's settings itself, before exec returns.
    THakelXClass window(Panel::Panel3, frame, &settings);
    window.exec();
}

bool THakelXClass::AskIndent(QWidget* frame, Settings& settings)
{
    THakelXClass window(Panel::Panel4, frame, &settings);
    window.exec();
    return window.IndentConfirmed();
}

} // namespace rabesko
