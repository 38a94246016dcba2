/*
 * Applies the tidying rules to finished header values. Each rule builds its tidied text, and
 * Changed returns that text with the caret unchanged, or nothing when the text is already tidy.
 */
#include "core/message/header_input.h"

#include "core/text/sjis.h"

#include <array>

namespace rabesko {

namespace {

std::optional<TidiedInput> Changed(std::string_view before, std::string after, std::size_t caret)
{
    // An already tidy text, e.g. "NON" typed as is, gives nothing, so the caller leaves the input
    // alone.
    if (after == before)
        return std::nullopt;
    return TidiedInput{std::move(after), caret};
}

// The prefixes compare lower-cased; a prefix is all ASCII, so comparing the
// first bytes never cuts a double-byte character.
bool HasPrefixIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size() &&
           AnsiLower(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

} // namespace

std::optional<TidiedInput> TidyCommentTo(std::string_view text, std::size_t caret)
{
    // The whole text must be "non" in some case; "none" and " non" are left as they are.
    if (AnsiLower(text) != "non")
        return std::nullopt;
    return Changed(text, "NON", caret);
}

std::optional<TidiedInput> TidyDestinationId(std::string_view text, std::size_t caret)
{
    static constexpr std::array<std::string_view, 4> kPrefixes = {"inet:", "pcv>", "cis>", "ntt>"};
    for (std::string_view prefix : kPrefixes) {
        // The first matching prefix wins, and only it is upper-cased: "Inet:abc" becomes
        // "INET:abc".
        if (HasPrefixIgnoringCase(text, prefix)) {
            std::string out = AnsiUpper(prefix);
            out += text.substr(prefix.size());
            return Changed(text, std::move(out), caret);
        }
    }
    constexpr std::size_t kMemberIdLength = 8;
    // Only the byte length is tested, so "abcd1234" becomes "ABCD1234", while a 7- or 9-byte text
    // stays as typed.
    if (text.size() == kMemberIdLength)
        return Changed(text, AnsiUpper(text), caret);
    return std::nullopt;
}

} // namespace rabesko
