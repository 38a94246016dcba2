/*
 * Builds and runs a document window: a sub-window of the frame's MDI area holding up to three
 * header panels, the body editor, and the objects that track its state (the body binding, the
 * recovery copy, the checks). The template decides which panels are shown, and ShownTemplate reads
 * the template back from those panels; FontChange sizes every panel's controls from the frame's
 * font, and LayOutClient stacks the visible panels above the body. Edits reach the document
 * through signal handlers that mark fields modified and schedule a recovery copy. ReadControls and
 * WriteControls move whole values between the controls and doc_, and writing_ keeps the handlers
 * quiet during writes. The free functions at the end create, open or start a window in the frame.
 */
#include "ui/edit/message_window.h"

#include "core/message/document_undo.h"
#include "core/message/switch_template.h"
#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/status_sink.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/reporting_errors.h"
#include "ui/edit/body_rows.h"
#include "ui/edit/document_checks.h"
#include "ui/edit/document_recovery.h"
#include "ui/edit/finding_marks.h"
#include "ui/frame/child_window_size.h"
#include "ui/frame/document_font.h"
#include "ui/frame/document_frame.h"
#include "ui/frame/document_idle_state.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace rabesko {

namespace {

// Design places of the header controls that the font does not move.
constexpr int kLabelLeft = 8;
constexpr int kFirstInputTop = 5;
// Each label is kept this far below its input's top.
constexpr int kLabelDrop = 3;
// Panel heights before FontChange sizes the panels from the font.
constexpr int kPanel1DesignHeight = 65;
constexpr int kPanel2DesignHeight = 92;
constexpr int kPanel3DesignHeight = 19;
constexpr int kRulerLeft = 6;
// The formatting rectangle's inset from the body's client area.
constexpr int kEditRectHorizontal = 3;
constexpr int kEditRectVertical = 2;
// A TAB in the body reaches the next multiple of this many half-width cells,
// so that what follows it stays on the ruler's columns.
constexpr int kTabCells = 8;

int Bottom(const QWidget* w)
{
    return w->y() + w->height();
}

QFrame* NewBevel(QWidget* panel, const char* name)
{
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setLineWidth(1);
    // Two pixels high along the panel's top; LayOutClient widens it with the window.
    bevel->setGeometry(0, 0, panel->width(), 2);
    return bevel;
}

QWidget* NewPanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    // Only the height matters here; LayOutClient sets the width when it places the panel.
    panel->resize(panel->width(), height);
    // A right click on the panel then emits customContextMenuRequested, which BuildControls routes
    // to the window's popup.
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    return panel;
}

QLabel* NewLabel(QWidget* panel, const char* name, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    // Every label starts on the first input's row; FontChange moves each one to its own input.
    label->move(kLabelLeft, kFirstInputTop + kLabelDrop);
    return label;
}

// The input's height for its font, as the platform's single-line edit sizes
// itself.
void FitHeight(QLineEdit* edit)
{
    edit->resize(edit->width(), edit->sizeHint().height());
}

} // namespace

THakelEClass::THakelEClass(DocumentFrame& frame)
    : QMdiSubWindow(nullptr), frame_(frame), status_(frame, this)
{
    setObjectName(QStringLiteral("THakelEClass"));
    // Closing the window destroys it together with its children.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" "));
    // The status object's save check comes back to the window, which reads its controls; the
    // document argument is not used.
    status_.checkBeforeSave = [this](MessageDocument&, CheckContext context) {
        return CheckBeforeSave(context);
    };

    // Controls come first, because ShowTemplatePanels and the resize below both use them.
    BuildControls();
    BuildPopUp();
    // Every window starts as plain text, with no header panel shown.
    ShowTemplatePanels(TemplateKind::Plain);
    // The window-state change carries the WindowActive flag, which OnActivationChanged watches.
    connect(this, &QMdiSubWindow::windowStateChanged, this, &THakelEClass::OnActivationChanged);
    resize(frame.settings().ChildWindow.Width, frame.settings().ChildWindow.Hieght);
}

