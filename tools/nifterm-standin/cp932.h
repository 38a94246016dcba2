// Shift_JIS (code page 932) through the C library's iconv: the stand-in
// writes NifTerm's files with a converter of its own, not with Rabesko's.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Nothing when the text has a character code page 932 cannot hold.
std::optional<std::string> ToCp932(const QString& text);

// Bytes that decode to nothing show as U+FFFD.
QString FromCp932(std::string_view bytes);

} // namespace standin
