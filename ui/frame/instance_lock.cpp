#include "ui/frame/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

namespace {
constexpr int kMaxAttempts = 100;
}

InstanceLock::Result InstanceLock::TryLock()
{
    if (fd_ >= 0)
        return Result::Taken;
    // Each try that loses the file to the holder before us is followed by
    // one on the file now there; a bound keeps anything odd from spinning.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return Result::Failed;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
        }
        // The holder before us removes the file as it lets go: a lock taken on
        // the file it removed is on a file nobody else will open.
        struct stat opened
        {};
        struct stat named
        {};
        if (::fstat(fd, &opened) != 0) {
            ::close(fd);
            return Result::Failed;
        }
        if (::lstat(path_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            fd_ = fd;
            return Result::Taken;
        }
        ::close(fd);
    }
    return Result::Failed;
}

void InstanceLock::Release()
{
    if (fd_ < 0)
        return;
    // Removed while still held: whoever opened it meanwhile finds it gone
    // once locked, and tries again on a new file.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

} // namespace rabesko
