#include "core/safe_write.h"

#include "core/codec.h"
#include "core/errors.h"
#include "core/file_io.h"
#include "core/message_text.h"
#include "core/messages.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

std::string CannotWriteMessage(std::string_view path)
{
    return ComposeMessage(msg::kCannotWrite, {path});
}

namespace {

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Permissions a newly created file gets from open(2) with mode 0666.
mode_t NewFileMode()
{
    mode_t mask = 022;
    // Reading the mask through umask(2) would change it for a moment under
    // other threads; the status file reports it without touching it.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void SyncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename itself has already happened
        ::close(fd);
    }
}

// Overwrites an existing file.  Writing over its old blocks first and cutting
// the rest afterwards keeps a full disk from emptying it.
bool WriteInPlace(const std::string& target, std::string_view contents)
{
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    if (!WriteAll(fd.get(), contents))
        return false;
    if (::ftruncate(fd.get(), static_cast<off_t>(contents.size())) != 0)
        return false;
    if (::fsync(fd.get()) != 0)
        return false;
    return fd.close();
}

// The file the name stands for: a symbolic link is followed, so that the link
// stays in place and its target is what gets replaced.
std::string ResolveTarget(const std::string& path)
{
    struct stat st
    {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

bool WriteReplacing(const std::string& path, std::string_view contents)
{
    const std::string target = ResolveTarget(path);
    struct stat st
    {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return false;
        // A file nobody may write is read-only, even to root.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::string dir = DirectoryOf(target);
    const std::size_t slash = target.rfind('/');
    std::string tempName =
        dir + "/." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".XXXXXX";
    UniqueFd temp(::mkostemp(tempName.data(), O_CLOEXEC));
    if (temp.get() < 0)
        return exists && WriteInPlace(target, contents);

    bool ok = WriteAll(temp.get(), contents);
    if (ok && exists) {
        // Best effort: only root may give the file to another owner.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(temp.get(), st.st_uid, st.st_gid);
    }
    ok = ok && ::fchmod(temp.get(), exists ? (st.st_mode & 07777) : NewFileMode()) == 0;
    ok = ok && ::fsync(temp.get()) == 0;
    ok = temp.close() && ok;
    ok = ok && ::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        return false;
    }
    SyncDirectory(dir);
    return true;
}

} // namespace

void SafeWriteFile(const std::string& path, std::string_view contents, std::string_view shownPath)
{
    if (path.empty() || !WriteReplacing(path, contents))
        throw PlatformError(CannotWriteMessage(shownPath));
}

void SafeWriteFile(const std::string& path, std::string_view contents)
{
    SafeWriteFile(path, contents, path);
}

} // namespace rabesko
