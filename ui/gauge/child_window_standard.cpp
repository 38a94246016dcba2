/*
 * Shows a sample child window laid out like a document, a yellow page of numbered lines under an
 * optional ruler, with a control panel floating over the lines. Open reuses a visible instance or
 * creates one. The constructor loads the ChildWindow settings into the controls and disables the
 * frame's Options item; the destructor and an accepted close enable it again. The user sizes or
 * maximises the window itself. Confirming writes its size or maximised tick, the ruler tick and
 * the combo choice back to the settings; cancelling restores the stored maximised state and
 * changes no setting.
 */
#include "ui/gauge/child_window_standard.h"

#include "core/messages.h"
#include "ui/common/qt_text.h"
#include "ui/frame/child_window_size.h"
#include "ui/frame/document_frame.h"
#include "ui/help/help_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace rabesko {

namespace {

// Least height of the ruler in pixels; a font whose line is taller raises it.
constexpr int kRulerHeight = 18;
// Two digits at most, so every number fits the same two columns.
constexpr int kLineCount = 99;

// " 1" to "99", one a line.
QString NumberedLines()
{
    QStringList lines;
    lines.reserve(kLineCount);
    // The field width of 2 pads with a space, so 7 becomes " 7" and the single digits line up
    // under the tens.
    for (int n = 1; n <= kLineCount; ++n)
        lines << QStringLiteral("%1").arg(n, 2);
    return lines.join(QLatin1Char('\n'));
}

// Clamps before narrowing, so a width of 70000 is stored as 65535 and a negative one as 0, rather
// than wrapping.
std::uint16_t ToUInt16(int value)
{
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// Returns the same pointer, so a control is created, named and stored in one expression.
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// A hidden window has been closed and waits for deletion, so it is passed over and a fresh one is
// made instead of reviving it.
THakelGClass* THakelGClass::Open(DocumentFrame& frame)
{
    QMdiArea* area = frame.ClientArea();
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (auto* existing = qobject_cast<THakelGClass*>(sub); existing && !existing->isHidden()) {
            area->setActiveSubWindow(existing);
            return existing;
        }
    }
    // Made without a parent; addSubWindow gives the area ownership.
    auto* window = new THakelGClass(frame);
    area->addSubWindow(window);
    window->show();
    area->setActiveSubWindow(window);
    return window;
}

// FormCreate
THakelGClass::THakelGClass(DocumentFrame& frame)
    : QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                 Qt::WindowCloseButtonHint),
      frame_(frame), frameWidget_(frame.FrameWidget()), menuOR_(frame.Menus().menuOR)
{
    setObjectName(QStringLiteral("THakelGClass"));
    // Every close destroys the window, so the destructor's re-enabling of the menu item always
    // runs and the next Open builds anew.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(UiText(msg::kChildWindowStandardCaption));

    const QFont font = frame.DocumentFont();
    const QFontMetrics metrics(font);
    // Window and Base are both yellow, so the content behind the memo and the memo's text area
    // show as one page.
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    yellow.setColor(QPalette::Base, Qt::yellow);
    yellow.setColor(QPalette::Text, Qt::black);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(yellow);
    content->setFont(font);

    memo1_ = Named(new QPlainTextEdit(content), "Memo1");
    memo1_->setReadOnly(true);
    memo1_->setFrameShape(QFrame::NoFrame);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo1_->setFocusPolicy(Qt::ClickFocus); // out of the tab order
    memo1_->setContextMenuPolicy(Qt::NoContextMenu);
    memo1_->setUndoRedoEnabled(false);
    memo1_->setPlainText(NumberedLines());
    // The memo's text margin in pixels, used as the ruler's indent and the panel's offset, so both
    // line up with the first character of the lines.
    const int textLeft = static_cast<int>(memo1_->document()->documentMargin());

    // The ruler's columns stand over the memo's byte columns.  A font taller
    // than the panel widens it rather than being cut.
    panel3_ = Named(new QLabel(UiText(msg::kRulerText), content), "Panel3");
    panel3_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel3_->setIndent(textLeft);
    panel3_->setFixedHeight(std::max(kRulerHeight, metrics.height()));
    panel3_->setTextFormat(Qt::PlainText);
    // Narrower than the ruler, the window cuts it off, as it does the lines.
    panel3_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // With the Ignored policy this lets the window shrink below the width of the ruler's text.
    panel3_->setMinimumWidth(0);

    // Zero margins and spacing keep the ruler flush over the lines; the memo's stretch of 1 gives
    // it all the extra height.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panel3_);
    column->addWidget(memo1_, 1);

    // The control panel lies over the numbered lines, clear of the numbers.
    panel1_ = Named(new QFrame(memo1_), "Panel1");
    panel1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1_->setAutoFillBackground(true);
    // The panel keeps the ordinary colours of controls, not the yellow.
    QPalette plain = QApplication::palette();
    for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
        plain.setBrush(role, QApplication::palette().brush(role));
    // Setting this explicitly stops the panel inheriting the yellow from the content widget.
    panel1_->setPalette(plain);
    panel1_->setFont(QApplication::font());
    label1_ = Named(new QLabel(UiText("制御(&C):"), panel1_), "Label1");
    comboBox1_ = Named(new QComboBox(panel1_), "ComboBox1");
    comboBox1_->addItems({UiText("子窓のサイズを制御しない"),
                          UiText("新しい子窓をこのサイズで開く"),
                          UiText("ｱｸﾃｨﾌﾞ子窓をこのサイズにする")});
    // The label's access key moves the focus to the combo box.
    label1_->setBuddy(comboBox1_);
    checkBox1_ = Named(new QCheckBox(UiText("最大化する(&M)"), panel1_), "CheckBox1");
    checkBox2_ = Named(new QCheckBox(UiText("ルーラーを表示する(&R)"), panel1_), "CheckBox2");
    button1_ = Named(new QPushButton(UiText("決定(&O)"), panel1_), "Button1");
    button2_ = Named(new QPushButton(UiText("ｷｬﾝｾﾙ"), panel1_), "Button2");
    button3_ = Named(new QPushButton(UiText("ﾍﾙﾌﾟ(&H)"), panel1_), "Button3");
    button1_->setDefault(true);
    auto* grid = new QGridLayout(panel1_);
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(comboBox1_, 0, 1);
    grid->addWidget(checkBox1_, 1, 0, 1, 2);
    grid->addWidget(checkBox2_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);
    buttons->addWidget(button3_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // No layout sizes the panel, so it takes its own size hint once here.
    panel1_->resize(panel1_->sizeHint());
    panel1_->move(textLeft + 4 * metrics.horizontalAdvance(QLatin1Char('0')),
                  textLeft + metrics.lineSpacing());
    setWidget(content);

    connect(checkBox1_, &QCheckBox::toggled, this, &THakelGClass::CheckBox1Click);
    connect(checkBox2_, &QCheckBox::toggled, this, &THakelGClass::CheckBox2Click);
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, &THakelGClass::ComboBox1Change);
    connect(button1_, &QPushButton::clicked, this, &THakelGClass::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &THakelGClass::Button2Click);
    connect(button3_, &QPushButton::clicked, this, &THakelGClass::Button3Click);
    // Both Enter keys go to Default; the shortcut context limits them to focus inside this window,
    // so other child windows keep their Enter.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, &THakelGClass::Default);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &THakelGClass::Button2Click);
    // Kept so the destructor can cut it. FormActivate runs only on a change from inactive to
    // active; every state change resyncs the maximise box.
    stateChanged_ = connect(this, &QMdiSubWindow::windowStateChanged, this,
                            [this](Qt::WindowStates before, Qt::WindowStates now) {
                                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                                    FormActivate();
                                FormResize();
                            });

    if (menuOR_)
        menuOR_->setEnabled(false);
    const Settings::ChildWindowSection& standard = frame.settings().ChildWindow;
    panel3_->setVisible(standard.Ruler);
    checkBox2_->setChecked(standard.Ruler);
    // The stored size lies in 0 to 65535, as Button1Click clamps it.
    resize(standard.Width, standard.Hieght);
    // A stored value outside the list selects nothing; confirming then keeps it.
    comboBox1_->setCurrentIndex(standard.Coerce < comboBox1_->count() ? standard.Coerce : -1);
    // Called directly as well: a fresh combo already at index 0 emits no change when set to 0, and
    // the box would keep its enabled state.
    ComboBox1Change();
    // The stored maximised state is applied on first activation, not here.
    firstActivation_ = true;
}

