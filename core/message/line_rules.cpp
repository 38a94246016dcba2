/*
 * Runs the checks on one line of Shift_JIS bytes. FindLineProblems runs each enabled check in a
 * fixed order and collects every finding with its byte span and, for machine-dependent characters,
 * the character's code.
 */
#include "core/message/line_rules.h"

#include "core/text/sjis.h"

#include <string>

namespace rabesko {

std::optional<ByteSpan> Over80Part(std::string_view line)
{
    if (line.size() <= kLineByteLimit)
        return std::nullopt;
    // Backs up to the start of the character that holds byte 80, so a double-byte character split
    // at the limit is marked whole. For an 82-byte line this gives {79, 3} when bytes 79 and 80
    // are one character, and {80, 2} otherwise.
    const std::size_t start = CharStartAtOrBefore(line, ByteOffset(kLineByteLimit)).value();
    return ByteSpan{start, line.size() - start};
}

std::size_t FindTabCode(std::string_view line, std::size_t from)
{
    return line.find('\t', from);
}

std::size_t ForbiddenLineStartLength(std::string_view line)
{
    // Only five bytes are lowered, enough for the longest start "/post"; a shorter line gives a
    // shorter string, which fails every longer compare.
    const std::string start = AnsiLower(line.substr(0, 5));
    if (start == "/post")
        return 5;
    const std::string_view two = std::string_view(start).substr(0, 2);
    if (two == "/e" || two == "//" || two == kFullWidthGreater)
        return 2;
    return 0;
}

bool HasLineBreak(std::string_view value)
{
    return value.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<LineFinding> FindLineProblems(std::string_view line, const LineRules& rules)
{
    std::vector<LineFinding> out;
    if (rules.over80) {
        if (auto part = Over80Part(line))
            out.push_back({FindingKind::Over80Bytes, *part, 0});
    }
    if (rules.tabCode) {
        // Each search resumes one byte past the last TAB, so every TAB gets its own one-byte
        // finding.
        for (std::size_t at = FindTabCode(line); at != std::string_view::npos;
             at = FindTabCode(line, at + 1))
            out.push_back({FindingKind::TabCode, {at, 1}, 0});
    }
    if (rules.lineTop) {
        if (const std::size_t n = ForbiddenLineStartLength(line))
            out.push_back({FindingKind::ForbiddenLineStart, {0, n}, 0});
    }
    // Without a table, machine-dependent characters are not searched for even when the check is
    // on.
    if (rules.machineDependent && rules.table) {
        for (const std::size_t at : FindEachMachineDependent(line, *rules.table)) {
            const std::size_t n = CharLength(line, ByteOffset(at)).value();
            // The code puts the lead byte high: the bytes 0x87 0x40 give 0x8740, and a single byte
            // keeps its own value.
            std::uint16_t code = static_cast<unsigned char>(line[at]);
            if (n == 2)
                code = static_cast<std::uint16_t>(code << 8 |
                                                  static_cast<unsigned char>(line[at + 1]));
            out.push_back({FindingKind::MachineDependent, {at, n}, code});
        }
    }
    return out;
}

} // namespace rabesko
