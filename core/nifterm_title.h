// NifTerm's main window is recognised by its title alone.
#pragma once

#include <string_view>

namespace rabesko {

// True when `title` (Shift_JIS) contains, with exact case and starting on a
// character, "NifTerm - ", " - NifTerm" or "NifTerm [自動]".
bool IsNifTermTitle(std::string_view title);

} // namespace rabesko
