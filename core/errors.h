// A failure of the platform (a file that cannot be opened, read or written)
// stops the operation that met it; the application-wide error report shows
// what() in a message box.  what() is Shift_JIS text.
#pragma once

#include <stdexcept>
#include <string>

namespace rabesko {

class PlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace rabesko