THakelEClass::~THakelEClass() = default;

void THakelEClass::BuildControls()
{
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    setWidget(client_);
    // The filter lets the window lay out its controls whenever the client area is resized.
    client_->installEventFilter(this);

    panel1_ = NewPanel(client_, "Panel1", kPanel1DesignHeight);
    bevels_[0] = NewBevel(panel1_, "Bevel1");
    labels_[1] = NewLabel(panel1_, "Label1", UiText("ﾀｲﾄﾙ(&T):"));
    // The forum title: 40 bytes, input method on, not selected on entry.
    inputs_[0] = new HeaderInputEdit(*this, panel1_, 40, true, false);
    labels_[2] = NewLabel(panel1_, "Label2", UiText("ｺﾒﾝﾄ先発言番号(&C):"));
    // The comment-to number: 5 bytes, no input method, selected on entry.
    inputs_[1] = new HeaderInputEdit(*this, panel1_, 5, false, true);
    // Kept hidden; FontChange sizes it with the other panel 1 labels.
    labels_[0] = NewLabel(panel1_, "Label0", QStringLiteral("W"));
    labels_[0]->hide();

    panel2_ = NewPanel(client_, "Panel2", kPanel2DesignHeight);
    bevels_[1] = NewBevel(panel2_, "Bevel2");
    labels_[3] = NewLabel(panel2_, "Label3", UiText("ﾀｲﾄﾙ(&T):"));
    inputs_[2] = new HeaderInputEdit(*this, panel2_, 40, true, true);
    labels_[4] = NewLabel(panel2_, "Label4", UiText("送信先I&D:"));
    // The destination ID has no byte limit (0).
    inputs_[3] = new HeaderInputEdit(*this, panel2_, 0, false, true);
    labels_[5] = NewLabel(panel2_, "Label5", UiText("ﾊﾝﾄﾞﾙ(&H):"));
    inputs_[4] = new HeaderInputEdit(*this, panel2_, 16, true, true);

    panel3_ = NewPanel(client_, "Panel3", kPanel3DesignHeight);
    bevels_[2] = NewBevel(panel3_, "Bevel3");
    labels_[6] = new QLabel(UiText(msg::kRulerText), panel3_);
    labels_[6]->setObjectName(QStringLiteral("Label6"));
    labels_[6]->move(kRulerLeft, 1);

    memo1_ = new BodyEditor(*this, client_);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    bodyRows_ = new BodyRows(memo1_);
    // body_ binds the editor to doc_.body; it is made after memo1_ and before the handler below
    // that uses it.
    body_.emplace(*memo1_, doc_.body);

    const char* const inputNames[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
    // Label n+1 is the buddy of input n, so each label's mnemonic moves the focus to its input;
    // labels 0 and 6 have none.
    const int buddies[] = {1, 2, 3, 4, 5};
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        HeaderInputEdit* edit = inputs_[i];
        edit->setObjectName(QLatin1String(inputNames[i]));
        labels_[static_cast<std::size_t>(buddies[i])]->setBuddy(edit);
        const auto input = static_cast<HeaderInput>(i);
        // textEdited fires only for the user's own edits, not for setText, so writes from the
        // document never mark a field modified.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { SetModified(edit); });
        // The caption follows the title as it is typed; the number and ID
        // rules look at a finished value only, as a value tidied key by key
        // would depend on the order of the keys ("none" would be "NONe").
        switch (input) {
        case HeaderInput::ForumTitle:
            connect(edit, &QLineEdit::textChanged, this, &THakelEClass::Edit1Exit);
            break;
        case HeaderInput::CommentTo:
            connect(edit, &HeaderInputEdit::Left, this, &THakelEClass::Edit2Exit);
            break;
        case HeaderInput::MailTitle:
            connect(edit, &QLineEdit::textChanged, this, &THakelEClass::Edit3Exit);
            break;
        case HeaderInput::DestinationId:
            connect(edit, &HeaderInputEdit::Left, this, &THakelEClass::Edit4Exit);
            break;
        case HeaderInput::Handle:
            break;
        }
    }
    // Every change of the body's document arrives here; body_->Writing() filters out the window's
    // own writes, so only real edits mark the body and schedule a copy.
    connect(memo1_->document(), &QTextDocument::contentsChange, this, [this] {
        if (body_->Writing())
            return;
        body_->Edited();
        doc_.modified.body = true;
        recovery_->Changed();
    });
    recovery_ = new DocumentRecovery(*this, frame_.Recovery());
    checks_ = new DocumentChecks(*this, frame_);

    for (QWidget* panel : {panel1_, panel2_, panel3_})
        connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& p) {
            EditorContextMenu(panel, panel->mapToGlobal(p));
        });
    SetEditRect();
}

