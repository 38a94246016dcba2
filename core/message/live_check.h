// The check while typing: the message check's line rules applied to the
// text the user sees, one line at a time, so that only the lines an edit
// touched are looked at again.  The findings are given in UTF-16 positions of
// the widget's text, ready to be marked.
#pragma once

#include "core/message/line_rules.h"
#include "core/message/machine_dependent.h"
#include "core/settings/settings.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rabesko {

// A finding of a line of widget text: the byte span of the line's Shift_JIS
// form (each character Shift_JIS cannot hold counting as two bytes, as the
// column display counts it) and the same span in UTF-16 units of the text.
struct TextFinding
{
    LineFinding finding;
    std::size_t start = 0; // UTF-16 index in the line
    std::size_t length = 0;

    friend bool operator==(const TextFinding&, const TextFinding&) = default;
};

// The rules of the check while typing: the kinds the check settings turn on,
// with the user's list of machine-dependent characters (kept here, since the
// table points into it).
class LiveRules
{
public:
    explicit LiveRules(const Settings::EnvironmentSection& env);
    LiveRules(const LiveRules&) = delete;
    LiveRules& operator=(const LiveRules&) = delete;

    const LineRules& rules() const { return rules_; }

private:
    std::string list_;
    MachineDependentTable table_;
    LineRules rules_;
};

// The findings of one line of widget text (no line break in it).
std::vector<TextFinding> FindTextProblems(std::u16string_view line, const LineRules& rules);

// Whether a header input's text holds a line break as the check sees it in
// the field's Shift_JIS form.
bool TextHasLineBreak(std::u16string_view value);

// What the check asks about in a header input: a line break (always
// checked) and machine-dependent characters (when the check looks for them).
struct FieldFindings
{
    bool lineBreak = false;
    std::vector<TextFinding> machineDependent;
};
FieldFindings FindFieldProblems(std::u16string_view value, const LineRules& rules);

// The tool tip of a finding (Shift_JIS): what it is, and for a
// machine-dependent character the character and its code.
std::string FindingTip(const TextFinding& finding);

// The findings of every line of a body, kept up to date line by line.
class LiveFindings
{
public:
    // An empty body has one empty line.
    LiveFindings();

    // Looks at the whole text again (new rules, a new document).
    void Reset(std::span<const std::u16string> lines, const LineRules& rules);
    // Lines first..first+removed-1 have been replaced by `added` (which may
    // be more or fewer lines); only those are looked at.  The lines after
    // them keep their findings and move.  True when the findings of the
    // replaced lines are not those of the new ones (marks must be redone).
    bool Replace(std::size_t first, std::size_t removed, std::span<const std::u16string> added,
                 const LineRules& rules);

    std::size_t LineCount() const { return lines_.size(); }
    // The findings of line `index` (none for an index past the end).
    const std::vector<TextFinding>& Line(std::size_t index) const;
    // How many findings the body holds, for the status bar.
    std::size_t Total() const { return total_; }

private:
    std::vector<std::vector<TextFinding>> lines_;
    std::size_t total_ = 0;
};

} // namespace rabesko
