// Composing the program's message texts with the values they name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rabesko {

// The Shift_JIS form of a UTF-8 message text from messages.h with each "%s",
// in order, replaced by the next Shift_JIS value.  Extra places stay as they
// are; extra values are ignored.
std::string ComposeMessage(std::string_view utf8Text,
                           std::initializer_list<std::string_view> values);

} // namespace rabesko