// --- layout

void THakelEClass::FontChange()
{
    const QFont& font = frame_.DocumentFont();
    const TemplateKind shown = ShownTemplate();
    // Layout runs only when the font or the shown template changed since the last layout, which
    // keeps the call on each activation cheap.
    if (laidOutFont_ == font && laidOutTemplate_ == shown)
        return;
    laidOutFont_ = font;
    laidOutTemplate_ = shown;
    const QSize cell = CharacterCell(font);
    const int w = cell.width();
    const int h = cell.height();

    memo1_->setFont(font);
    // With a 7-pixel space the tab stops fall every 56 pixels.
    memo1_->setTabStopDistance(kTabCells * QFontMetricsF(font).horizontalAdvance(u' '));
    panel1_->setFont(font);
    // Labels 0 to 2 belong to panel 1 and take their size from the new font.
    for (int n : {0, 1, 2})
        labels_[static_cast<std::size_t>(n)]->adjustSize();
    QLabel* label1 = labels_[1];
    QLabel* label2 = labels_[2];
    HeaderInputEdit* edit1 = Edit1();
    HeaderInputEdit* edit2 = Edit2();
    // Heights first, since edit2 is placed below edit1's new bottom.
    FitHeight(edit1);
    FitHeight(edit2);
    // Each input starts 2 pixels to the right of its label; the labels then drop to their input's
    // row.
    edit1->move(label1->x() + label1->width() + 2, kFirstInputTop);
    edit2->move(label2->x() + label2->width() + 2, Bottom(edit1) + 2);
    label1->move(label1->x(), edit1->y() + kLabelDrop);
    label2->move(label2->x(), edit2->y() + kLabelDrop);
    // Widths count character cells: 41 for the 40-byte title, and 6 for the 5-byte number.
    edit1->resize(41 * w, edit1->height());
    edit2->resize(6 * w, edit2->height());
    // With the comment-to input hidden (web board), panel 1 ends below the title input.
    panel1_->resize(panel1_->width(), (edit2->isHidden() ? Bottom(edit1) : Bottom(edit2)) + 2);

    panel2_->setFont(font);
    QLabel* label3 = labels_[3];
    QLabel* label4 = labels_[4];
    QLabel* label5 = labels_[5];
    for (QLabel* label : {label3, label4, label5})
        label->adjustSize();
    // All three panel 2 inputs start 2 pixels past the wider of labels 4 and 5, so they form one
    // column.
    const int l = std::max(label4->width(), label5->width());
    HeaderInputEdit* edit3 = Edit3();
    HeaderInputEdit* edit4 = Edit4();
    HeaderInputEdit* edit5 = Edit5();
    for (HeaderInputEdit* edit : {edit3, edit4, edit5})
        FitHeight(edit);
    edit3->move(label3->x() + l + 2, kFirstInputTop);
    edit4->move(label4->x() + l + 2, Bottom(edit3) + 2);
    edit5->move(label5->x() + l + 2, Bottom(edit4) + 2);
    edit3->resize(41 * w, edit3->height());
    // Panel2 spans the window, shown or not.
    edit4->resize(std::max(0, client_->width() - label4->width() - 20), edit4->height());
    // 17 cells for the 16-byte handle.
    edit5->resize(17 * w, edit5->height());
    label3->move(label3->x(), edit3->y() + kLabelDrop);
    label4->move(label4->x(), edit4->y() + kLabelDrop);
    label5->move(label5->x(), edit5->y() + kLabelDrop);
    panel2_->resize(panel2_->width(), Bottom(edit5) + 2);

    panel3_->setFont(font);
    labels_[6]->adjustSize();
    // The ruler panel is one character cell high, plus a pixel.
    panel3_->resize(panel3_->width(), h + 1);

    // Panel heights may have changed, so the stack and the body's place are redone.
    LayOutClient();
    SetEditRect();
}

