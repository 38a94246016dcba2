/*
 * Runs the message check over one document in a fixed order: header line breaks, header
 * machine-dependent characters, the 300-line count, then each body line. It stops at the first
 * finding the user chooses to fix. A CheckRun is built per call and reads its kind switches from
 * the environment settings once. A No answer turns that kind off for the rest of the run. Findings
 * are reported through the sink, and a stop comes back as a CheckResult naming the focus and the
 * bytes to select. A line break in a header field stops the run without a question, even with the
 * check turned off.
 */
#include "core/message/message_check.h"

#include "core/message/document_undo.h"
#include "core/message/line_rules.h"
#include "core/message/machine_dependent.h"
#include "core/messages.h"
#include "core/text/codec.h"
#include "core/text/line_range.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace rabesko {

std::string_view LineBreakText(HeaderField field)
{
    switch (field) {
    case HeaderField::Title:
        return msg::kTitleHasLineBreak;
    case HeaderField::CommentTo:
        return msg::kCommentToHasLineBreak;
    case HeaderField::DestinationId:
        return msg::kDestinationIdHasLineBreak;
    case HeaderField::Handle:
        return msg::kHandleHasLineBreak;
    }
    // A value outside the four fields falls through to an empty report.
    return {};
}

namespace {

class CheckRun
{
public:
    CheckRun(const MessageDocument& doc, CheckContext context, const Settings& settings,
             StatusSink& sink)
        : doc_(doc), context_(context), settings_(settings), sink_(sink),
          fields_(TemplateOf(doc.templateKind).fields)
    {
        // With the check off, none of its kinds runs (nor builds its table).
        if (context == CheckContext::SavingUnchecked)
            return;
        const auto& env = settings.Environment;
        check80_ = env.Check80Bytes;
        checkTab_ = env.CheckTabCode;
        checkLineTop_ = env.CheckLineTop;
        checkCompatible_ = env.CheckCompatible;
        // The table is built only when machine-dependent characters are looked for; its views
        // point into the UnCompatible setting's text, so the settings must outlive the run.
        if (checkCompatible_)
            table_ = BuildMachineDependentTable(env.UnCompatible);
    }

    CheckResult Run()
    {
        // With the check off, only header line breaks are looked at: no status is shown, and a
        // clean run gives the default empty result.
        if (context_ == CheckContext::SavingUnchecked)
            return HeaderLineBreaks().value_or(CheckResult{});
        sink_.ShowStatus(Sjis(msg::kCheckingStatus), doc_.fileName);
        if (auto stop = HeaderLineBreaks())
            return *stop;
        if (auto stop = HeaderMachineDependent())
            return *stop;
        if (auto stop = BusyPart())
            return *stop;
        // Only the check command reports a clean finish; before a save the run returns quietly and
        // the save goes on.
        if (context_ == CheckContext::Interactive) {
            sink_.ShowStatus("", doc_.fileName);
            sink_.ShowMessage(Sjis(msg::kCheckCaption), Sjis(msg::kCheckFinished),
                              MessageIcon::Information, MessageButtons::Ok);
        }
        return {};
    }

private:
    // Both saving contexts count as saving, so their texts say the save is abandoned.
    bool Saving() const { return context_ != CheckContext::Interactive; }

    bool Ask(std::string_view kindText)
    {
        // The text is the kind's report, then the save-aborted note when saving, then the fix
        // question; only a Yes answer stops the run.
        std::string text(kindText);
        if (Saving())
            text += msg::kSavingAbortedToFix;
        text += msg::kFixQuestion;
        return sink_.ShowMessage(Sjis(msg::kCheckCaption), Sjis(text), MessageIcon::Warning,
                                 MessageButtons::YesNo) == MessageAnswer::Yes;
    }

    CheckResult StopAtField(HeaderField field) const
    {
        CheckResult r;
        r.stopped = true;
        r.focus = CheckResult::Focus::Field;
        r.field = field;
        // HeaderInputOf picks which of the window's inputs shows this field under the document's
        // template.
        r.input = HeaderInputOf(doc_.templateKind, field);
        return r;
    }

    static CheckResult StopInBody(std::optional<CheckResult::Selection> selection)
    {
        CheckResult r;
        r.stopped = true;
        r.focus = CheckResult::Focus::Body;
        r.selection = selection;
        return r;
    }

    // Selections never reach past the text they are in.
    static CheckResult::Selection Clamped(std::string_view text, std::size_t start,
                                          std::size_t length)
    {
        start = std::min(start, text.size());
        return Selected(start, std::min(length, text.size() - start));
    }

    static CheckResult::Selection Selected(std::size_t start, std::size_t length)
    {
        return {ByteOffset(start), ByteCount(length)};
    }

