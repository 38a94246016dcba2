/*
 * Returns the given path as it is, whatever the mode, and an empty executable directory.
 */
#include "core/paths.h"

namespace rabesko {

std::string NormalizeDirectory(std::string_view path, DirectoryMode)
{
    return std::string(path);
}

std::string ExecutableDirectory()
{
    return {};
}

} // namespace rabesko
