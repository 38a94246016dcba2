// Writes and removes recovery copies on a thread of its own, in the order
// they are asked for, so that typing never waits for the disk (a copy is
// flushed to it, which can take a while).  The thread starts with the first
// request and sleeps while nothing is asked.
#pragma once

#include "core/recovery/recovery_store.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace rabesko {

class RecoveryWriter
{
public:
    // `onReport` gets the store's report of a copy that could not be written
    // (once a run); it is called on the writer's thread.  While the writer
    // exists, the store is its own but for NewDocument().
    RecoveryWriter(RecoveryStore& store, std::function<void(const std::string&)> onReport);
    // Does what was asked, then stops the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // A copy of `document` not yet begun is replaced by a newer one.
    void Write(unsigned document, RecoveryCopy copy);
    void Remove(unsigned document);
    void RemoveAll();
    // Returns once everything asked so far is done.
    void Flush();

private:
    struct Job
    {
        enum class Kind
        {
            Write,
            Remove,
            RemoveAll
        } kind;
        unsigned document = 0;
        RecoveryCopy copy;
    };

    void Post(Job job);
    void Run();

    RecoveryStore& store_;
    std::function<void(const std::string&)> onReport_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace rabesko
