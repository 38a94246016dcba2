// The folder of recovery copies.  Each running instance holds a lock file
// there for as long as it runs; its copies carry its id and a document
// number, so that the copies of an instance that is gone (killed, crashed,
// cut off by a power failure) are told apart from those of one still running.
// Nothing touches the disk until the first copy is written.
#pragma once

#include "core/recovery/recovery_copy.h"
#include "core/settings/file_io.h"

#include <string>
#include <vector>

namespace rabesko {

// A copy left by an instance that no longer runs.
struct LeftOverCopy
{
    std::string path; // the copy's file
    RecoveryCopy copy;
    bool fileChanged = false; // the message file changed after the copy was made
};

class RecoveryStore
{
public:
    // The store in `folder` (StateFolder() in the program), created when the
    // first copy is written.
    explicit RecoveryStore(std::string folder);
    // Gives up this instance's lock; its copies stay (RemoveAll removes them
    // at a normal end).
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // A number for a new document window, unique in this run.
    unsigned NewDocument() { return ++lastDocument_; }

    struct WriteResult
    {
        bool written = false;
        // The first time a copy cannot be written in this run, the report
        // to show (Shift_JIS); empty otherwise, so that it is shown once.
        std::string report;
    };
    // Writes (or replaces) the copy of document `document`, stamped with the
    // time and the state of its message file now.  The message file itself
    // is never touched.
    WriteResult Write(unsigned document, RecoveryCopy copy);
    // Removes the copy of `document`, if any (saved, or closed unsaved).
    void Remove(unsigned document);
    // Removes every copy of this instance (a normal end).
    void RemoveAll();

    // The copies of instances that no longer run, oldest first.  Copies that
    // cannot be read are left alone and not listed.  Lock files of such
    // instances with no copy left are removed on the way.
    std::vector<LeftOverCopy> LeftOver();
    // Takes a left-over copy as the copy of this instance's `document` (after
    // it has been restored into that document's window).  False when it is
    // gone or cannot be moved; it then stays where it was.
    bool Adopt(const LeftOverCopy& copy, unsigned document);
    // Removes a left-over copy (declined).
    void Discard(const LeftOverCopy& copy);

private:
    bool TakeLock();
    std::string CopyPath(unsigned document) const;
    void DropLockIfUnused(const std::string& instance) const;
    void Forget(unsigned document);

    std::string folder_;
    std::string instance_;
    UniqueFd lock_;
    unsigned lastDocument_ = 0;
    bool reported_ = false;
    std::vector<unsigned> copies_; // documents of this instance with a copy
};

} // namespace rabesko
