// The document window's edit commands and its popup menu.  Each command reads
// the focused control as bytes, runs the text tool and writes the result back
// in one edit; the controls' own undo takes no part.
#include "ui/edit/message_window.h"

#include "core/messages.h"
#include "core/text/codec.h"
#include "core/tools/align_lines.h"
#include "core/tools/clipboard_commands.h"
#include "core/tools/indent.h"
#include "ui/common/qt_text.h"
#include "ui/common/sjis_mime.h"
#include "ui/dialog/prompt_window.h"
#include "ui/frame/document_frame.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>
#include <QToolButton>

namespace rabesko {

namespace {

// The clipboard as the text a control takes, for a paste that cannot go
// through bytes: its bytes as far as they are known, line breaks as '\n';
// the other program's text when it holds what Shift_JIS cannot.
QString ClipboardAsText(const EncodeResult& bytes)
{
    // When the clipboard encoded into Shift_JIS, its bytes are turned back into text through
    // BodyFromSjis; otherwise the clipboard's own text is taken as it stands, and a missing
    // clipboard gives an empty string, which the paste then skips.
    if (bytes.ok())
        return BodyFromSjis(bytes.bytes);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->text() : QString();
}

} // namespace

// The body is read through body_ and a header input through its binding; any other widget gives
// nothing and no refusal, so callers may pass FocusedControl() straight in.
std::optional<ControlText> THakelEClass::ReadControl(QWidget* control, bool refuse)
{
    ControlText target;
    std::optional<Unholdable> bad;
    if (control == memo1_) {
        bad = body_->Read(target);
    } else if (const std::optional<HeaderInput> input = InputOf(control)) {
        bad = Bound(*input).Read(target);
    } else {
        return std::nullopt;
    }
    // No Unholdable reported means every byte and both selection ends in target were filled.
    if (!bad)
        return target;
    // Callers passing refuse=false (undo, paste, select all) still act on the control another way
    // when it cannot be read, so a message would be wrong for them.
    if (refuse)
        RefuseUnholdable(*bad, msg::kAppCaption, msg::kUnholdableNotEdited);
    return std::nullopt;
}

// The selection offsets in result belong to the tool's new text when it gave one, and to the bytes
// read otherwise; bytes is switched to match before Select maps them back.
void THakelEClass::ApplyEdit(const ControlText& target, const EditResult& result)
{
    std::string_view bytes = target.bytes();
    if (result.text) {
        if (target.isBody)
            body_->Write(*result.text);
        else
            Bound(target.input).Write(*result.text);
        bytes = *result.text;
    }
    // Selecting comes after the write, because writing replaces the control's whole content and
    // its selection.
    Select(target.control, bytes, result.selectionStart, result.selectionEnd);
    if (result.markModified)
        SetModified(target.control);
    // Only cut and copy are shown giving clipboard bytes here; they go out as Shift_JIS MIME data
    // rather than plain text.
    if (result.clipboard) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setMimeData(SjisMimeData(*result.clipboard));
    }
}

// For the body the answer comes from the document's undo state alone; null and other widgets give
// false.
bool THakelEClass::UndoAvailable()
{
    QWidget* control = FocusedControl();
    if (control == memo1_)
        return BodyUndoAvailable(doc_.undo);
    const std::optional<HeaderInput> input = InputOf(control);
    if (!input)
        return false;
    std::string text;
    // When Bytes returns true, undo is offered without asking the field's undo state; otherwise
    // FieldUndoAvailable decides from the bytes just read.
    return Bound(*input).Bytes(text) || FieldUndoAvailable(doc_.undo, *input, text);
}

void THakelEClass::menuEUClick()
{
    Guarded([this] {
        QWidget* control = FocusedControl();
        if (control == nullptr)
            return;
        BusyCursor busy(status_);
        // Read without refusal, so unholdable text falls through to the snapshot path below.
        if (const std::optional<ControlText> target = ReadControl(control, false)) {
            ApplyEdit(*target, Undo(target->Focused(), doc_.undo));
            return;
        }
        // The text holds a character Shift_JIS cannot hold, typically just
        // pasted: the snapshot from before it still comes back.
        ControlText target;
        target.control = control;
        target.isBody = control == memo1_;
        // FocusedControl gives the body, a header input or null, and null has returned, so InputOf
        // has a value here.
        if (!target.isBody)
            target.input = *InputOf(control);
        const EditResult result = UndoUnholdable(target.isBody, target.input, doc_.undo);
        // With no text to restore, the control and its selection stay as they are.
        if (result.text)
            ApplyEdit(target, result);
    });
}

