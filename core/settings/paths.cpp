/*
 * Converts and resolves file-system paths for a program whose texts are Shift_JIS. A Shift_JIS
 * path becomes a UTF-8 name by decoding it to UTF-16 and encoding each code point as UTF-8; a name
 * comes back by a strict UTF-8 decode followed by Shift_JIS encoding. The user's and program's
 * folders are built from /proc/self/exe, $HOME or the password database, and the XDG variables,
 * each with a trailing "/" or empty. Folder creation, canonical names and backup names work on the
 * file-system names these give.
 */
#include "core/settings/paths.h"

#include "core/text/codec.h"
#include "core/text/sjis.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

std::string NormalizeDirectory(std::string_view path, DirectoryMode mode)
{
    // `last` is where the final Shift_JIS character starts, so the path ends in a separator only
    // when that character is one byte long and is "/".
    const std::size_t last = LastCharPos(path).value();
    const bool endsInSeparator = last + 1 == path.size() && path[last] == '/';
    if (!endsInSeparator)
        return std::string(path);
    // "/usr/" gives "/usr" in either mode; "/" stays "/" for storage but gives "" for joining.
    if (mode == DirectoryMode::ForStorage && path.size() == 1)
        return std::string(path);
    return std::string(path.substr(0, last));
}

namespace {

// Encodes one code point in 1 to 4 bytes chosen by its range: U+3042 is below 0x10000, so it takes
// three bytes, E3 81 82.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Strict UTF-8 to UTF-16; nothing for malformed input.
std::optional<std::u16string> Utf16FromUtf8(std::string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        char32_t c;
        std::size_t len;
        char32_t min;
        // The lead byte fixes the sequence length and the smallest code point that length may
        // carry; a larger `min` rejects overlong forms, so C0 80 decodes to 0, which is below 0x80
        // and fails.
        if (b < 0x80) {
            c = b, len = 1, min = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, len = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, len = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, len = 4, min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + len > in.size())
            return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(in[i + k]);
            if ((t & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (t & 0x3F);
        }
        // Code points past U+10FFFF and surrogate code points are refused along with overlong
        // forms.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        // A code point above the BMP is split into a surrogate pair: U+1F600 leaves 0xF600, giving
        // 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

} // namespace

std::string NativePath(std::string_view path)
{
    // Plain ASCII needs no decoding, and most paths are.
    bool ascii = true;
    // Every byte below 0x80 means the Shift_JIS and UTF-8 forms are the same bytes.
    for (char c : path)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::string(path);
    const std::u16string wide = DecodeSjis(path);
    std::string out;
    out.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        // A high surrogate followed by a low one is joined into one code point; a lone surrogate
        // goes to AppendUtf8 as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::string> PathFromNative(std::string_view native)
{
    const auto wide = Utf16FromUtf8(native);
    if (!wide)
        return std::nullopt;
    EncodeResult encoded = EncodeSjis(*wide);
    if (!encoded.ok())
        return std::nullopt;
    return std::move(encoded.bytes);
}

std::string NativeExecutableDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and a result filling the whole buffer may be cut short, so only
    // a shorter result is used.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return {};
    const std::string_view exe(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(exe.substr(0, slash + 1));
}

std::string NativeDataDirectory()
{
    std::string folder = NativeExecutableDirectory(); // ends in "/"
    if (folder.size() < 2)
        return {};
    // Drops the executable's own folder: "/usr/bin/" is cut after the "/" at index 4, giving
    // "/usr/" and then "/usr/share/rabesko/".
    folder.resize(folder.rfind('/', folder.size() - 2) + 1);
    return folder + "share/rabesko/";
}

std::string NativeHomeDirectory()
{
    std::string home;
    // An empty $HOME counts as unset and falls through to the password database.
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment)
        home = fromEnvironment;
    if (home.empty()) {
        struct passwd entry
        {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
            found->pw_dir)
            home = found->pw_dir;
    }
    // A relative home folder is refused, since every folder built on it must be absolute.
    if (home.empty() || home.front() != '/')
        return {};
    if (home.back() != '/')
        home += '/';
    return home;
}

namespace {

// The program's folder under an XDG base directory: the variable's value when
// it is an absolute path, else `underHome` in the home folder.
std::string UserDirectory(const char* variable, const char* underHome)
{
    std::string base;
    // A relative value of the variable is ignored in favour of the home folder.
    if (const char* value = std::getenv(variable); value && value[0] == '/') {
        base = value;
        if (base.back() != '/')
            base += '/';
    } else {
        base = NativeHomeDirectory();
        if (base.empty())
            return {};
        base += underHome;
    }
    return base + "rabesko/";
}

} // namespace

std::string NativeUserConfigDirectory()
{
    return UserDirectory("XDG_CONFIG_HOME", ".config/");
}

std::string NativeUserStateDirectory()
{
    return UserDirectory("XDG_STATE_HOME", ".local/state/");
}

std::string NativeDefaultLogDirectory()
{
    const std::string home = NativeHomeDirectory();
    // Unlike the other user folders, this one is not under a "rabesko/" folder.
    return home.empty() ? std::string() : home + "nifterm/";
}

bool MakeDirectories(const std::string& nativePath)
{
    struct stat st
    {};
    if (nativePath.empty())
        return false;
    // An existing path succeeds only when it is a folder; a file of that name fails.
    if (::stat(nativePath.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::size_t end = nativePath.size();
    // Trailing slashes are skipped so that the search finds the parent's separator: "/a/b/" gives
    // end 4 and slash 2, parent "/a".
    while (end > 1 && nativePath[end - 1] == '/')
        --end;
    const std::size_t slash = nativePath.rfind('/', end - 1);
    // Parents are created first by recursion; a slash at 0 means the parent is the root, which is
    // not created.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(nativePath.substr(0, slash)))
        return false;
    // EEXIST covers a folder made by someone else in the meantime; the second stat confirms that
    // what exists is a folder.
    if (::mkdir(nativePath.substr(0, end).c_str(), 0700) == 0 || errno == EEXIST)
        return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

std::string NearestExistingDirectory(std::string_view nativePath)
{
    std::string path(nativePath);
    while (!path.empty()) {
        struct stat st
        {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return path;
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            break;
        // The slash is kept, so "/a/b" becomes "/a/", and its trailing slash is removed on the
        // next round before the next search.
        path.resize(slash + 1);
    }
    return "/";
}

namespace {

// realpath(3) with its result freed by us; nothing when it fails.
bool RealPath(const std::string& path, std::string& out)
{
    // With a null buffer realpath allocates the result with malloc, and the unique_ptr frees it on
    // every path out.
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
    // A name that does not convert is shown by its raw bytes.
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
    // getcwd with a null buffer and size 0 allocates a buffer of the needed size; when it fails
    // the path is returned unchanged.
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
    // For a file that does not exist yet, only its folder is resolved and the name appended; "."
    // and ".." are excluded because they would stay unresolved after appending.
    std::string_view name = FileNamePart(absolute);
    std::string dir = absolute.substr(0, absolute.size() - name.size());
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
    // The cut is the folder part's length plus the name up to its last dot: "/m/99123101.stx"
    // keeps 3 + 8 bytes, giving "/m/99123101bak"; a dot in the folder part, as in "a.b/c", is
    // never used, giving "a.b/cbak".
    std::size_t keep =
        path.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    std::string out(path.substr(0, keep));
    out += "bak";
    return out;
}

} // namespace rabesko