void THakelEClass::LayOutClient()
{
    const int width = client_->width();
    int top = 0;
    for (QWidget* panel : {panel1_, panel2_, panel3_}) {
        // Hidden panels take no height but still get the width, so they fit when shown again.
        if (panel->isHidden()) {
            panel->resize(width, panel->height());
            continue;
        }
        panel->setGeometry(0, top, width, panel->height());
        top += panel->height();
    }
    for (QFrame* bevel : bevels_)
        bevel->resize(width, 2);
    // The body takes what is left below the shown panels, never a negative height.
    memo1_->setGeometry(0, top, width, std::max(0, client_->height() - top));
}

void THakelEClass::FormResize()
{
    LayOutClient();
    // The ID input spans the client width, less its label's width and 20 pixels.
    Edit4()->resize(std::max(0, client_->width() - labels_[4]->width() - 20), Edit4()->height());
    SetEditRect();
}

void THakelEClass::SetEditRect()
{
    memo1_->SetFormattingMargins(kEditRectHorizontal, kEditRectVertical);
}

QRect THakelEClass::EditRect() const
{
    // The viewport's geometry is the client area less the formatting margins.
    return memo1_->viewport()->geometry();
}

bool THakelEClass::eventFilter(QObject* watched, QEvent* e)
{
    // Only resizes of the client area are acted on; every event still goes on to QMdiSubWindow.
    if (watched == client_ && e->type() == QEvent::Resize)
        FormResize();
    return QMdiSubWindow::eventFilter(watched, e);
}

bool THakelEClass::RulerShown() const
{
    return !panel3_->isHidden();
}

void THakelEClass::ShowRuler(bool shown)
{
    panel3_->setHidden(!shown);
    LayOutClient();
    SetEditRect();
}

void THakelEClass::ShowTemplatePanels(TemplateKind kind)
{
    const bool forum = kind == TemplateKind::Forum;
    // Panel 1 serves forum and web board; the comment-to input and its label are shown and enabled
    // only for forum, and ShownTemplate reads that enabled state back.
    panel1_->setHidden(!(forum || kind == TemplateKind::WebBoard));
    Edit2()->setHidden(!forum);
    Edit2()->setEnabled(forum);
    labels_[2]->setHidden(!forum);
    labels_[2]->setEnabled(forum);
    panel2_->setHidden(kind != TemplateKind::Mail);
    // The forum panel's height follows its comment-to input.
    FontChange();
}

TemplateKind THakelEClass::ShownTemplate() const
{
    // The template is read from the panels, not stored: panel 1 with comment-to enabled is forum,
    // and without it web board.
    if (!panel1_->isHidden())
        return Edit2()->isEnabled() ? TemplateKind::Forum : TemplateKind::WebBoard;
    if (!panel2_->isHidden())
        return TemplateKind::Mail;
    return TemplateKind::Plain;
}

void THakelEClass::FocusTitle()
{
    TitleInput()->setFocus(Qt::OtherFocusReason);
}

// --- activation and closing

void THakelEClass::OnActivationChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    const bool was = oldState & Qt::WindowActive;
    const bool is = newState & Qt::WindowActive;
    if (was && !is) {
        // The client area deactivates its window when the program loses the
        // focus and activates it again when the program gets it back.
        leftWithProgram_ = QApplication::activeWindow() == nullptr ||
                           QGuiApplication::applicationState() != Qt::ApplicationActive;
    } else if (!was && is) {
        // An activation that follows the program losing and regaining the focus skips the
        // child-window standard; any other activation applies it.
        Activate(!std::exchange(leftWithProgram_, false));
    }
}

