#include "core/recovery/recovery_writer.h"

namespace rabesko {

RecoveryWriter::RecoveryWriter(RecoveryStore& store,
                               std::function<void(const std::string&)> onReport)
    : store_(store), onReport_(std::move(onReport))
{}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RecoveryWriter::Write(unsigned document, RecoveryCopy copy)
{
    {
        std::lock_guard lock(mutex_);
        // Only the newest text matters: a waiting copy of the same document
        // is brought up to date in place, keeping its turn.
        for (Job& job : jobs_) {
            if (job.kind == Job::Kind::Write && job.document == document) {
                job.copy = std::move(copy);
                return;
            }
        }
    }
    Post({Job::Kind::Write, document, std::move(copy)});
}

void RecoveryWriter::Remove(unsigned document)
{
    Post({Job::Kind::Remove, document, {}});
}

void RecoveryWriter::RemoveAll()
{
    Post({Job::Kind::RemoveAll, 0, {}});
}

void RecoveryWriter::Flush()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RecoveryWriter::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void RecoveryWriter::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return; // stopping, with nothing left to do
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string report;
        switch (job.kind) {
        case Job::Kind::Write:
            report = store_.Write(job.document, std::move(job.copy)).report;
            break;
        case Job::Kind::Remove:
            store_.Remove(job.document);
            break;
        case Job::Kind::RemoveAll:
            store_.RemoveAll();
            break;
        }
        if (!report.empty() && onReport_)
            onReport_(report);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace rabesko