void THakelEClass::menuETClick()
{
    Guarded([this] {
        // A null focus or unholdable text gives nothing; the latter after the refusal message.
        const std::optional<ControlText> target = ReadControl(FocusedControl());
        if (!target)
            return;
        BusyCursor busy(status_);
        // Cut's result carries the shortened text, the caret, the clipboard bytes and the modified
        // mark, all applied in one ApplyEdit.
        ApplyEdit(*target, Cut(target->Focused(), doc_.undo));
    });
}

void THakelEClass::menuECClick()
{
    Guarded([this] {
        const std::optional<ControlText> target = ReadControl(FocusedControl());
        if (!target)
            return;
        BusyCursor busy(status_);
        ApplyEdit(*target, Copy(target->Focused()));
    });
}

void THakelEClass::menuEPClick()
{
    Guarded([this] {
        QWidget* control = FocusedControl();
        if (control == nullptr)
            return;
        BusyCursor busy(status_);
        // The clipboard is encoded first; if either it or the control cannot be held as Shift_JIS,
        // the paste goes through text so the character still lands where the user sees it.
        const EncodeResult clipboard = SjisFromClipboard();
        const std::optional<ControlText> target = ReadControl(control, false);
        if (!clipboard.ok() || !target) {
            PasteUnholdable(control, ClipboardAsText(clipboard), false);
            return;
        }
        ApplyEdit(*target, Paste(target->Focused(), clipboard.bytes, doc_.undo));
    });
}

void THakelEClass::menuEQClick()
{
    Guarded([this] {
        BusyCursor busy(status_);
        const EncodeResult clipboard = SjisFromClipboard();
        // A quoted paste always goes into the body, whatever has the focus.
        const std::optional<ControlText> target = ReadControl(memo1_, false);
        if (!clipboard.ok() || !target) {
            PasteUnholdable(memo1_, ClipboardAsText(clipboard), true);
            return;
        }
        ApplyEdit(*target,
                  QuotedPaste(target->Focused(), clipboard.bytes, frame_.settings(), doc_.undo));
    });
}

// A clipboard text, or a control, holding a character that Shift_JIS cannot
// hold: pasted as text all the same, so that the user sees it and the save
// names it.  The snapshot is taken where the control can be read.
void THakelEClass::PasteUnholdable(QWidget* control, const QString& clipboard, bool quoted)
{
    const QString text = WithLineFeeds(clipboard);
    const std::optional<ControlText> target = ReadControl(control, false);
    if (control == memo1_) {
        // A snapshot is taken only when the control could be read as bytes; otherwise no new undo
        // point is recorded before the text goes in.
        if (target)
            TakeBodySnapshot(doc_.undo, target->bytes(), target->selectionStart.value());
        // The quotation setting is held as Shift_JIS bytes and turned into text before QuotedLines
        // puts it in front of the pasted lines, joined by '\n'.
        const QString quotation = FromSjis(frame_.settings().Environment.Quotation);
        const QString insert =
            quoted ? ToQString(QuotedLines(View(text), View(quotation), std::u16string_view(u"\n")))
                   : text;
        // An empty insert leaves the text and the modified mark alone, though the snapshot above
        // is already taken.
        if (insert.isEmpty())
            return;
        QTextCursor cursor = memo1_->textCursor();
        // insertText replaces any selection in the body with the pasted text.
        cursor.insertText(insert);
        memo1_->setTextCursor(cursor);
        SetModified(memo1_);
        return;
    }
    const std::optional<HeaderInput> input = InputOf(control);
    // A quoted paste never goes into a header input.
    if (!input || quoted)
        return;
    HeaderInputEdit* edit = Input(*input);
    if (target)
        TakeFieldSnapshot(doc_.undo, target->input, target->bytes(),
                          target->selectionStart.value());
    if (text.isEmpty())
        return;
    QString insert = text;
    // The header inputs hold line breaks as "\r\n", so each '\n' is widened before the insert.
    insert.replace(u'\n', QStringLiteral("\r\n"));
    edit->insert(insert);
    std::u16string pasted(View(edit->text()));
    const std::size_t size = pasted.size();
    // If DropFinalLineBreak shortens the text, for example after a clipboard ending in a line
    // break, the input is set again, which moves the caret to the end.
    DropFinalLineBreak(pasted, size, std::u16string_view(u"\r\n"));
    if (pasted.size() != size)
        edit->setText(ToQString(pasted)); // the caret at the end
    SetModified(edit);
}

