// THakelEClass: the document window.  It shows and edits one message: a
// header panel for the forum/board templates, one for mail, a column ruler
// and the body.  The controls hold the text while the user types; the
// document takes it from them (as Shift_JIS) whenever a command needs it, and
// the commands' results are written back.
#pragma once

#include "core/message/header_input.h"
#include "core/message/message_check.h"
#include "core/message/message_document.h"
#include "core/message/message_file.h"
#include "core/message/templates.h"
#include "core/message/undo_state.h"
#include "core/recovery/recovery_copy.h"
#include "core/tools/align_lines.h"
#include "core/tools/text_edit.h"
#include "ui/edit/control_binding.h"
#include "ui/edit/document_editors.h"
#include "ui/edit/popup_layout.h"
#include "ui/edit/window_status.h"
#include "ui/frame/document_window.h"

#include <QMdiSubWindow>
#include <QRect>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace rabesko {

class BodyRows;
class DocumentChecks;
class DocumentFrame;
class DocumentRecovery;

class THakelEClass : public QMdiSubWindow, public DocumentWindow, private EditorHost
{
    Q_OBJECT

public:
    // A window with no header panel shown (Plain), not yet in the frame's
    // client area.  CreateDocumentWindow puts it there.
    explicit THakelEClass(DocumentFrame& frame);
    ~THakelEClass() override;

    // --- File
    // Loads the message file at `path` (a file-system name) into this fresh
    // window.  Throws PlatformError when it cannot be read; the window then
    // shows nothing and nothing is registered.
    void FileOpen(const std::string& path);
    void menuFSClick() override;
    void menuFAClick() override;
    void menuFCClick() override;

    // --- Edit: the focused control (quoted paste, alignment and indentation:
    // the body, whatever has the focus)
    void menuEUClick() override;
    void menuETClick() override;
    void menuECClick() override;
    void menuEPClick() override;
    void menuEQClick() override;
    void menuEFClick() override;
    void menuELClick() override;
    void menuEEClick() override;
    void menuERClick() override;
    void menuEIClick() override;
    void menuEAClick() override;

    // --- View: template conversions
    void menuVMRClick() override;
    void menuVMMClick() override;
    void menuVMHClick() override;
    void menuVMNClick() override;

    TemplateKind ShownTemplate() const override;
    bool RulerShown() const override;
    void ShowRuler(bool shown) override;
    void FontChange() override;
    bool FormCloseQuery() override;
    // Focus, selection, displayed rows, undo and modified state for the
    // frame's status refresh.
    DocumentIdleState IdleState() const override;
    // The check settings, Environment/LiveCheck and Environment/Recovery again.
    void ApplyOptions() override;

    // --- recovery copies (document_recovery.cpp)
    // Shows `copy` in this fresh window as a modified document with its file
    // name, template and reservation state, and gives the window's number
    // among the copies; nothing when its file is already open.
    std::optional<unsigned> Restore(const RecoveryCopy& copy);
    DocumentRecovery& Recovery() const { return *recovery_; }
    DocumentChecks& Checks() const { return *checks_; }

    // --- window handlers
    // On every activation, and after loading and saving: the frame's
    // commands relabelled for a pending reservation, the child-window
    // standard, the status text.
    void FormActivate();
    // The body's formatting rectangle: its client area less 3 pixels left and
    // right and 2 at the top and bottom.
    void SetEditRect();
    void FormResize();
    // Prepares the popup menu for opening.
    void RightButtonClick();
    // The input handlers: the caption follows the title as it changes; the
    // comment-to number and the destination ID are tidied when finished (on
    // leaving the input, and whenever the document reads them).
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit4Exit();
    // The focus into the title input of the template shown.
    void FocusTitle();

    // --- what the frame's status refresh and the tests read
    // Reads the controls into the document: the fields the template shows
    // and the body.  A control holding a character Shift_JIS cannot hold
    // leaves its field as it was last read; the first such is given.
    std::optional<Unholdable> ReadControls();
    // The document as last read from the controls or written into them.
    const MessageDocument& Document() const { return doc_; }
    bool IsModified() const { return rabesko::IsModified(doc_); }
    bool PendingReservation() const { return doc_.pendingReservation; }
    const std::string& FileName() const override { return doc_.fileName; }
    // The body, a header input, or null: the control the edit commands act on.
    QWidget* FocusedControl() const;
    // The header input among the five for `w`, if it is one.
    std::optional<HeaderInput> InputOf(const QWidget* w) const;
    // Whether undo is offered for the focused control.
    bool UndoAvailable();

