/*
 * Path helpers that work on raw file-system bytes. They split off the name part, make a path
 * absolute against the current directory, resolve it with realpath and derive a backup name.
 * CanonicalPath is built on AbsolutePath and FileNamePart and falls back step by step when parts
 * of the path do not exist.
 */
#include "core/message_paths.h"

#include "core/paths.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace rabesko {

namespace {

// realpath(3) with its result freed by us; nothing when it fails.
bool RealPath(const std::string& path, std::string& out)
{
    // realpath with a null buffer allocates its result with malloc, so free is the matching
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved)
        return false;
    out = resolved.get();
    return true;
}

} // namespace

std::string PathText(std::string_view path)
{
    // When PathFromNative gives nothing, the path's own bytes are used.
    return PathFromNative(path).value_or(std::string(path));
}

std::string_view FileNamePart(std::string_view path)
{
    // "/" is never the second byte of a Shift_JIS character, so a byte search
    // finds only real separators.
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return std::string(path);
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return std::string(path);
    std::string out = cwd.get();
    if (out.empty() || out.back() != '/')
        out += '/';
    out += path;
    return out;
}

std::string CanonicalPath(std::string_view path)
{
    std::string absolute = AbsolutePath(path);
    std::string resolved;
    if (RealPath(absolute, resolved))
        return resolved;
    std::string_view name = FileNamePart(absolute);
    std::string dir = absolute.substr(0, absolute.size() - name.size());
    // A path that does not exist keeps its name under the resolved directory. "." and ".." are
    // left out because appending them would leave the path unresolved.
    if (!name.empty() && name != "." && name != ".." &&
        RealPath(dir.empty() ? "/" : dir, resolved)) {
        if (resolved.back() != '/')
            resolved += '/';
        resolved += name;
        return resolved;
    }
    return absolute;
}

std::string BackupName(std::string_view path)
{
    std::string_view name = FileNamePart(path);
    std::size_t dot = name.rfind('.');
    // The kept part is the directory plus the name up to its last dot. "/m/99123101.stx" is 15
    // bytes with a 12-byte name and its dot at 8, so 3+8 = 11 bytes are kept: "/m/99123101", then
    // "bak".
    std::size_t keep =
        path.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    std::string out(path.substr(0, keep));
    out += "bak";
    return out;
}

} // namespace rabesko