THakelGClass::~THakelGClass()
{
    // The base class still reports its deactivation, when this part is gone.
    disconnect(stateChanged_);
    // However the window goes, the item that opens it comes back.
    if (menuOR_)
        menuOR_->setEnabled(true);
}

// The state is changed only when it differs, so a call that matches the current state does
// nothing.
void THakelGClass::SetMaximized(bool maximized)
{
    if (maximized) {
        if (!isMaximized())
            showMaximized();
    } else if (isMaximized()) {
        showNormal();
    }
}

void THakelGClass::FormActivate()
{
    DocumentFrame* frame = Frame();
    // exchange clears the flag and yields its old value, so the stored state is applied once, and
    // the flag is spent even if the frame is already gone.
    if (std::exchange(firstActivation_, false) && frame)
        SetChildWindowState(this, frame->settings().ChildWindow.Maximize);
    if (!frame)
        return;
    // No document is active: its commands and its status panels go blank,
    // and the status refresh leaves them so while this window is active.
    for (int n = 4; n <= 21; ++n)
        if (n != 10)
            frame->SpeedButton(n)->setEnabled(false);
    frame->Menus().menuVM->menuAction()->setEnabled(false);
    const StatusBarPanels& status = frame->StatusBar();
    for (QLabel* panel : {status.Panel4, status.Panel5, status.Panel6})
        panel->setText(QString());
}

