// Tidying what is typed into the header inputs.  The rules take a finished
// value: run at every key, "none" would become "NONe".  Each rule keeps the
// length of the text, so the caret stays at the byte offset where it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

struct TidiedInput
{
    std::string text;
    std::size_t caret = 0;
};

// Comment-to number: "non" in any case becomes "NON".  Nothing when the text
// stays as it is.
std::optional<TidiedInput> TidyCommentTo(std::string_view text, std::size_t caret);

// Destination ID: the prefixes "inet:", "pcv>", "cis>" and "ntt>" are
// upper-cased (only the prefix); a text of exactly 8 bytes, the length of a
// member ID, is upper-cased whole (single-byte letters only).  Nothing when
// the text stays as it is.
std::optional<TidiedInput> TidyDestinationId(std::string_view text, std::size_t caret);

} // namespace rabesko