void THakelEClass::menuEFClick()
{
    Guarded([this] { FormatCommand(status_); });
}

void THakelEClass::Align(AlignMode mode)
{
    // Alignment acts on the body only; an unholdable body is refused with a message and left as it
    // is.
    const std::optional<ControlText> body = ReadControl(memo1_);
    if (!body)
        return;
    ApplyEdit(*body, AlignLines(body->Focused(), mode, frame_.settings(), doc_.undo, status_,
                                doc_.fileName));
}

void THakelEClass::menuELClick()
{
    Guarded([this] { Align(AlignMode::Left); });
}

void THakelEClass::menuEEClick()
{
    Guarded([this] { Align(AlignMode::Centre); });
}

void THakelEClass::menuERClick()
{
    Guarded([this] { Align(AlignMode::Right); });
}

void THakelEClass::menuEIClick()
{
    Guarded([this] {
        const std::optional<ControlText> body = ReadControl(memo1_);
        if (!body)
            return;
        Settings& settings = frame_.settings();
        // The width handed in is ignored; after AskIndent returns true the width is read back from
        // settings.Environment.Indent, and a false return gives no width.
        const IndentWidthPrompt prompt = [this, &settings](std::uint8_t) {
            std::optional<std::uint8_t> width;
            if (THakelXClass::AskIndent(frame_.FrameWidget(), settings))
                width = settings.Environment.Indent;
            return width;
        };
        ApplyEdit(*body, IndentCommand(body->Focused(), settings, prompt, doc_.undo, status_,
                                       doc_.fileName));
    });
}

void THakelEClass::menuEAClick()
{
    Guarded([this] {
        QWidget* control = FocusedControl();
        if (control == nullptr)
            return;
        // A readable control is selected through bytes; otherwise the control's own selectAll is
        // used so the command still works on unholdable text.
        if (const std::optional<ControlText> target = ReadControl(control, false)) {
            ApplyEdit(*target, SelectAll(target->Focused()));
            return;
        }
        if (control == memo1_)
            memo1_->selectAll();
        else
            Input(*InputOf(control))->selectAll();
    });
}

// --- the popup menu

