#include "core/settings/safe_write.h"

#include "core/errors.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/settings/file_io.h"
#include "core/text/codec.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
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

// Overwrites an existing file, for a folder that takes no new file.  The
// space is secured before a byte is written, so a full disk fails the save
// with the old text whole; a file with a second name (a backup made as a hard
// link) is never written through, as that name would change with it.
bool WriteInPlace(const std::string& target, std::string_view contents)
{
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return false;
    struct stat st
    {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
        return false;
    if (!contents.empty() &&
        ::posix_fallocate(fd.get(), 0, static_cast<off_t>(contents.size())) != 0)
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

std::string TempPattern(const std::string& dir, std::string_view tempStem)
{
    return dir + "/." + std::string(tempStem) + ".XXXXXX";
}

bool WriteReplacing(const std::string& path, std::string_view contents, std::string_view tempStem,
                    std::optional<unsigned> fileMode)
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
    // Short whatever the target's name, so that a name near the length limit
    // still gets its temporary file.
    std::string tempName = TempPattern(dir, tempStem);
    UniqueFd temp(::mkostemp(tempName.data(), O_CLOEXEC));
    if (temp.get() < 0) {
        // Only a folder that refuses new files is written around; a full disk
        // or any other failure fails the save and leaves the file as it was.
        const bool folderRefuses = errno == EACCES || errno == EPERM;
        return exists && folderRefuses && !fileMode && WriteInPlace(target, contents);
    }

    bool ok = WriteAll(temp.get(), contents);
    if (ok && exists) {
        // Best effort: only root may give the file to another owner.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(temp.get(), st.st_uid, st.st_gid);
    }
    const mode_t mode = fileMode ? static_cast<mode_t>(*fileMode & 07777)
                        : exists ? (st.st_mode & 07777)
                                 : NewFileMode();
    ok = ok && ::fchmod(temp.get(), mode) == 0;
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

void SafeWriteFile(const std::string& path, std::string_view contents, std::string_view shownPath,
                   std::string_view tempStem, std::optional<unsigned> fileMode)
{
    if (path.empty() || !WriteReplacing(path, contents, tempStem, fileMode))
        throw PlatformError(CannotWriteMessage(shownPath));
}

void RemoveStaleTempFiles(const std::string& path, std::string_view tempStem)
{
    const std::string dir = DirectoryOf(ResolveTarget(path));
    const std::string prefix = "." + std::string(tempStem) + ".";
    const std::size_t length = TempPattern({}, tempStem).size() - 1; // without the "/"
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name.size() != length || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string full = dir + "/" + std::string(name);
        struct stat st
        {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(full.c_str()); // best effort
    }
    ::closedir(d);
}

void SafeWriteFile(const std::string& path, std::string_view contents)
{
    SafeWriteFile(path, contents, path);
}

} // namespace rabesko
