// Composing the program's message texts with the values they name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rabesko {

// The filling of a UTF-8 message text from messages.h: each "%s", in order,
// replaced by the next value; a value is never searched for places.  Extra
// places stay as they are; extra values are ignored.  `convert` turns a piece
// of the text into the form of the result (Shift_JIS bytes, or a widget's
// text), so that values stay in that form whole.
template <class Result, class Value, class Convert>
Result FillMessage(std::string_view utf8Text, std::initializer_list<Value> values, Convert convert)
{
    Result text;
    std::size_t from = 0;
    for (const Value& value : values) {
        // UTF-8 never has an ASCII byte inside a character, so "%s" is found
        // only where it is written.
        const std::size_t at = utf8Text.find("%s", from);
        if (at == std::string_view::npos)
            break;
        text += convert(utf8Text.substr(from, at - from));
        text += value;
        from = at + 2;
    }
    text += convert(utf8Text.substr(from));
    return text;
}

// The Shift_JIS form of a message text filled with Shift_JIS values.
std::string ComposeMessage(std::string_view utf8Text,
                           std::initializer_list<std::string_view> values);

} // namespace rabesko