void THakelEClass::BuildPopUp()
{
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("MemoPopUp"));
    struct Row
    {
        PopUpItem item;
        const char* caption;
        std::function<void()> run;
    };
    DocumentFrame& f = frame_;
    // The order of rows is the menu order, and separators come from it: each change of PopUpGroup
    // between rows adds one.
    const Row rows[] = {
        {PopUpItem::EU, "元に戻す", [this] { menuEUClick(); }},
        {PopUpItem::ET, "切り取り", [this] { menuETClick(); }},
        {PopUpItem::EC, "コピー", [this] { menuECClick(); }},
        {PopUpItem::EP, "貼り付け", [this] { menuEPClick(); }},
        {PopUpItem::EQ, "引用符付き貼り付け", [this] { menuEQClick(); }},
        {PopUpItem::EF, "整形", [this] { menuEFClick(); }},
        {PopUpItem::EL, "左揃え", [this] { menuELClick(); }},
        {PopUpItem::EE, "中央揃え", [this] { menuEEClick(); }},
        {PopUpItem::ER, "右寄せ", [this] { menuERClick(); }},
        {PopUpItem::EI, "段下げ", [this] { menuEIClick(); }},
        {PopUpItem::EA, "全てを選択", [this] { menuEAClick(); }},
        {PopUpItem::FN, "新規作成", nullptr},
        {PopUpItem::FR, "予約を開く", nullptr},
        {PopUpItem::FO, "開く", [&f] { f.menuFOClick(); }},
        {PopUpItem::FS, "上書き保存", [this] { menuFSClick(); }},
        {PopUpItem::FZ, "閉じる", [&f] { f.menuFZClick(); }},
        {PopUpItem::FC, "チェック", [&f] { f.menuFCClick(); }},
        {PopUpItem::FA, "名前を付けて保存", [this] { menuFAClick(); }},
        {PopUpItem::FX, "終了", [&f] { f.menuFXClick(); }},
    };
    // Starting at 1 means rows of group 1 open the menu with no separator; moving into group 2
    // stores its separator at index 0 (popS1).
    int group = 1;
    for (const Row& row : rows) {
        const int rowGroup = PopUpGroup(row.item);
        if (rowGroup != group) {
            group = rowGroup;
            QAction* separator = popup_->addSeparator();
            popSeparators_[static_cast<std::size_t>(group - 2)] = separator;
        }
        QAction* action = nullptr;
        // The two rows with no handler become submenus, and their five actions fill popSubItems_
        // in the header's order, 0 to 4.
        if (row.item == PopUpItem::FN) {
            QMenu* sub = popup_->addMenu(UiText(row.caption));
            sub->setObjectName(QStringLiteral("popFN"));
            popSubItems_[0] =
                sub->addAction(UiText("会議室／ﾊﾟﾃｨｵ"), this, [&f] { f.menuFNRClick(); });
            popSubItems_[1] = sub->addAction(UiText("メール"), this, [&f] { f.menuFNMClick(); });
            popSubItems_[2] =
                sub->addAction(UiText("HP／掲示板"), this, [&f] { f.menuFNHClick(); });
            action = sub->menuAction();
        } else if (row.item == PopUpItem::FR) {
            QMenu* sub = popup_->addMenu(UiText(row.caption));
            sub->setObjectName(QStringLiteral("popFR"));
            popSubItems_[3] = sub->addAction(UiText("次回予約"), this, [&f] { f.menuFRRClick(); });
            popSubItems_[4] = sub->addAction(UiText("全予約"), this, [&f] { f.menuFRAClick(); });
            action = sub->menuAction();
        } else {
            action = popup_->addAction(UiText(row.caption));
            connect(action, &QAction::triggered, this, row.run);
        }
        // Each row's action, a submenu's own action included, is stored by its item, so
        // RightButtonClick can show, hide and relabel it.
        popItems_[static_cast<std::size_t>(row.item)] = action;
    }
}

void THakelEClass::RightButtonClick()
{
    const Settings& settings = frame_.settings();
    const Settings::EnvironmentSection& env = settings.Environment;
    // Text is set only when it differs, so an unchanged label is left untouched on each opening.
    auto setText = [](QAction* action, const QString& text) {
        if (action->text() != text)
            action->setText(text);
    };
    // With the indent dialog off, the label carries the fixed width that the command will use.
    setText(PopUpAction(PopUpItem::EI),
            env.IndentDialog ? UiText("段下げ")
                             : UiText("段下げ [%1ﾊﾞｲﾄ]").arg(QString::number(env.Indent)));
    // A pending reservation relabels the save and close items, as FormActivate does for the
    // frame's commands.
    const bool pending = doc_.pendingReservation;
    setText(PopUpAction(PopUpItem::FS), UiText(pending ? "予約" : "上書き保存"));
    setText(PopUpAction(PopUpItem::FZ), UiText(pending ? "予約ｷｬﾝｾﾙ" : "閉じる"));

    // LayOutPopUp's flags are indexed like popItems_ and popSeparators_, so each action takes the
    // flag at its own index.
    const PopUpLayout layout = LayOutPopUp(settings.Command);
    for (std::size_t i = 0; i < kPopUpItemCount; ++i)
        popItems_[i]->setVisible(layout.items[i]);
    for (std::size_t i = 0; i < kPopUpSeparatorCount; ++i)
        popSeparators_[i]->setVisible(layout.separators[i]);

    // The edit items follow their toolbar buttons, which the status refresh
    // keeps current.
    const std::pair<PopUpItem, int> edits[] = {
        {PopUpItem::EU, 11}, {PopUpItem::ET, 12}, {PopUpItem::EC, 13}, {PopUpItem::EP, 14},
        {PopUpItem::EQ, 15}, {PopUpItem::EF, 16}, {PopUpItem::EL, 17}, {PopUpItem::EE, 18},
        {PopUpItem::ER, 19}, {PopUpItem::EI, 20}, {PopUpItem::EA, 21}};
    // Each edit item copies the enabled state of the toolbar button paired with it above.
    for (const auto& [item, button] : edits)
        PopUpAction(item)->setEnabled(frame_.SpeedButton(button)->isEnabled());
}

} // namespace rabesko
