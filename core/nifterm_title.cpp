/*
 * Recognises the NifTerm window by a fixed list of title patterns. The title matches as soon as
 * any one of them is found on a character boundary.
 */
#include "core/nifterm_title.h"

#include "core/text/sjis.h"

namespace rabesko {

bool IsNifTermTitle(std::string_view title)
{
    // 自動 is 0x8E 0xA9 0x93 0xAE.
    static constexpr std::string_view kPatterns[] = {"NifTerm - ", " - NifTerm",
                                                     "NifTerm [\x8E\xA9\x93\xAE]"};
    for (std::string_view pattern : kPatterns) {
        if (FindOnBoundary(title, pattern))
            return true;
    }
    return false;
}

} // namespace rabesko