    BodyEditor* Memo1() const { return memo1_; }
    HeaderInputEdit* Input(HeaderInput input) const
    {
        return inputs_[static_cast<std::size_t>(input)];
    }
    HeaderInputEdit* Edit1() const { return Input(HeaderInput::ForumTitle); }
    HeaderInputEdit* Edit2() const { return Input(HeaderInput::CommentTo); }
    HeaderInputEdit* Edit3() const { return Input(HeaderInput::MailTitle); }
    HeaderInputEdit* Edit4() const { return Input(HeaderInput::DestinationId); }
    HeaderInputEdit* Edit5() const { return Input(HeaderInput::Handle); }
    QWidget* Panel1() const { return panel1_; }
    QWidget* Panel2() const { return panel2_; }
    QWidget* Panel3() const { return panel3_; }
    QLabel* Label(int n) const { return labels_.at(static_cast<std::size_t>(n)); }
    QMenu* MemoPopUp() const { return popup_; }
    QAction* PopUpAction(PopUpItem item) const { return popItems_[static_cast<std::size_t>(item)]; }
    // popS1 to popS6 (n from 1).
    QAction* PopUpSeparator(int n) const
    {
        return popSeparators_.at(static_cast<std::size_t>(n - 1));
    }
    QAction* PopUpSubItem(int n) const { return popSubItems_.at(static_cast<std::size_t>(n)); }
    // The formatting rectangle in the body editor's coordinates.
    QRect EditRect() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void BuildPopUp();
    void LayOutClient();
    void ShowTemplatePanels(TemplateKind kind);
    void OnActivationChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void Activate(bool applyStandard);
    void FormClose();

    // Binding between controls and document.
    HeaderInputEdit* TitleInput() const;
    InputBinding Bound(HeaderInput input) const { return {*Input(input), input}; }
    // Refuses with a message that names the character and selects it.
    void RefuseUnholdable(const Unholdable& bad, std::string_view captionUtf8,
                          std::string_view textUtf8);
    bool SyncOrRefuse(std::string_view captionUtf8, std::string_view textUtf8);
    void WriteControls();
    void UpdateCaption();
    void TidyInput(HeaderInput input,
                   std::optional<TidiedInput> (*tidy)(std::string_view, std::size_t));

    // Commands.
    // Runs a command; an error it raises is reported and the close in
    // progress, if any, is called off.
    void Guarded(const std::function<void()>& command);
    void SwitchTo(TemplateKind target);
    void Save();
    void SaveAs();
    void AfterSave();
    std::optional<std::string> ChooseSaveAsPath();
    MessageFileContext FileContext();
    bool CheckBeforeSave(CheckContext context);
    void ApplyCheck(const CheckResult& result);
    // The control's text and selection as bytes; nothing (after the refusal
    // when `refuse`) when it holds a character Shift_JIS cannot hold.
    std::optional<ControlText> ReadControl(QWidget* control, bool refuse = true);
    void Select(QWidget* control, std::string_view bytes, ByteOffset start, ByteOffset end);
    void ApplyEdit(const ControlText& target, const EditResult& result);
    void PasteUnholdable(QWidget* control, const QString& clipboard, bool quoted);
    void Align(AlignMode mode);
    void SetModified(QWidget* control);

    // EditorHost
    void EditorCommand(QWidget* editor, EditorKey key) override;
    void EditorContextMenu(QWidget* editor, const QPoint& globalPos) override;

    DocumentFrame& frame_;
    MessageDocument doc_;
    WindowStatus status_;
    // Set by the close question before it saves; cleared when the save does
    // not go ahead.
    bool closeConfirm_ = false;
    // Set while the window writes the document into its controls.
    bool writing_ = false;
    bool tidying_ = false;
    // The window lost its activation because the program did: getting it
    // back is no activation of the window among the frame's children.
    bool leftWithProgram_ = false;
    // What the controls were last laid out for; FontChange lays them out
    // again only when the font or the template shown has changed since.
    std::optional<QFont> laidOutFont_;
    TemplateKind laidOutTemplate_ = TemplateKind::Plain;

    QWidget* client_ = nullptr;
    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    QWidget* panel3_ = nullptr;
    std::array<QFrame*, 3> bevels_{};
    std::array<QLabel*, 7> labels_{}; // Label0 to Label6
    std::array<HeaderInputEdit*, kHeaderInputCount> inputs_{};
    BodyEditor* memo1_ = nullptr;
    std::optional<BodyBinding> body_;
    BodyRows* bodyRows_ = nullptr; // the body's displayed rows, for the status bar
    DocumentRecovery* recovery_ = nullptr;
    DocumentChecks* checks_ = nullptr;

    QMenu* popup_ = nullptr;
    std::array<QAction*, kPopUpItemCount> popItems_{};
    std::array<QAction*, kPopUpSeparatorCount> popSeparators_{};
    // popFNR, popFNM, popFNH, popFRR, popFRA
    std::array<QAction*, 5> popSubItems_{};
};

// Creates a document window in the frame's client area, shown and active.
THakelEClass* CreateDocumentWindow(DocumentFrame& frame);

// The open sequence after the checks: the new-window marker, the wait cursor,
// a new window with the DocumentFont, the file loaded into it.  Throws
// PlatformError when the file cannot be read; no window stays open then.
THakelEClass* OpenDocumentWindow(DocumentFrame& frame, const std::string& path);

// New of a kind: a window converted to `kind`, the focus in its title input.
THakelEClass* NewDocumentWindow(DocumentFrame& frame, TemplateKind kind);

} // namespace rabesko
