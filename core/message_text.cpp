#include "core/message_text.h"

#include "core/codec.h"
#include "core/sjis.h"

namespace rabesko {

std::string ComposeMessage(std::string_view utf8Text,
                           std::initializer_list<std::string_view> values)
{
    std::string text = Sjis(utf8Text);
    std::size_t from = 0;
    for (const std::string_view value : values) {
        const std::optional<ByteOffset> found = FindOnBoundary(text, "%s", ByteOffset(from));
        if (!found)
            break;
        const std::size_t at = found->value();
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

} // namespace rabesko
