#include "core/message/message_file.h"

#include "core/errors.h"
#include "core/message/switch_template.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/settings/file_io.h"
#include "core/settings/paths.h"
#include "core/settings/safe_write.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

namespace {

[[noreturn]] void ThrowCannotRead(const std::string& path)
{
    throw PlatformError(ComposeMessage(msg::kCannotRead, {PathText(path)}));
}

std::string ReadWholeFile(const std::string& path)
{
    // A file that grew past the limit after the size check is not read on.
    FileContents contents = ReadFileContents(path, kMessageFileSizeLimit - 1);
    if (!contents.ok())
        ThrowCannotRead(path);
    return std::move(contents.bytes);
}

void ShowError(StatusSink& ui, std::string_view captionUtf8, std::string text)
{
    ui.ShowMessage(Sjis(captionUtf8), text, MessageIcon::Error, MessageButtons::Ok);
}

} // namespace

std::string NormalizeFileText(std::string_view fileBytes)
{
    std::string out;
    out.reserve(fileBytes.size() + fileBytes.size() / 32);
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        const char c = fileBytes[i];
        if (c == '\r') {
            out += kCrLf;
            if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

TemplateKind HeaderScan(std::string_view body)
{
    enum class Kind
    {
        Subject,
        Reply,
        Address,
        None
    };
    // The scan only decides the template, so it looks at the start of each
    // line; the values themselves are kept whole by the conversion.
    constexpr std::size_t kLookedAt = 255;
    std::size_t linesLookedAt = 0;
    std::size_t pos = 0;
    Kind kind = Kind::None;
    for (;;) {
        // Past the last line there is nothing more: a body of "SUB:" lines
        // alone stops as at a line of no kind.
        if (pos > body.size()) {
            kind = Kind::None;
            ++linesLookedAt;
            break;
        }
        std::size_t end = body.find(kCrLf, pos);
        const std::size_t lineEnd = end == std::string_view::npos ? body.size() : end;
        const std::string_view line = body.substr(pos, std::min(lineEnd - pos, kLookedAt));
        ++linesLookedAt;
        if (StartsWithKey(line, HeaderKey(HeaderField::Title)))
            kind = Kind::Subject;
        else if (StartsWithKey(line, HeaderKey(HeaderField::CommentTo)))
            kind = Kind::Reply;
        else if (StartsWithKey(line, HeaderKey(HeaderField::DestinationId)) ||
                 StartsWithKey(line, HeaderKey(HeaderField::Handle)))
            kind = Kind::Address;
        else
            kind = Kind::None;
        if (kind != Kind::Subject)
            break;
        pos = end == std::string_view::npos ? body.size() + 1 : end + kCrLf.size();
    }
    switch (kind) {
    case Kind::Reply:
        return TemplateKind::Forum;
    case Kind::Address:
        return TemplateKind::Mail;
    case Kind::None:
        return linesLookedAt > 1 ? TemplateKind::WebBoard : TemplateKind::Plain;
    case Kind::Subject:
        break;
    }
    return TemplateKind::Plain;
}

std::string MessageFileBytes(const MessageDocument& doc)
{
    std::string out;
    for (HeaderField f : TemplateOf(doc.templateKind).fileOrder) {
        const std::string& value = doc.field(f);
        if (value.empty())
            continue;
        out += HeaderKey(f);
        out += value;
        out += kCrLf;
    }
    out += doc.body;
    return out;
}

std::int64_t ReservationAge(std::uint32_t nowPacked, std::uint32_t filePacked,
                            std::uint8_t fileClockOffset)
{
    // 64 bits: the distance between two packed dates decades apart does not
    // fit in 32 once doubled.
    return 2 * (std::int64_t{nowPacked} - std::int64_t{filePacked} - fileClockOffset);
}

std::int64_t FileReservationAge(const std::string& path, const Clock& clock,
                                std::uint8_t fileClockOffset)
{
    const std::uint32_t now = PackDosDateTime(clock.Now());
    const std::optional<std::time_t> modified = FileModificationTime(path);
    const std::uint32_t file = modified ? PackDosDateTime(*modified) : 0xFFFFFFFFu;
    return ReservationAge(now, file, fileClockOffset);
}

bool IsPendingReservation(std::int8_t reserveDelay, std::int64_t age)
{
    return age >= -kReservationClockSlack && age < std::int64_t{reserveDelay};
}

bool FileSizeCheck(const std::string& path, StatusSink& ui)
{
    UniqueFd fd(OpenForReading(path));
    struct stat st
    {};
    // Nothing but a regular file is a message: a FIFO or a device is never
    // waited on or read.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        ThrowCannotRead(path);
    if (static_cast<std::uintmax_t>(st.st_size) < kMessageFileSizeLimit)
        return true;
    ShowError(ui, msg::kOpenCaption, PathText(AbsolutePath(path)) + Sjis(msg::kTooLarge));
    return false;
}

bool ReadOnlyCheck(const std::string& path, StatusSink& ui)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // A file nobody may write is read-only even to a user who could write it
    // anyway.
    const bool readOnly = (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
    if (!readOnly)
        return false;
    ShowError(ui, msg::kSaveCaption, PathText(AbsolutePath(path)) + Sjis(msg::kReadOnly));
    return true;
}

void MakeBackup(const std::string& path)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const std::string backup = BackupName(path);
    // A second name for the same contents: the save that follows replaces the
    // message file through a new file, so the backup keeps the old contents
    // and the message file stays whole until the new one is complete.
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return;
    if (errno == EEXIST || errno == ENOENT)
        return;
    // File systems without hard links: move the file, but never over an
    // existing backup.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        return;
    if (::lstat(backup.c_str(), &st) != 0 && errno == ENOENT)
        ::rename(path.c_str(), backup.c_str());
}

LoadResult LoadMessageFile(MessageDocument& doc, const std::string& path,
                           MessageFileContext& context, StatusSink& ui)
{
    BusyCursor busy(ui);
    MessageDocument loaded;
    loaded.untitledNumber = doc.untitledNumber;
    loaded.fileName = AbsolutePath(path);
    ui.ShowStatus(Sjis(msg::kLoadingStatus), loaded.fileName);

    const std::int64_t age =
        FileReservationAge(loaded.fileName, context.clock, context.fileClockOffset);
    loaded.pendingReservation = IsPendingReservation(context.settings.Setting.ReserveDelay, age);
    loaded.body = NormalizeFileText(ReadWholeFile(loaded.fileName));

    LoadResult result{{}, age};
    const TemplateKind kind = HeaderScan(loaded.body);
    if (kind == TemplateKind::Plain) {
        result.caption = DisplayFileName(loaded.fileName);
        if (context.settings.Setting.DelayTest)
            result.caption += " [" + std::to_string(age) + "]";
    } else {
        ui.ShowStatus(Sjis(msg::kConvertingStatus), loaded.fileName);
        SwitchTemplate(loaded, kind);
        result.caption = NamedCaption(loaded).value_or(std::string());
    }
    ClearModified(loaded);
    doc = std::move(loaded);
    context.registry.Add(doc.fileName);
    ui.ShowStatus({}, doc.fileName);
    return result;
}

namespace {

// Save under the caption of the command that runs it (Save or Save As).
SaveResult Save(MessageDocument& doc, MessageFileContext& context, MessageFileUi& ui,
                std::string_view captionUtf8)
{
    if (doc.fileName.empty())
        return SaveResult::NeedsSaveAs;
    if (ReadOnlyCheck(doc.fileName, ui))
        return SaveResult::NeedsSaveAs;
    const Settings& settings = context.settings;
    const CheckContext check =
        settings.Environment.AutoCheck ? CheckContext::Saving : CheckContext::SavingUnchecked;
    if (!ui.CheckBeforeSave(doc, check))
        return SaveResult::Stopped;
    const std::string bytes = MessageFileBytes(doc);
    // A file that would not open again is written only when the user says so.
    if (bytes.size() >= kMessageFileSizeLimit &&
        !ui.AskSaveOverLimit(Sjis(captionUtf8),
                             ComposeMessage(msg::kSaveOverLimitQuestion,
                                            {PathText(doc.fileName), std::to_string(bytes.size()),
                                             std::to_string(kMessageFileSizeLimit - 1)})))
        return SaveResult::Stopped;
    if (settings.Environment.BackUp)
        MakeBackup(doc.fileName);
    if (settings.Environment.AutoDeactive && doc.pendingReservation)
        ui.SwitchToNifTerm();
    try {
        BusyCursor busy(ui);
        ui.ShowStatus(Sjis(msg::kSavingStatus), doc.fileName);
        SafeWriteFile(doc.fileName, bytes, PathText(doc.fileName));
    } catch (...) {
        ui.ShowStatus({}, doc.fileName);
        throw;
    }
    ui.ShowStatus({}, doc.fileName);
    ClearModified(doc);
    doc.pendingReservation = false;
    return SaveResult::Saved;
}

} // namespace

SaveResult SaveMessageFile(MessageDocument& doc, MessageFileContext& context, MessageFileUi& ui)
{
    return Save(doc, context, ui, msg::kSaveCaption);
}

SaveResult SaveMessageFileAs(MessageDocument& doc, const std::string& path,
                             MessageFileContext& context, MessageFileUi& ui)
{
    if (!doc.fileName.empty())
        context.registry.Remove(doc.fileName);
    doc.fileName = AbsolutePath(path);
    SaveResult result;
    try {
        result = Save(doc, context, ui, msg::kSaveAsCaption);
    } catch (...) {
        context.registry.Add(doc.fileName);
        throw;
    }
    context.registry.Add(doc.fileName);
    return result;
}

std::string CaptionAfterSaveAs(std::string_view caption, const MessageDocument& doc)
{
    const std::string untitled = Sjis(msg::kUntitledCaption);
    if (caption.substr(0, untitled.size()) == untitled || doc.templateKind == TemplateKind::Plain)
        return DisplayFileName(doc.fileName);
    return std::string(caption);
}

} // namespace rabesko
