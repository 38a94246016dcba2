// The texts the program shows, in one place.  Written in UTF-8 here; convert
// with Sjis() (codec.h) where a text is composed with Shift_JIS data such as a
// path.  "%s" marks where a path or value goes.
#pragma once

#include <string_view>

namespace rabesko::msg {

// Captions of the program's own message boxes.
inline constexpr std::string_view kAppCaption = "Rabesko";

// --- settings file
inline constexpr std::string_view kCannotWrite = "%s に書き込めません";

// --- message files and the reservation list

// --- text tools and the check

} // namespace rabesko::msg
