#include "core/message/templates.h"

namespace rabesko {

bool StartsWithKey(std::string_view line, std::string_view key)
{
    if (line.size() < key.size())
        return false;
    // Keys are ASCII, so a byte-wise comparison only ever matches on
    // character boundaries.
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != key[i])
            return false;
    }
    return true;
}

} // namespace rabesko

namespace rabesko {
static_assert(TemplateOf(TemplateKind::Forum).kind == TemplateKind::Forum);
static_assert(TemplateOf(TemplateKind::WebBoard).kind == TemplateKind::WebBoard);
static_assert(TemplateOf(TemplateKind::Mail).kind == TemplateKind::Mail);
static_assert(TemplateOf(TemplateKind::Plain).kind == TemplateKind::Plain);
} // namespace rabesko
