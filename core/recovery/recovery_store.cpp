#include "core/recovery/recovery_store.h"

#include "core/errors.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/settings/safe_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

namespace {

constexpr std::string_view kCopySuffix = ".copy";
constexpr unsigned kPrivateFileMode = 0600;
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::size_t kInstanceLength = 16;

// A fresh instance id: 16 hexadecimal digits drawn at random, so that an id
// is never shared with an earlier run whose copies are still there.
std::string NewInstanceId()
{
    std::random_device random;
    const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    char buffer[kInstanceLength + 1];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

bool IsInstanceId(std::string_view text)
{
    return text.size() == kInstanceLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The instance of a copy's file name "<instance>-<document>.copy"; empty for
// any other name (temporary files of a write in progress among them).
std::string InstanceOfCopy(std::string_view name)
{
    if (name.size() <= kInstanceLength + 1 + kCopySuffix.size() ||
        name.substr(name.size() - kCopySuffix.size()) != kCopySuffix ||
        name[kInstanceLength] != '-')
        return {};
    const std::string_view number =
        name.substr(kInstanceLength + 1, name.size() - kInstanceLength - 1 - kCopySuffix.size());
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    const std::string_view instance = name.substr(0, kInstanceLength);
    return IsInstanceId(instance) ? std::string(instance) : std::string();
}

// The copy a temporary file of a write ("." + the copy's name + a suffix)
// was to become; empty for any other name.
std::string CopyOfTemporary(std::string_view name)
{
    const std::size_t at = name.find(kCopySuffix);
    if (name.empty() || name[0] != '.' || at == std::string_view::npos ||
        at + kCopySuffix.size() == name.size())
        return {};
    return std::string(name.substr(1, at + kCopySuffix.size() - 1));
}

std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Opens `path` and locks it for this process: the descriptor, or -1 when
// another process holds the lock or the file cannot be opened.  The lock is
// given back when the descriptor is closed.
int LockFile(const std::string& path, bool create)
{
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return -1;
    // Another instance may have removed the file between the open and the
    // lock (taking it for left over): a lock on it would guard nothing.
    struct stat held
    {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the instance `instance` still runs: it holds its lock file locked.
bool IsRunning(const std::string& lockPath)
{
    UniqueFd fd(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        return false; // closing the descriptor gives the lock back
    return errno == EWOULDBLOCK;
}

} // namespace

RecoveryStore::RecoveryStore(std::string folder) : folder_(std::move(folder)) {}

RecoveryStore::~RecoveryStore()
{
    if (lock_.valid())
        ::unlink((folder_ + "/" + instance_ + std::string(kLockSuffix)).c_str());
}

bool RecoveryStore::TakeLock()
{
    if (lock_.valid())
        return true;
    if (!MakeDirectories(folder_))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string id = NewInstanceId();
        const int fd = LockFile(folder_ + "/" + id + std::string(kLockSuffix), true);
        if (fd >= 0) {
            instance_ = id;
            lock_.reset(fd);
            return true;
        }
    }
    return false;
}

std::string RecoveryStore::CopyPath(unsigned document) const
{
    return folder_ + "/" + instance_ + "-" + std::to_string(document) + std::string(kCopySuffix);
}

void RecoveryStore::Forget(unsigned document)
{
    copies_.erase(std::remove(copies_.begin(), copies_.end(), document), copies_.end());
}

RecoveryStore::WriteResult RecoveryStore::Write(unsigned document, RecoveryCopy copy)
{
    WriteResult result;
    copy.copiedAt = static_cast<std::int64_t>(std::time(nullptr));
    copy.fileStamp = StampOf(copy.fileName);
    if (TakeLock()) {
        try {
            // Private whatever the folder's permissions; the temporary file
            // is named after the copy, so that one a kill left behind is
            // known as this instance's.
            const std::string path = CopyPath(document);
            SafeWriteFile(path, EncodeRecoveryCopy(copy), path, FileNamePart(path),
                          kPrivateFileMode);
            result.written = true;
        } catch (const PlatformError&) {
        }
    }
    if (result.written) {
        if (std::find(copies_.begin(), copies_.end(), document) == copies_.end())
            copies_.push_back(document);
    } else if (!reported_) {
        reported_ = true;
        result.report = ComposeMessage(msg::kRecoveryCannotWrite, {PathText(folder_)});
    }
    return result;
}

void RecoveryStore::Remove(unsigned document)
{
    if (std::find(copies_.begin(), copies_.end(), document) == copies_.end())
        return;
    ::unlink(CopyPath(document).c_str());
    Forget(document);
}

void RecoveryStore::RemoveAll()
{
    while (!copies_.empty())
        Remove(copies_.back());
}

std::vector<LeftOverCopy> RecoveryStore::LeftOver()
{
    std::vector<LeftOverCopy> found;
    for (const std::string& name : FileNames(folder_)) {
        const bool temporary = !name.empty() && name[0] == '.';
        const std::string instance = InstanceOfCopy(temporary ? CopyOfTemporary(name) : name);
        if (instance.empty() || instance == instance_ ||
            IsRunning(folder_ + "/" + instance + std::string(kLockSuffix)))
            continue;
        if (temporary) {
            // A write cut off with its instance.
            ::unlink((folder_ + "/" + name).c_str());
            continue;
        }
        LeftOverCopy left;
        left.path = folder_ + "/" + name;
        const FileContents contents = ReadFileContents(left.path);
        if (!contents.ok())
            continue;
        auto copy = DecodeRecoveryCopy(contents.bytes);
        if (!copy)
            continue;
        left.copy = std::move(*copy);
        left.fileChanged = FileChangedSinceCopy(left.copy);
        found.push_back(std::move(left));
    }
    // Lock files of instances that are gone and left no copy.
    for (const std::string& name : FileNames(folder_)) {
        if (name.size() == kInstanceLength + kLockSuffix.size() &&
            name.substr(kInstanceLength) == kLockSuffix &&
            name.substr(0, kInstanceLength) != instance_)
            DropLockIfUnused(name.substr(0, kInstanceLength));
    }
    std::sort(found.begin(), found.end(), [](const LeftOverCopy& a, const LeftOverCopy& b) {
        return a.copy.copiedAt != b.copy.copiedAt ? a.copy.copiedAt < b.copy.copiedAt
                                                  : a.path < b.path;
    });
    return found;
}

void RecoveryStore::DropLockIfUnused(const std::string& instance) const
{
    if (!IsInstanceId(instance))
        return;
    for (const std::string& name : FileNames(folder_)) {
        if (InstanceOfCopy(name) == instance)
            return;
    }
    const std::string path = folder_ + "/" + instance + std::string(kLockSuffix);
    // Removed only while locked here, so never from under a running instance.
    UniqueFd fd(LockFile(path, false));
    if (fd.valid())
        ::unlink(path.c_str());
}

bool RecoveryStore::Adopt(const LeftOverCopy& copy, unsigned document)
{
    if (!TakeLock())
        return false;
    if (::rename(copy.path.c_str(), CopyPath(document).c_str()) != 0)
        return false;
    if (std::find(copies_.begin(), copies_.end(), document) == copies_.end())
        copies_.push_back(document);
    DropLockIfUnused(InstanceOfCopy(FileNamePart(copy.path)));
    return true;
}

void RecoveryStore::Discard(const LeftOverCopy& copy)
{
    ::unlink(copy.path.c_str());
    DropLockIfUnused(InstanceOfCopy(FileNamePart(copy.path)));
}

} // namespace rabesko
