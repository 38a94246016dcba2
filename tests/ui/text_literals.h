// The tests' literals: UTF-8 in the source, as widget text or as Shift_JIS.
#pragma once

#include "core/text/codec.h"

#include <QString>
#include <string>

namespace rabesko::test {

inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Shift_JIS bytes of a UTF-8 literal.
inline std::string S(const char* utf8)
{
    return Sjis(utf8);
}

} // namespace rabesko::test