void THakelEClass::FormActivate()
{
    Activate(true);
}

void THakelEClass::Activate(bool applyStandard)
{
    FontChange();
    // The marker that OpenDocumentWindow and NewDocumentWindow set tells ApplyChildWindowStandard
    // this is a new window.
    const bool newWindow = frame_.TakeNewWindowMarker();
    if (applyStandard)
        ApplyChildWindowStandard(this, frame_.settings(), newWindow);

    // Speed buttons 4 to 9 and the template menu act on a document, so they are enabled whenever a
    // document window is active.
    for (int n = 4; n <= 9; ++n)
        frame_.SpeedButton(n)->setEnabled(true);
    const MainMenuItems& m = frame_.Menus();
    m.menuVM->menuAction()->setEnabled(true);

    // A pending reservation relabels the save and close commands and swaps which of buttons 4 to 7
    // is in sight: 4 and 6 for a reservation, 5 and 7 otherwise. A button out of sight is moved to
    // the hidden top, not hidden.
    const bool pending = doc_.pendingReservation;
    const QString save = UiText(pending ? "予約(&S)" : "上書き保存(&S)");
    const QString close = UiText(pending ? "予約ｷｬﾝｾﾙ(&Z)" : "閉じる(&Z)");
    // Texts are set only when they differ, since this runs on every activation.
    if (m.menuFS->text() != save)
        m.menuFS->setText(save);
    if (m.menuFZ->text() != close)
        m.menuFZ->setText(close);
    const int shownTop = kToolButtonTop;
    const int hiddenTop = kToolButtonHiddenTop;
    const std::pair<int, bool> faces[] = {{4, pending}, {5, !pending}, {6, pending}, {7, !pending}};
    for (const auto& [n, inSight] : faces) {
        QToolButton* button = frame_.SpeedButton(n);
        button->move(button->x(), inSight ? shownTop : hiddenTop);
    }

    const QString fileName = FromSjis(PathText(doc_.fileName));
    if (frame_.StatusBar().Panel4->text() != fileName)
        frame_.StatusBar().Panel4->setText(fileName);
    labels_[6]->move(kRulerLeft, labels_[6]->y());
    checks_->ShowCount();
}

bool THakelEClass::FormCloseQuery()
{
    // An unmodified document closes without a question.
    if (!rabesko::IsModified(doc_))
        return true;
    const QString text =
        UiMessage(doc_.pendingReservation ? msg::kCloseQuestionReserved : msg::kCloseQuestion,
                  {windowTitle()});
    switch (
        Prompts().AskYesNoCancel(this, UiText(msg::kCloseCaption), text, MessageIcon::Warning)) {
    case MessageAnswer::Yes:
        // menuFSClick can clear closeConfirm_ (Guarded does when a command fails), so its value
        // after the save says whether closing may go on.
        closeConfirm_ = true;
        menuFSClick();
        return closeConfirm_;
    case MessageAnswer::No:
        return true;
    // Cancel or Ok: the window stays.
    case MessageAnswer::Cancel:
    case MessageAnswer::Ok:
        break;
    }
    return false;
}

void THakelEClass::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open, and with WA_DeleteOnClose also keeps it alive.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    QMdiSubWindow::closeEvent(e);
}

void THakelEClass::FormClose()
{
    // The file leaves the registry, so it can be opened or restored again.
    if (!doc_.fileName.empty())
        frame_.Registry().Remove(doc_.fileName);
    const StatusBarPanels& s = frame_.StatusBar();
    // These status bar panels show this window's state, so they are emptied when it goes.
    for (QLabel* panel : {s.Panel4, s.Panel5, s.Panel6, s.Panel9})
        panel->clear();
    checks_->HideCount();
    // Saved, unchanged, or the user chose not to save: no copy stays.
    recovery_->Discard();
    // A reservation cancelled by closing: back to NifTerm.
    if (frame_.settings().Environment.AutoDeactive && doc_.pendingReservation)
        frame_.menuWNClick();
}

