/*
 * Applies the byte rules to the widget's UTF-16 text and keeps their findings line by line for
 * live marking. FindTextProblems encodes a line in its display form, runs the byte checks and maps
 * each span back to UTF-16 indices. FindFieldProblems does the same for a header value, looking
 * only for line breaks and machine-dependent characters. LiveFindings holds one findings list per
 * body line and a running total; Replace updates both as lines are edited and tells whether any
 * marks must be redrawn.
 */
#include "core/message/live_check.h"

#include "core/message_text.h"
#include "core/messages.h"
#include "core/text/codec.h"

#include <algorithm>
#include <cstdio>

namespace rabesko {

LiveRules::LiveRules(const Settings::EnvironmentSection& env)
    : list_(env.UnCompatible), table_(BuildMachineDependentTable(list_))
{
    rules_.over80 = env.Check80Bytes;
    rules_.tabCode = env.CheckTabCode;
    rules_.lineTop = env.CheckLineTop;
    rules_.machineDependent = env.CheckCompatible;
    // rules_.table points at this object's own table_, so rules taken from it are usable only
    // while this object lives.
    rules_.table = &table_;
}

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The display form stands for a character beyond the BMP (two units) with one
// "？"; every other unit of the text keeps one unit in the decoded display
// form.  This maps an index of the decoded form back to the text.
std::size_t TextIndex(std::u16string_view line, std::size_t decodedIndex, bool hasPairs)
{
    // With no surrogate pairs each decoded index equals the text index, so the walk is skipped.
    if (!hasPairs)
        return decodedIndex;
    std::size_t j = 0;
    // Takes one step per decoded unit, two text units for a pair: for "a", a pair and "b", decoded
    // index 2 gives text index 3, the "b".
    for (std::size_t k = 0; k < decodedIndex && j < line.size(); ++k) {
        const bool pair =
            IsHighSurrogate(line[j]) && j + 1 < line.size() && IsLowSurrogate(line[j + 1]);
        j += pair ? 2 : 1;
    }
    return j;
}

std::string Hex(unsigned value, int digits)
{
    char buffer[8];
    // At most 4 digits are asked for here, which fits the 8-byte buffer with its terminator.
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

} // namespace

std::vector<TextFinding> FindTextProblems(std::u16string_view line, const LineRules& rules)
{
    const std::string bytes = EncodeSjisForDisplay(line);
    bool hasPairs = false;
    // The scan stops at the first pair, because TextIndex only needs to know whether there is one.
    for (std::size_t i = 0; i + 1 < line.size() && !hasPairs; ++i)
        hasPairs = IsHighSurrogate(line[i]) && IsLowSurrogate(line[i + 1]);

    std::vector<TextFinding> out;
    for (const LineFinding& f : FindLineProblems(bytes, rules)) {
        // Both ends go through the byte-to-decoded and decoded-to-text maps, so the length counts
        // UTF-16 units of the text, two for each pair.
        const std::size_t start = TextIndex(
            line, Utf16IndexFromByteOffset(bytes, ByteOffset(f.bytes.start)).value(), hasPairs);
        const std::size_t end = TextIndex(
            line,
            Utf16IndexFromByteOffset(bytes, ByteOffset(f.bytes.start + f.bytes.length)).value(),
            hasPairs);
        out.push_back({f, start, end - start});
    }
    return out;
}

bool TextHasLineBreak(std::u16string_view value)
{
    return HasLineBreak(EncodeSjisForDisplay(value));
}

FieldFindings FindFieldProblems(std::u16string_view value, const LineRules& rules)
{
    LineRules onlyMachineDependent;
    // A header value is a single line, so only machine-dependent characters are looked for, and
    // only when the caller's rules turn that check on.
    onlyMachineDependent.over80 = onlyMachineDependent.tabCode = onlyMachineDependent.lineTop =
        false;
    onlyMachineDependent.machineDependent = rules.machineDependent;
    onlyMachineDependent.table = rules.table;
    return {TextHasLineBreak(value), FindTextProblems(value, onlyMachineDependent)};
}

std::string FindingTip(const TextFinding& finding)
{
    switch (finding.finding.kind) {
    case FindingKind::Over80Bytes:
        return Sjis(msg::kLiveOver80Bytes);
    case FindingKind::TabCode:
        return Sjis(msg::kLiveTabCode);
    case FindingKind::ForbiddenLineStart:
        return Sjis(msg::kLiveForbiddenLineStart);
    case FindingKind::MachineDependent: {
        const unsigned code = finding.finding.code;
        std::string ch;
        // Rebuilds the character's bytes from its code: 0x8740 gives two bytes and "8740", while a
        // code of 0xFF or below gives one byte and two hex digits.
        if (code > 0xFF)
            ch += static_cast<char>(code >> 8);
        ch += static_cast<char>(code & 0xFF);
        return ComposeMessage(msg::kLiveMachineDependent, {ch, Hex(code, code > 0xFF ? 4 : 2)});
    }
    }
    return {};
}

// Starts with one empty line, as an empty text still has one line.
LiveFindings::LiveFindings() : lines_(1) {}

void LiveFindings::Reset(std::span<const std::u16string> lines, const LineRules& rules)
{
    lines_.clear();
    total_ = 0;
    Replace(0, 0, lines, rules);
}

bool LiveFindings::Replace(std::size_t first, std::size_t removed,
                           std::span<const std::u16string> added, const LineRules& rules)
{
    // Clamping keeps an edit inside the list: a first index past the end appends, and too many
    // removed lines stop at the end.
    first = std::min(first, lines_.size());
    removed = std::min(removed, lines_.size() - first);
    const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    for (auto it = at; it != at + static_cast<std::ptrdiff_t>(removed); ++it)
        total_ -= it->size();

    std::vector<std::vector<TextFinding>> fresh;
    fresh.reserve(added.size());
    for (const std::u16string& line : added) {
        fresh.push_back(FindTextProblems(line, rules));
        total_ += fresh.back().size();
    }
    // Marks of other lines follow their text; those of these lines must be
    // redone unless they stay as they were, or there are none either way.
    const auto old = std::span(at, at + static_cast<std::ptrdiff_t>(removed));
    const auto none = [](const auto& line) { return line.empty(); };
    // With equal counts, the result is changed unless each line's findings are equal. With
    // different counts the lines below shift, so it is changed unless neither the old lines nor
    // the new ones have any finding; for example, swapping one clean line for two clean lines
    // returns false.
    const bool changed = removed == fresh.size()
                             ? !std::equal(old.begin(), old.end(), fresh.begin())
                             : !(std::all_of(old.begin(), old.end(), none) &&
                                 std::all_of(fresh.begin(), fresh.end(), none));
    const auto pos = lines_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    lines_.insert(pos, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    // At least one line is always kept, matching a text that always has one line.
    if (lines_.empty())
        lines_.emplace_back();
    return changed;
}

const std::vector<TextFinding>& LiveFindings::Line(std::size_t index) const
{
    static const std::vector<TextFinding> kNone;
    // An index past the end gets a shared empty list instead of failing.
    return index < lines_.size() ? lines_[index] : kNone;
}

} // namespace rabesko
