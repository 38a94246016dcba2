#include "core/settings/file_io.h"

#include <algorithm>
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
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

FileContents ReadFileContents(const std::string& path, std::size_t maxBytes)
{
    FileContents result;
    UniqueFd fd(OpenForReading(path));
    if (!fd.valid()) {
        result.status = FileContents::Status::OpenFailed;
        result.error = errno;
        return result;
    }
    struct stat st
    {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = FileContents::Status::ReadFailed;
        result.error = EINVAL;
        return result;
    }
    if (st.st_size > 0)
        result.bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    char buffer[65536];
    for (;;) {
        // One byte beyond the limit tells a file that is too large.
        const std::size_t room = maxBytes - result.bytes.size();
        const std::size_t want = room >= sizeof buffer ? sizeof buffer : room + 1;
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.status = FileContents::Status::ReadFailed;
            result.error = errno;
            result.bytes.clear();
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        if (result.bytes.size() > maxBytes) {
            result.status = FileContents::Status::TooLarge;
            result.bytes.clear();
            break;
        }
    }
    return result;
}

} // namespace rabesko
