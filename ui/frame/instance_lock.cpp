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
    if (fd_.valid())
        return Result::Taken;
    // Each try that loses the file to the holder before us is followed by
    // one on the file now there; a bound keeps anything odd from spinning.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        fd_.reset(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd_.valid())
            return Result::Failed;
        int locked;
        do
            locked = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            fd_.reset();
            return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
        }
        // The holder before us removes the file as it lets go: a lock taken on
        // the file it removed is on a file nobody else will open.
        struct stat opened
        {};
        struct stat named
        {};
        if (::fstat(fd_.get(), &opened) != 0) {
            fd_.reset();
            return Result::Failed;
        }
        if (::lstat(path_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return Result::Taken;
        fd_.reset();
    }
    return Result::Failed;
}

void InstanceLock::Release()
{
    if (!fd_.valid())
        return;
    // Removed while still held: whoever opened it meanwhile finds it gone
    // once locked, and tries again on a new file.
    ::unlink(path_.c_str());
    fd_.reset();
}

} // namespace rabesko