DocumentIdleState THakelEClass::IdleState() const
{
    // The inputs are copied into an array of read-only pointers, the form that
    // ReadDocumentIdleState takes.
    std::array<const QLineEdit*, kHeaderInputCount> inputs{};
    std::copy(inputs_.begin(), inputs_.end(), inputs.begin());
    return ReadDocumentIdleState(*bodyRows_, inputs, focusWidget(), doc_.undo,
                                 rabesko::IsModified(doc_));
}

// --- binding the document

HeaderInputEdit* THakelEClass::TitleInput() const
{
    return ShownTemplate() == TemplateKind::Mail ? Edit3() : Edit1();
}

std::optional<Unholdable> THakelEClass::ReadControls()
{
    // A value still being typed is finished once the document reads it.
    Edit2Exit();
    Edit4Exit();
    const TemplateKind shown = ShownTemplate();
    std::optional<Unholdable> bad;
    for (std::size_t f = 0; f < kHeaderFieldCount; ++f) {
        const auto field = static_cast<HeaderField>(f);
        // Each field is read from the input the shown template binds it to. Every field is read
        // even after a failure, and only the first unholdable character is kept.
        const std::optional<Unholdable> r =
            Bound(HeaderInputOf(shown, field)).Bytes(doc_.field(field));
        if (!bad)
            bad = r;
    }
    // The body is synced last; its problem counts only when no header field had one.
    if (auto body = body_->Sync(); body && !bad)
        bad = body;
    return bad;
}

void THakelEClass::RefuseUnholdable(const Unholdable& bad, std::string_view captionUtf8,
                                    std::string_view textUtf8)
{
    QString character;
    // The offending character is selected in its control and returned for the message.
    if (bad.control == memo1_)
        character = body_->SelectUnholdable(bad);
    else if (const std::optional<HeaderInput> input = InputOf(bad.control))
        character = Bound(*input).SelectUnholdable(bad);
    // The code point is written as at least four upper-case hex digits: U+00E9 gives 00E9, and an
    // empty result 0000.
    const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    const QString hex =
        QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0');
    Prompts().Refuse(this, UiText(captionUtf8), UiMessage(textUtf8, {character, hex}));
}

bool THakelEClass::SyncOrRefuse(std::string_view captionUtf8, std::string_view textUtf8)
{
    const std::optional<Unholdable> bad = ReadControls();
    if (!bad)
        return true;
    RefuseUnholdable(*bad, captionUtf8, textUtf8);
    return false;
}

void THakelEClass::WriteControls()
{
    // writing_ keeps the text-changed handlers (caption, tidying) from acting on each value as it
    // goes in; the old value is put back, so nested writes keep the flag set.
    const bool wasWriting = std::exchange(writing_, true);
    // One text per input, indexed as inputs_.
    const auto texts = HeaderInputTexts(doc_);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
        Bound(static_cast<HeaderInput>(i)).Write(texts[i]);
    body_->Write(doc_.body);
    writing_ = wasWriting;
    // Values put in whole are finished values.
    Edit2Exit();
    Edit4Exit();
}

