// The files open in document windows, so that no file is opened twice.
#pragma once

#include "core/status_sink.h"

#include <string>
#include <vector>

namespace rabesko {

class OpenFileRegistry
{
public:
    // Enters a document's file name at the end.
    void Add(const std::string& fileName);
    // Removes the first entry entered under exactly this name (Save As for
    // the old name, closing a window).
    void Remove(const std::string& fileName);
    // True when the file at `path` is open, under whatever name: entries are
    // compared by their canonical paths.
    bool Contains(const std::string& path) const;

    // The file names as entered, in order.
    std::vector<std::string> FileNames() const;

private:
    struct Entry
    {
        std::string fileName;
        std::string canonical;
    };
    std::vector<Entry> entries_;
};

// True when `path` may be opened.  A file already open is refused with a
// message unless `silent`.
bool AlreadyOpenCheck(const OpenFileRegistry& registry, const std::string& path, bool silent,
                      StatusSink& ui);

// True when `path` may take a document's contents under Save As.  A file that
// another document window holds is refused with the already-open message:
// two windows saving one file would overwrite each other's work.  The
// document's own file (`ownFileName`) is always allowed.
bool SaveAsTargetCheck(const OpenFileRegistry& registry, const std::string& path,
                       const std::string& ownFileName, StatusSink& ui);

} // namespace rabesko
