// Small POSIX file helpers shared by everything in core that touches files.
#pragma once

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

// The whole contents of a file, read to its end.
struct FileContents
{
    enum class Status
    {
        Ok,
        OpenFailed, // `error` holds errno (ENOENT for a missing file)
        ReadFailed,
    };
    Status status = Status::Ok;
    int error = 0;
    std::string bytes;

    bool ok() const { return status == Status::Ok; }
};
FileContents ReadFileContents(const std::string& path);

} // namespace rabesko
