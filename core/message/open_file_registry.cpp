/*
 * Keeps each open document's file name together with its canonical path, so that a file is
 * recognized as open under any spelling of its path. Add stores both, Contains compares canonical
 * forms, and Remove matches the name exactly as entered. The two checks build on Contains and show
 * the already-open message with the Open or Save As caption.
 */
#include "core/message/open_file_registry.h"

#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"

#include <algorithm>

namespace rabesko {

void OpenFileRegistry::Add(const std::string& fileName)
{
    // The canonical path is computed once, when the entry is added, and later lookups compare
    // against that stored value.
    entries_.push_back({fileName, CanonicalPath(fileName)});
}

void OpenFileRegistry::Remove(const std::string& fileName)
{
    // Only the first entry with this exact name is erased, so a duplicate entry stays registered.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.fileName == fileName; });
    if (it != entries_.end())
        entries_.erase(it);
}

bool OpenFileRegistry::Contains(const std::string& path) const
{
    const std::string canonical = CanonicalPath(path);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.canonical == canonical; });
}

std::vector<std::string> OpenFileRegistry::FileNames() const
{
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_)
        names.push_back(e.fileName);
    return names;
}

namespace {
void ShowAlreadyOpen(std::string_view caption, const std::string& path, StatusSink& ui)
{
    ui.ShowMessage(Sjis(caption), PathText(AbsolutePath(path)) + Sjis(msg::kAlreadyOpen),
                   MessageIcon::Error, MessageButtons::Ok);
}
} // namespace

bool AlreadyOpenCheck(const OpenFileRegistry& registry, const std::string& path, bool silent,
                      StatusSink& ui)
{
    if (!registry.Contains(path))
        return true;
    if (!silent)
        ShowAlreadyOpen(msg::kOpenCaption, path, ui);
    return false;
}

bool SaveAsTargetCheck(const OpenFileRegistry& registry, const std::string& path,
                       const std::string& ownFileName, StatusSink& ui)
{
    if (!registry.Contains(path))
        return true;
    // A document saving onto its own file finds itself in the registry, so an identical canonical
    // path is allowed here.
    if (!ownFileName.empty() && CanonicalPath(ownFileName) == CanonicalPath(path))
        return true;
    ShowAlreadyOpen(msg::kSaveAsCaption, path, ui);
    return false;
}

} // namespace rabesko