void THakelEClass::UpdateCaption()
{
    QString caption;
    // A title that ToSjis accepts is stored in the document and the caption is built from it;
    // otherwise the caption shows the title as typed.
    EncodeResult title = ToSjis(TitleInput()->text());
    if (title.ok()) {
        doc_.title = std::move(title.bytes);
        caption = FromSjis(CaptionText(doc_, frame_.untitledCounter()));
    } else {
        caption = TitleInput()->text();
    }
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void THakelEClass::TidyInput(HeaderInput input,
                             std::optional<TidiedInput> (*tidy)(std::string_view, std::size_t))
{
    // No tidying of values the window writes; tidying_ keeps a tidy from starting again while its
    // own write is under way.
    if (writing_ || tidying_)
        return;
    const InputBinding bound = Bound(input);
    std::string text;
    // A value that Bytes reports a problem for is left as it is.
    if (bound.Bytes(text))
        return;
    // The tidy function gets the text and the caret's byte offset and returns the new text and
    // caret, or nothing to leave the value alone.
    const std::optional<TidiedInput> tidied = tidy(text, bound.Caret(text).value());
    if (!tidied)
        return;
    tidying_ = true;
    bound.Write(tidied->text);
    const ByteOffset caret(tidied->caret);
    // The caret goes to the tidied offset, with no selection.
    bound.Select(tidied->text, caret, caret);
    tidying_ = false;
}

void THakelEClass::Edit1Exit()
{
    // Only the title input the shown template uses drives the caption: Edit1 for forum, web board
    // and plain, and Edit3 for mail.
    if (!writing_ && ShownTemplate() != TemplateKind::Mail)
        UpdateCaption();
}

void THakelEClass::Edit2Exit()
{
    TidyInput(HeaderInput::CommentTo, &TidyCommentTo);
}

void THakelEClass::Edit3Exit()
{
    if (!writing_ && ShownTemplate() == TemplateKind::Mail)
        UpdateCaption();
}

void THakelEClass::Edit4Exit()
{
    TidyInput(HeaderInput::DestinationId, &TidyDestinationId);
}

void THakelEClass::SetModified(QWidget* control)
{
    if (control == memo1_)
        doc_.modified.body = true;
    else if (const std::optional<HeaderInput> input = InputOf(control))
        doc_.fieldModified(FieldOfInput(*input)) = true;
    // Every user edit, body or header, schedules a recovery copy.
    recovery_->Changed();
}

std::optional<HeaderInput> THakelEClass::InputOf(const QWidget* w) const
{
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i] == w)
            return static_cast<HeaderInput>(i);
    }
    return std::nullopt;
}

QWidget* THakelEClass::FocusedControl() const
{
    // Only the body or a header input counts; any other focus gives null.
    QWidget* focused = focusWidget();
    if (focused == memo1_ || InputOf(focused))
        return focused;
    return nullptr;
}

// --- template conversions

void THakelEClass::SwitchTo(TemplateKind target)
{
    // The controls are read into the document first; a character the document can't hold stops the
    // conversion with a message.
    if (!SyncOrRefuse(msg::kAppCaption, msg::kUnholdableNotEdited))
        return;
    status_.ShowStatus(Sjis(msg::kConvertingStatus), doc_.fileName);
    ControlText before;
    // The caret and the body's size before the conversion decide where the caret goes afterwards.
    body_->Read(before);
    ByteOffset caret = before.selectionStart;
    const std::size_t sizeBefore = doc_.body.size();

    // SwitchTemplate rewrites doc_; WriteControls then puts it back into the controls before the
    // panels change.
    SwitchTemplate(doc_, target);
    WriteControls();
    ShowTemplatePanels(target);

    memo1_->setFocus();
    // Converting into a template puts the caret at the body's start.
    if (target != TemplateKind::Plain) {
        caret = ByteOffset(0);
    } else if (doc_.body.size() > sizeBefore) {
        // Each header line went in at the top, the caret after it; the last
        // one stands first.
        caret = ByteOffset(std::min(doc_.body.find(kCrLf) + 2, doc_.body.size()));
    }
    // E.g. a body growing from "abc" to "Title\r\nabc" has its first CRLF at 5, so the caret goes
    // to 7, the start of the old text.
    Select(memo1_, doc_.body, caret, caret);
    UpdateCaption();
    status_.ShowStatus({}, doc_.fileName);
    // A conversion changes the document, so a copy is scheduled and the check count is shown
    // again.
    recovery_->Changed();
    checks_->ShowCount();
}

void THakelEClass::menuVMRClick()
{
    // Guarded reports an error from the conversion instead of letting it out of the menu handler.
    Guarded([this] { SwitchTo(TemplateKind::Forum); });
}

void THakelEClass::menuVMMClick()
{
    Guarded([this] { SwitchTo(TemplateKind::Mail); });
}

void THakelEClass::menuVMHClick()
{
    Guarded([this] { SwitchTo(TemplateKind::WebBoard); });
}

