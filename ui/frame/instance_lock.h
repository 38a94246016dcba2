// The lock that makes one process the first instance: flock(2) on a file of
// its own.  The kernel lets go of it when the process ends, however it ends,
// so there is no stale lock to judge and nothing to write or flush to take it.
#pragma once

#include "core/settings/file_io.h"

#include <string>
#include <utility>

namespace rabesko {

class InstanceLock
{
public:
    enum class Result
    {
        Taken,         // this process holds it now
        HeldElsewhere, // another process holds it
        Failed,        // the file cannot be opened or locked
    };

    explicit InstanceLock(std::string path) : path_(std::move(path)) {}
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting.  The file is made (0600) where missing.
    Result TryLock();
    // Removes the file and lets go of the lock; nothing where not held.
    void Release();
    bool Held() const { return fd_.valid(); }

private:
    std::string path_;
    UniqueFd fd_;
};

} // namespace rabesko
