// Small POSIX file helpers shared by everything in core that touches files.
#pragma once

#include <cstddef>
#include <string>

namespace rabesko {

// Owns a file descriptor and closes it on every way out.
class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1);
    // Closes now, reporting whether the close (which may flush) succeeded.
    bool close();

private:
    int fd_;
};

// Opens a file for reading without waiting: opening a FIFO waits for a writer
// otherwise.  The caller checks with fstat that it has a regular file before
// reading: a FIFO or a device could block the program or never end.
int OpenForReading(const std::string& path);

// The whole contents of a regular file, read to its end, at most `maxBytes`.
struct FileContents
{
    enum class Status
    {
        Ok,
        OpenFailed, // `error` holds errno (ENOENT for a missing file)
        ReadFailed, // also for no regular file (`error` EINVAL), never read
        TooLarge,   // more than `maxBytes`; nothing kept
    };
    Status status = Status::Ok;
    int error = 0;
    std::string bytes;

    bool ok() const { return status == Status::Ok; }
};
FileContents ReadFileContents(const std::string& path,
                              std::size_t maxBytes = static_cast<std::size_t>(-1));

} // namespace rabesko
