#include "core/message/switch_template.h"

#include "core/message/document_undo.h"
#include "core/text/sjis.h"

#include <array>
#include <initializer_list>
#include <string>

namespace rabesko {

namespace {

using F = HeaderField;

// What one switch does before header lines are pulled: the header lines to
// insert at the top of the body, in order (each goes above the one before,
// so the last ends up first), and the fields to empty.
struct FieldList
{
    std::array<F, 3> items{};
    std::size_t count = 0;

    constexpr FieldList() = default;
    constexpr FieldList(std::initializer_list<F> list)
    {
        for (F f : list)
            items[count++] = f;
    }
    constexpr const F* begin() const { return items.data(); }
    constexpr const F* end() const { return items.data() + count; }
};

struct SwitchStep
{
    FieldList inserts;
    FieldList clears;
};

// Rows: the template shown; columns: the target, both in TemplateKind order
// (Forum, WebBoard, Mail, Plain).
constexpr std::array<std::array<SwitchStep, 4>, 4> kSwitchSteps = {{
    // from Forum
    {{
        {{}, {}},
        {{F::CommentTo}, {F::CommentTo}},
        {{F::CommentTo}, {F::DestinationId, F::Handle}},
        {{F::CommentTo, F::Title}, {}},
    }},
    // from WebBoard
    {{
        {{}, {}},
        {{}, {}},
        {{}, {F::DestinationId, F::Handle}},
        {{F::Title}, {}},
    }},
    // from Mail
    {{
        {{F::Handle, F::DestinationId}, {F::CommentTo}},
        {{F::Handle, F::DestinationId}, {F::CommentTo}},
        {{}, {}},
        {{F::Handle, F::Title, F::DestinationId}, {}},
    }},
    // from Plain
    {{
        {{}, {F::Title, F::CommentTo}},
        {{}, {F::Title, F::CommentTo}},
        {{}, {F::Title, F::DestinationId, F::Handle}},
        {{}, {}},
    }},
}};

} // namespace

bool PullHeaderLines(MessageDocument& doc, TemplateKind kind)
{
    bool any = false;
    for (;;) {
        bool taken = false;
        for (HeaderField f : TemplateOf(kind).fields) {
            std::string_view key = HeaderKey(f);
            std::string& value = doc.field(f);
            if (!value.empty() || !StartsWithKey(doc.body, key))
                continue;
            // The whole line is the value: a long value read from a file is
            // never cut.
            std::size_t end = doc.body.find(kCrLf);
            std::size_t eraseTo = end == std::string::npos ? doc.body.size() : end + kCrLf.size();
            if (end == std::string::npos)
                end = doc.body.size();
            value.assign(doc.body, key.size(), end - key.size());
            doc.body.erase(0, eraseTo);
            taken = true;
        }
        if (!taken)
            return any;
        any = true;
    }
}

void SwitchTemplate(MessageDocument& doc, TemplateKind target)
{
    const bool wasModified = IsModified(doc);
    const SwitchStep& step =
        kSwitchSteps[static_cast<std::size_t>(doc.templateKind)][static_cast<std::size_t>(target)];

    // Build the inserted lines in one piece: walking the inserts backwards
    // gives the order in which they end up.
    std::string lines;
    for (std::size_t i = step.inserts.count; i-- > 0;) {
        const HeaderField f = step.inserts.items[i];
        const std::string& value = doc.field(f);
        if (value.empty())
            continue;
        lines += HeaderKey(f);
        lines += value;
        lines += kCrLf;
    }
    if (!lines.empty())
        doc.body.insert(0, lines);
    for (HeaderField f : step.clears)
        doc.field(f).clear();

    doc.templateKind = target;
    PullHeaderLines(doc, target);
    FoldModified(doc, wasModified);
    ResetUndo(doc);
}

} // namespace rabesko
