// The document window's file commands: loading, Save, Save As and the
// message check.
#include "ui/edit/message_window.h"

#include "core/messages.h"
#include "core/settings/dos_time.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/dialog/prompt_window.h"
#include "ui/edit/document_recovery.h"
#include "ui/edit/save_dialog.h"
#include "ui/frame/document_frame.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextCursor>

namespace rabesko {

namespace {

// Decodes a path from the platform's file-name encoding. The explicit size means the view need not
// end in a null byte.
QString FromNative(std::string_view name)
{
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

MessageFileContext THakelEClass::FileContext()
{
    // A single function-local static, built on the first call and shared by every window's
    // context.
    static const SystemClock clock;
    return MessageFileContext{frame_.settings(), clock, frame_.FileClockOffset(),
                              frame_.Registry()};
}

void THakelEClass::FileOpen(const std::string& path)
{
    // Panels 5, 6 and 9 are emptied before loading, so nothing from the previous document stays
    // shown.
    const StatusBarPanels& s = frame_.StatusBar();
    for (QLabel* panel : {s.Panel5, s.Panel6, s.Panel9})
        panel->clear();
    MessageFileContext context = FileContext();
    const LoadResult loaded = LoadMessageFile(doc_, path, context, status_);

    WriteControls();
    ShowTemplatePanels(doc_.templateKind);
    memo1_->setFocus();
    // Start and end both 0 put the caret at the very start of the body with nothing selected.
    Select(memo1_, doc_.body, ByteOffset(0), ByteOffset(0));
    setWindowTitle(FromSjis(loaded.caption));
    FormActivate();
}

// --- Save

void THakelEClass::menuFSClick()
{
    Guarded([this] { Save(); });
}

void THakelEClass::menuFAClick()
{
    Guarded([this] { SaveAs(); });
}

void THakelEClass::Save()
{
    // closeConfirm_ is cleared on every path here that ends without saving, except a hand-over to
    // SaveAs, which then clears it itself.
    if (!SyncOrRefuse(msg::kSaveCaption, msg::kUnholdableNotSaved)) {
        closeConfirm_ = false;
        return;
    }
    MessageFileContext context = FileContext();
    // The switch covers the three results with no default, so any other value would return without
    // doing anything.
    switch (SaveMessageFile(doc_, context, status_)) {
    case SaveResult::NeedsSaveAs:
        SaveAs();
        return;
    case SaveResult::Stopped:
        closeConfirm_ = false;
        FormActivate();
        return;
    case SaveResult::Saved:
        AfterSave();
        return;
    }
}

void THakelEClass::AfterSave()
{
    // Runs only after a Saved result, from Save and SaveAs alike.
    recovery_->Discard();
    frame_.StatusBar().Panel9->clear();
    FormActivate();
}

void THakelEClass::SaveAs()
{
    if (!SyncOrRefuse(msg::kSaveAsCaption, msg::kUnholdableNotSaved)) {
        closeConfirm_ = false;
        return;
    }
    const std::optional<std::string> path = ChooseSaveAsPath();
    if (!path) {
        closeConfirm_ = false;
        return;
    }
    if (frame_.settings().Setting.SaveAsInfo)
        THakelXClass::ShowSaveAsNotice(frame_.FrameWidget(), frame_.settings());

    // The new name is the document's from here on, whatever the save does.
    const std::string caption = ToSjis(windowTitle()).bytes;
    // retitle reads doc_ when it is called, so the title shows whatever SaveMessageFileAs left in
    // it.
    auto retitle = [&] { setWindowTitle(FromSjis(CaptionAfterSaveAs(caption, doc_))); };
    MessageFileContext context = FileContext();
    SaveResult result = SaveResult::Stopped;
    // The catch calls retitle as well and rethrows unchanged, so the title is updated even when
    // the save throws.
    try {
        result = SaveMessageFileAs(doc_, *path, context, status_);
    } catch (...) {
        retitle();
        throw;
    }
    retitle();
    if (result == SaveResult::Saved) {
        AfterSave();
        return;
    }
    // Stopped and NeedsSaveAs are both treated as not saved here, with no second trip into SaveAs.
    closeConfirm_ = false;
    FormActivate();
}

std::optional<std::string> THakelEClass::ChooseSaveAsPath()
{
    const Settings& settings = frame_.settings();
    SaveDialogRequest request;
    request.caption = UiText("名前を付けて保存");
    // The upload folder every time, whatever folder was used last.
    request.directory = FromNative(NativePath(
        NormalizeDirectory(settings.Environment.NifTerm, DirectoryMode::ForJoining) + "/UPLOAD"));
    // Only the name part of doc_.fileName is offered; the dialog starts in the upload folder, not
    // the file's own.
    request.fileName = FromNative(FileNamePart(doc_.fileName));
    request.filter = UiText("ﾃｷｽﾄﾌｧｲﾙ(*.stx *.txt);;ﾃｷｽﾄﾌｧｲﾙ(*.txt);;全てのﾌｧｲﾙ(*)");
    request.defaultSuffix = QStringLiteral("txt");

    // Asks again until the user cancels (an empty text gives nullopt) or a path passes every
    // check. request.fileName keeps the last choice, so the dialog reopens on it.
    for (;;) {
        const QString chosen = SaveFileDialog().Choose(this, request);
        if (chosen.isEmpty())
            return std::nullopt;
        request.fileName = chosen;
        // encodeName is the inverse of FromNative and gives the path in the local file-name
        // encoding.
        const std::string path = QFile::encodeName(chosen).toStdString();
        if (!SaveAsTargetCheck(frame_.Registry(), path, doc_.fileName, status_))
            continue;
        // A new file is returned at once, without the overwrite question.
        if (!QFileInfo::exists(chosen))
            return path;
        // A read-only file is never a target; the user chooses again.
        if (ReadOnlyCheck(path, status_))
            continue;
        const QString question =
            UiMessage(msg::kOverwriteQuestion, {FromSjis(PathText(AbsolutePath(path)))});
        // Answering No reopens the dialog rather than cancelling.
        if (Prompts().Ask(this, UiText(msg::kSaveAsCaption), question, MessageIcon::Warning))
            return path;
    }
}

// --- the message check

bool THakelEClass::CheckBeforeSave(CheckContext context)
{
    const CheckResult result = CheckMessage(doc_, context, frame_.settings(), status_);
    ApplyCheck(result);
    // The save goes ahead unless the check stopped, and focus has already moved to the problem.
    return !result.stopped;
}

void THakelEClass::menuFCClick()
{
    Guarded([this] {
        if (!SyncOrRefuse(msg::kCheckCaption, msg::kUnholdableNotEdited))
            return;
        // The menu check only points at the problem; its result is not passed on.
        ApplyCheck(CheckMessage(doc_, CheckContext::Interactive, frame_.settings(), status_));
    });
}

void THakelEClass::ApplyCheck(const CheckResult& result)
{
    // Focus moves only when the check stopped and names a place.
    if (!result.stopped || result.focus == CheckResult::Focus::None)
        return;
    const bool body = result.focus == CheckResult::Focus::Body;
    QWidget* control = memo1_;
    if (!body)
        control = Input(result.input);
    control->setFocus();
    if (result.selection) {
        // The selection is in bytes of the text the control shows: doc_.body for the memo,
        // otherwise result.field. For example, start 10 and length 4 select bytes 10 to 14.
        const std::string& bytes = body ? doc_.body : doc_.field(result.field);
        Select(control, bytes, result.selection->start,
               result.selection->start + result.selection->length);
    }
}

void THakelEClass::Select(QWidget* control, std::string_view bytes, ByteOffset start,
                          ByteOffset end)
{
    // A control that is neither the memo nor a header input is ignored.
    if (control == memo1_)
        body_->Select(bytes, start, end);
    else if (const std::optional<HeaderInput> input = InputOf(control))
        Bound(*input).Select(bytes, start, end);
}

} // namespace rabesko
