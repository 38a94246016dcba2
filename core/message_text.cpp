/*
 * Fills a message with Shift_JIS values, and Sjis converts only the UTF-8 text around the "%s"
 * places.
 */
#include "core/message_text.h"

#include "core/text/codec.h"

namespace rabesko {

std::string ComposeMessage(std::string_view utf8Text,
                           std::initializer_list<std::string_view> values)
{
    return FillMessage<std::string>(utf8Text, values,
                                    [](std::string_view piece) { return Sjis(piece); });
}

} // namespace rabesko
