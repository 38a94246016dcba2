// The message check's rules for one body line and one header field value,
// in one place: the check command asks about the first finding of each kind,
// the live check marks every finding as the user types.
#pragma once

#include "core/message/machine_dependent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rabesko {

// A body line may hold this many bytes.
inline constexpr std::size_t kLineByteLimit = 80;

struct ByteSpan
{
    std::size_t start = 0;
    std::size_t length = 0;

    friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// The part of a line past its 80th byte, from the character that reaches past
// it; nothing for a line within the limit.
std::optional<ByteSpan> Over80Part(std::string_view line);

// Offset of the first TAB at or after `from`, or npos.  A TAB byte is never
// the second byte of a character.
std::size_t FindTabCode(std::string_view line, std::size_t from = 0);

// Length of the forbidden line start ("/post" in any case, "/e", "//" or a
// full-width ">") at the start of a line, or 0 when it has none.
std::size_t ForbiddenLineStartLength(std::string_view line);

// Whether a header field value holds a CR or LF.
bool HasLineBreak(std::string_view value);

enum class FindingKind : std::uint8_t
{
    Over80Bytes,
    TabCode,
    ForbiddenLineStart,
    MachineDependent,
};

struct LineFinding
{
    FindingKind kind = FindingKind::Over80Bytes;
    ByteSpan bytes;
    // MachineDependent: the character's code (lead byte high for a double-byte
    // character); 0 otherwise.
    std::uint16_t code = 0;

    friend bool operator==(const LineFinding&, const LineFinding&) = default;
};

// Which kinds are looked for; `table` is needed only for machine-dependent
// characters and must outlive the calls.
struct LineRules
{
    bool over80 = true;
    bool tabCode = true;
    bool lineTop = true;
    bool machineDependent = true;
    const MachineDependentTable* table = nullptr;
};

// Every finding of a body line (bytes without the line break), ordered by
// kind as the check asks (80 bytes, TAB, line start, machine-dependent) and
// by position within a kind.
std::vector<LineFinding> FindLineProblems(std::string_view line, const LineRules& rules);

} // namespace rabesko
