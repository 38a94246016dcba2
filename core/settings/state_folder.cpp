/*
 * Gives the user state folder without trailing slashes, keeping a lone "/" as it is.
 */
#include "core/settings/state_folder.h"

#include "core/settings/paths.h"

namespace rabesko {

std::string StateFolder()
{
    std::string folder = NativeUserStateDirectory();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace rabesko