// The base handler runs first, so FormResize sees the new state.
void THakelGClass::resizeEvent(QResizeEvent* e)
{
    QMdiSubWindow::resizeEvent(e);
    FormResize();
}

// The check box is null until the constructor creates it; the guard lets an early call pass.
void THakelGClass::FormResize()
{
    // Setting the tick emits toggled, which calls SetMaximized with the state the window already
    // has, so nothing changes.
    if (checkBox1_ != nullptr)
        checkBox1_->setChecked(isMaximized());
}

void THakelGClass::CheckBox1Click()
{
    SetMaximized(checkBox1_->isChecked());
}

void THakelGClass::CheckBox2Click()
{
    panel3_->setVisible(checkBox2_->isChecked());
}

// Index 0 disables the maximise box; any other choice, and no choice (-1), enables it.
void THakelGClass::ComboBox1Change()
{
    checkBox1_->setEnabled(comboBox1_->currentIndex() != 0);
}

void THakelGClass::Default()
{
    // Enter presses the button that has the focus, else the default one.
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused != nullptr && panel1_->isAncestorOf(focused)) {
        focused->click();
        return;
    }
    Button1Click();
}

// Ticked stores only Maximize and keeps the previous size; unticked stores the current size, e.g.
// a 640 by 480 window gives Width 640, Hieght 480.
void THakelGClass::Button1Click()
{
    DocumentFrame* frame = Frame();
    if (!frame)
        return;
    Settings::ChildWindowSection& standard = frame->settings().ChildWindow;
    // The tick counts even while the box is disabled.
    if (checkBox1_->isChecked()) {
        standard.Maximize = true;
    } else {
        standard.Maximize = false;
        standard.Width = ToUInt16(width());
        standard.Hieght = ToUInt16(height());
    }
    standard.Ruler = checkBox2_->isChecked();
    // With no item selected the stored Coerce is kept, whatever its value.
    if (comboBox1_->currentIndex() >= 0)
        standard.Coerce = static_cast<std::uint8_t>(comboBox1_->currentIndex());
    // Closing runs closeEvent, which enables the menu item, and then deletes the window.
    close();
}

void THakelGClass::Button2Click()
{
    // Only the window's state is restored; the settings are left as they were.
    if (DocumentFrame* frame = Frame())
        SetMaximized(frame->settings().ChildWindow.Maximize);
    close();
}

void THakelGClass::Button3Click()
{
    // Null once the frame's widget is gone; the help window then opens without placement.
    HelpWindow::ShowTopic(help_topic::kChildWindowStandard, frameWidget_.data());
}

// FormClose runs only when the base accepts the close, so a refused close leaves the item
// disabled.
void THakelGClass::closeEvent(QCloseEvent* e)
{
    QMdiSubWindow::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

// The destructor enables the item too, so it comes back whichever path ends the window; enabling
// it twice changes nothing.
void THakelGClass::FormClose()
{
    if (menuOR_)
        menuOR_->setEnabled(true);
}

} // namespace rabesko
