/*
 * UniqueFd closes its descriptor when it is replaced or destroyed, and ReadFileContents relies on
 * this so that every early return closes the file. Open and read failures are reported with errno.
 */
#include "core/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

void UniqueFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool UniqueFd::close()
{
    // fd_ is cleared before the close, so the destructor cannot close the descriptor again, even
    // when this close fails.
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

FileContents ReadFileContents(const std::string& path)
{
    FileContents result;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        result.status = FileContents::Status::OpenFailed;
        result.error = errno;
        return result;
    }
    struct stat st
    {};
    // The size only sizes the reservation; the loop reads to end of file whatever fstat reported,
    // or when fstat fails.
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
        result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // An interrupted read is retried; any other error clears the partial bytes, so a
            // failed read never passes for a short file.
            if (errno == EINTR)
                continue;
            result.status = FileContents::Status::ReadFailed;
            result.error = errno;
            result.bytes.clear();
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

} // namespace rabesko