void THakelEClass::menuVMNClick()
{
    Guarded([this] { SwitchTo(TemplateKind::Plain); });
}

void THakelEClass::Guarded(const std::function<void()>& command)
{
    // A failed command also clears closeConfirm_, so a close that waits on a save is refused.
    if (!ReportingErrors(this, command))
        closeConfirm_ = false;
}

// --- EditorHost

void THakelEClass::EditorCommand(QWidget* editor, EditorKey key)
{
    // The control that took the key is the one the command acts on.
    if (editor != FocusedControl())
        editor->setFocus(Qt::OtherFocusReason);
    switch (key) {
    case EditorKey::Cut:
        menuETClick();
        return;
    case EditorKey::Copy:
        menuECClick();
        return;
    case EditorKey::Paste:
        menuEPClick();
        return;
    case EditorKey::SelectAll:
        menuEAClick();
        return;
    case EditorKey::Enter: {
        // Enter moves on: the forum title to comment-to, the mail title to the ID, and the ID to
        // the handle; any other input, the web-board title among them, goes to the body.
        QWidget* next = memo1_;
        if (editor == Edit1() && Edit2()->isEnabled())
            next = Edit2();
        else if (editor == Edit3())
            next = Edit4();
        else if (editor == Edit4())
            next = Edit5();
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    // These keys ask for no command from the window: the control handles them, drops them or
    // leaves them to the menus.
    case EditorKey::None:
    case EditorKey::Swallow:
    case EditorKey::MenuCommand:
        return;
    }
}

void THakelEClass::EditorContextMenu(QWidget*, const QPoint& globalPos)
{
    // RightButtonClick sets up the popup's items; the popup opens only if some visible item other
    // than a separator remains.
    RightButtonClick();
    const QList<QAction*> actions = popup_->actions();
    if (std::any_of(actions.begin(), actions.end(),
                    [](const QAction* a) { return a->isVisible() && !a->isSeparator(); }))
        popup_->popup(globalPos);
}

// --- the window in the frame

THakelEClass* CreateDocumentWindow(DocumentFrame& frame)
{
    auto* window = new THakelEClass(frame);
    frame.ClientArea()->addSubWindow(window);
    window->show();
    // The window is activated only if adding it did not already make it active.
    if (frame.ClientArea()->activeSubWindow() != window)
        frame.ClientArea()->setActiveSubWindow(window);
    window->Memo1()->setFocus();
    return window;
}

THakelEClass* OpenDocumentWindow(DocumentFrame& frame, const std::string& path)
{
    // The marker makes the first activation treat this as a new window.
    frame.SetNewWindowMarker();
    WindowStatus ui(frame, frame.FrameWidget());
    BusyCursor busy(ui);
    THakelEClass* window = CreateDocumentWindow(frame);
    // The window is laid out for the font before the file's text goes in.
    window->FontChange();
    // The message named at start-up opens before the frame is first on
    // screen: its text goes out first, the check's marks a moment later.
    if (!OnScreen(frame))
        window->Checks().Marks().WaitForFirstPaint();
    try {
        window->FileOpen(path);
    } catch (...) {
        // Nothing was loaded: the empty window goes without a question.
        window->close();
        // The exception goes on to the caller once the window is closed.
        throw;
    }
    return window;
}

THakelEClass* NewDocumentWindow(DocumentFrame& frame, TemplateKind kind)
{
    frame.SetNewWindowMarker();
    THakelEClass* window = CreateDocumentWindow(frame);
    window->FontChange();
    // The conversion commands build the template in the new, empty window, the same way the menus
    // convert a document.
    switch (kind) {
    case TemplateKind::Forum:
        window->menuVMRClick();
        break;
    case TemplateKind::Mail:
        window->menuVMMClick();
        break;
    case TemplateKind::WebBoard:
        window->menuVMHClick();
        break;
    case TemplateKind::Plain:
        window->menuVMNClick();
        break;
    }
    // The focus ends in the shown template's title input, taking it from the body, which
    // CreateDocumentWindow focused.
    window->FocusTitle();
    return window;
}

} // namespace rabesko
