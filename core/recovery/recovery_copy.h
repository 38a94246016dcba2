// A recovery copy: what a document window shows while it has changes that
// are not saved, kept so that a crash or a power cut loses nothing.  The
// texts are the widgets' own UTF-16 texts, stored unit for unit, so that a
// character Shift_JIS cannot hold (yet) and the codec's private code points
// for stray bytes come back exactly as they were on screen.
#pragma once

#include "core/message/templates.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rabesko {

// Enough of a file's state to tell that it was written after a moment.
struct FileStamp
{
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file `path` (a file-system name); nothing when it does
// not exist or cannot be looked at.
std::optional<FileStamp> StampOf(const std::string& path);

struct RecoveryCopy
{
    // The message file's absolute file-system name; empty for a document
    // never loaded nor saved.
    std::string fileName;
    TemplateKind templateKind = TemplateKind::Plain;
    bool pendingReservation = false;
    // The header inputs' texts by HeaderField, and the body's text, as the
    // widgets hold them.
    std::array<std::u16string, kHeaderFieldCount> fields;
    std::u16string body;
    // The message file when the copy was made (nothing when it did not
    // exist), and the time of the copy in seconds since the epoch.
    std::optional<FileStamp> fileStamp;
    std::int64_t copiedAt = 0;

    std::u16string& field(HeaderField f) { return fields[static_cast<std::size_t>(f)]; }
    const std::u16string& field(HeaderField f) const { return fields[static_cast<std::size_t>(f)]; }

    friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;
};

// The bytes of a copy's file, and back.  A file that is not a whole copy of
// a version this program knows gives nothing.
std::string EncodeRecoveryCopy(const RecoveryCopy& copy);
std::optional<RecoveryCopy> DecodeRecoveryCopy(std::string_view bytes);

// Whether the copy's message file has been written, created or removed since
// the copy was made.
bool FileChangedSinceCopy(const RecoveryCopy& copy);

} // namespace rabesko