    std::optional<CheckResult> HeaderLineBreaks()
    {
        // A line break is reported with OK only, never asked about, so the first shown field
        // holding one always stops the run.
        for (const HeaderField field : fields_) {
            if (!HasLineBreak(doc_.field(field)))
                continue;
            std::string text(LineBreakText(field));
            if (Saving())
                text += msg::kSavingAborted;
            sink_.ShowMessage(Sjis(msg::kCheckCaption), Sjis(text), MessageIcon::Warning,
                              MessageButtons::Ok);
            return StopAtField(field);
        }
        return std::nullopt;
    }

    std::optional<CheckResult> HeaderMachineDependent()
    {
        if (!checkCompatible_)
            return std::nullopt;
        // A No turns the kind off for the body only: every shown field is
        // still looked at.
        for (const HeaderField field : fields_) {
            const std::string& text = doc_.field(field);
            const std::size_t p = FindMachineDependent(text, table_);
            if (p == 0)
                continue;
            if (Ask(msg::kMachineDependent)) {
                CheckResult r = StopAtField(field);
                // FindMachineDependent is 1-based, so p - 1 is the byte offset, and the two bytes
                // from it are cut to the field. For example, a one-byte character at the end of a
                // 5-byte field (p = 5) selects byte 4 alone.
                r.selection = Clamped(text, p - 1, 2);
                return r;
            }
            checkCompatible_ = false;
        }
        return std::nullopt;
    }

    std::optional<CheckResult> BusyPart()
    {
        BusyCursor busy(sink_);
        if (settings_.Environment.Check300Lines) {
            // The count is the body's CR LF breaks plus one per non-empty shown field. For
            // example, 299 breaks and two filled fields give 301, which is asked about. A No still
            // lets the body lines be checked.
            std::size_t n = CountCrLf(doc_.body);
            for (const HeaderField field : fields_)
                n += doc_.field(field).empty() ? 0 : 1;
            if (n > 300 && Ask(msg::kOver300Lines))
                return StopInBody(std::nullopt);
        }
        return BodyLines();
    }

    bool AnyLineCheck() const { return check80_ || checkTab_ || checkLineTop_ || checkCompatible_; }

    std::optional<CheckResult> BodyLines()
    {
        const std::string_view body = doc_.body;
        // The loop ends early once No answers have turned every line kind off. A body ending in CR
        // LF has no empty last line to check, and an empty body checks nothing.
        for (std::size_t offset = 0; offset < body.size() && AnyLineCheck();) {
            const std::size_t brk = FindCrLf(body, offset);
            const std::size_t end = brk == std::string_view::npos ? body.size() : brk;
            if (auto stop = Line(body.substr(offset, end - offset), offset))
                return stop;
            // Steps past the two bytes of CR LF; with no break left, the line just checked was the
            // rest of the body.
            offset = brk == std::string_view::npos ? body.size() : brk + 2;
        }
        return std::nullopt;
    }

    std::optional<CheckResult> Line(std::string_view line, std::size_t offset)
    {
        const std::string_view body = doc_.body;
        // Kinds are tried in a fixed order on each line, so one line can ask several questions
        // when the user keeps answering No.
        if (check80_ && Over80Part(line)) {
            if (Ask(msg::kOver80Bytes))
                return StopInBody(Selected(offset, line.size()));
            check80_ = false;
        }
        if (checkTab_) {
            const std::size_t tab = FindTabCode(line);
            if (tab != std::string_view::npos) {
                if (Ask(msg::kTabCode))
                    return StopInBody(Selected(offset + tab, 1));
                checkTab_ = false;
            }
        }
        if (checkLineTop_) {
            if (const std::size_t length = ForbiddenLineStartLength(line)) {
                if (Ask(msg::kForbiddenLineStart))
                    return StopInBody(Selected(offset, length));
                checkLineTop_ = false;
            }
        }
        if (checkCompatible_) {
            const std::size_t p = FindMachineDependent(line, table_);
            if (p > 0) {
                if (Ask(msg::kMachineDependent))
                    return StopInBody(Clamped(body, offset + p - 1, 2));
                checkCompatible_ = false;
            }
        }
        return std::nullopt;
    }

    const MessageDocument& doc_;
    const CheckContext context_;
    const Settings& settings_;
    StatusSink& sink_;
    const std::span<const HeaderField> fields_;
    MachineDependentTable table_;
    // Run switches: a No turns its kind off for the rest of the run.
    bool check80_ = false;
    bool checkTab_ = false;
    bool checkLineTop_ = false;
    bool checkCompatible_ = false;
};

} // namespace

CheckResult CheckMessage(const MessageDocument& doc, CheckContext context, const Settings& settings,
                         StatusSink& sink)
{
    // A fresh run per call: every kind a No turned off is on again at the next check.
    return CheckRun(doc, context, settings, sink).Run();
}

} // namespace rabesko
