/*
 * Turns a recovery copy into line-based bytes and parses it back, and compares a message file's
 * current stat stamp with the one the copy recorded. The encoder writes a fixed sequence of keys.
 * Reader consumes the same keys in the same order from a shrinking view, so each key must sit
 * exactly where the encoder put it, and trailing bytes make decoding fail. Texts are written as
 * UTF-16 little-endian bytes behind a length, so line breaks inside them need no escaping.
 */
#include "core/recovery/recovery_copy.h"

#include <charconv>
#include <sys/stat.h>

namespace rabesko {

namespace {

// The first line names the format and its version; each value follows as
// "key value" on a line of its own, and each text as "key length", a line
// break, that many bytes (a text as UTF-16 little-endian units) and a line
// break.  Lengths make every byte of a value safe, line breaks included.
constexpr std::string_view kMagic = "RABESKO-RECOVERY 1";

// The keys of the header texts, in HeaderField order. Both the encoder and the decoder index this
// array, so its order fixes the file layout.
constexpr std::array<std::string_view, kHeaderFieldCount> kFieldKeys = {"title", "comment-to",
                                                                        "destination-id", "handle"};

void PutNumber(std::string& out, std::string_view key, std::int64_t value)
{
    out += key;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

// The length line comes first so the reader knows how many bytes to take. Reader::Bytes checks the
// line break after the bytes.
void PutBytes(std::string& out, std::string_view key, std::string_view bytes)
{
    PutNumber(out, key, static_cast<std::int64_t>(bytes.size()));
    out += bytes;
    out += '\n';
}

void PutText(std::string& out, std::string_view key, std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Each unit is written low byte first: the unit 0x3042 becomes 0x42, then 0x30.
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    PutBytes(out, key, bytes);
}

class Reader
{
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    // A line is consumed only when it equals `expected` exactly; on a mismatch the view is left
    // untouched.
    bool Line(std::string_view expected)
    {
        const std::size_t end = rest_.find('\n');
        if (end == std::string_view::npos || rest_.substr(0, end) != expected)
            return false;
        rest_.remove_prefix(end + 1);
        return true;
    }

    std::optional<std::int64_t> Number(std::string_view key)
    {
        const std::size_t end = rest_.find('\n');
        // The line must be the key, one space, then the number. end <= key.size() rejects a line
        // too short to hold the space, before rest_[key.size()] is read.
        if (end == std::string_view::npos || end <= key.size() ||
            rest_.substr(0, key.size()) != key || rest_[key.size()] != ' ')
            return std::nullopt;
        const std::string_view digits = rest_.substr(key.size() + 1, end - key.size() - 1);
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars must use up every character, so "12x" or an empty number fails. A leading
        // minus is accepted here, and callers reject negatives where they need to.
        if (ec != std::errc() || ptr != digits.data() + digits.size())
            return std::nullopt;
        rest_.remove_prefix(end + 1);
        return value;
    }

    std::optional<std::string_view> Bytes(std::string_view key)
    {
        const auto length = Number(key);
        // Number has already consumed the length line. The bytes must then be followed by a line
        // break: a length of 3 needs rest_[3] == '\n', so at least 4 bytes must remain.
        if (!length || *length < 0 || static_cast<std::uint64_t>(*length) >= rest_.size() ||
            rest_[static_cast<std::size_t>(*length)] != '\n')
            return std::nullopt;
        const std::string_view bytes = rest_.substr(0, static_cast<std::size_t>(*length));
        rest_.remove_prefix(bytes.size() + 1);
        return bytes;
    }

    std::optional<std::u16string> Text(std::string_view key)
    {
        const auto bytes = Bytes(key);
        // An odd byte count cannot make whole UTF-16 units, so it is rejected.
        if (!bytes || bytes->size() % 2 != 0)
            return std::nullopt;
        std::u16string text;
        text.reserve(bytes->size() / 2);
        for (std::size_t i = 0; i < bytes->size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                          static_cast<unsigned char>((*bytes)[i + 1]) << 8);
        return text;
    }

    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

} // namespace

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st
    {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // The modification time is kept to the nanosecond, so two writes within one second can be told
    // apart where the file system records that precision.
    return FileStamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

std::string EncodeRecoveryCopy(const RecoveryCopy& copy)
{
    std::string out(kMagic);
    out += '\n';
    PutNumber(out, "copied", copy.copiedAt);
    // The template kind is written as its enum index, and decoding rejects an index outside
    // kTemplateKinds.
    PutNumber(out, "template", static_cast<std::int64_t>(copy.templateKind));
    PutNumber(out, "pending", copy.pendingReservation ? 1 : 0);
    PutBytes(out, "file", copy.fileName);
    PutNumber(out, "file-exists", copy.fileStamp ? 1 : 0);
    // When there is no file, the size and time lines are still written as zeros, so the layout
    // never changes.
    const FileStamp stamp = copy.fileStamp.value_or(FileStamp{});
    PutNumber(out, "file-size", static_cast<std::int64_t>(stamp.size));
    PutNumber(out, "file-seconds", stamp.modifiedSeconds);
    PutNumber(out, "file-nanoseconds", stamp.modifiedNanoseconds);
    for (std::size_t i = 0; i < kHeaderFieldCount; ++i)
        PutText(out, kFieldKeys[i], copy.fields[i]);
    PutText(out, "body", copy.body);
    return out;
}

std::optional<RecoveryCopy> DecodeRecoveryCopy(std::string_view bytes)
{
    Reader in(bytes);
    RecoveryCopy copy;
    if (!in.Line(kMagic))
        return std::nullopt;
    const auto copied = in.Number("copied");
    const auto kind = in.Number("template");
    const auto pending = in.Number("pending");
    // The kind must be a valid index and the pending flag exactly 0 or 1; anything else refuses
    // the whole copy.
    if (!copied || !kind || *kind < 0 ||
        *kind >= static_cast<std::int64_t>(kTemplateKinds.size()) || !pending ||
        (*pending != 0 && *pending != 1))
        return std::nullopt;
    copy.copiedAt = *copied;
    copy.templateKind = static_cast<TemplateKind>(*kind);
    copy.pendingReservation = *pending == 1;
    const auto file = in.Bytes("file");
    const auto exists = in.Number("file-exists");
    const auto size = in.Number("file-size");
    const auto seconds = in.Number("file-seconds");
    const auto nanoseconds = in.Number("file-nanoseconds");
    if (!file || !exists || !size || *size < 0 || !seconds || !nanoseconds)
        return std::nullopt;
    copy.fileName = *file;
    // Only 1 marks an existing file: any other number leaves fileStamp empty, although the stamp
    // lines must still parse.
    if (*exists == 1)
        copy.fileStamp = FileStamp{static_cast<std::uint64_t>(*size), *seconds, *nanoseconds};
    for (std::size_t i = 0; i < kHeaderFieldCount; ++i) {
        auto text = in.Text(kFieldKeys[i]);
        if (!text)
            return std::nullopt;
        copy.fields[i] = std::move(*text);
    }
    auto body = in.Text("body");
    // AtEnd rejects trailing bytes, so a copy followed by anything else is refused.
    if (!body || !in.AtEnd())
        return std::nullopt;
    copy.body = std::move(*body);
    return copy;
}

bool FileChangedSinceCopy(const RecoveryCopy& copy)
{
    // A document with no file name has nothing to compare, so it counts as unchanged.
    if (copy.fileName.empty())
        return false;
    // The comparison is between optionals, so a file that is absent now but was present then, or
    // the other way round, differs just as a changed size or time does.
    return StampOf(copy.fileName) != copy.fileStamp;
}

} // namespace rabesko
