#include "core/message/reservation_list.h"

#include "core/errors.h"
#include "core/message/message_file.h"
#include "core/messages.h"
#include "core/settings/file_io.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {

namespace {

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsMessageExtension(char a, char b, char c)
{
    a = Upper(a);
    b = Upper(b);
    c = Upper(c);
    return (a == 'S' && b == 'T' && c == 'X') || (a == 'T' && b == 'X' && c == 'T');
}

enum class ReadFailure
{
    Open,
    Read
};

// The whole list, read to its end.  An empty list counts as unreadable: there
// is nothing NifTerm could have meant by it.
std::string ReadList(const std::string& path, std::optional<ReadFailure>& failure)
{
    FileContents contents = ReadFileContents(path);
    if (contents.status == FileContents::Status::OpenFailed)
        failure = ReadFailure::Open;
    else if (!contents.ok() || contents.bytes.empty())
        failure = ReadFailure::Read;
    return std::move(contents.bytes);
}

bool IsExistingFile(const std::string& path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

std::vector<std::string> ScanReservationList(std::string_view list, ReservationScope scope)
{
    std::vector<std::string> paths;
    // An entry's status byte is below 0x20, so the runs of two entries never
    // overlap and each byte is walked back over at most once.
    for (std::size_t i = 0; i + 4 < list.size(); ++i) {
        if (list[i] != '.')
            continue;
        const auto status = static_cast<unsigned char>(list[i + 4]);
        if (status >= 10 || !IsMessageExtension(list[i + 1], list[i + 2], list[i + 3]))
            continue;
        if (scope == ReservationScope::Next && status != 0)
            continue;
        std::size_t runStart = i;
        while (runStart > 0 && static_cast<unsigned char>(list[runStart - 1]) >= 0x20)
            --runStart;
        // "/" is never the second byte of a Shift_JIS character.
        const std::size_t slash = list.substr(runStart, i - runStart).find('/');
        if (slash == std::string_view::npos)
            continue;
        const std::size_t start = runStart + slash;
        paths.emplace_back(list.substr(start, i + 4 - start));
    }
    return paths;
}

std::string ReservationListPath(const Settings& settings)
{
    return NormalizeDirectory(settings.Environment.NifTerm, DirectoryMode::ForJoining) +
           "/todolst2.dat";
}

void OpenReservations(ReservationScope scope, const Settings& settings,
                      const OpenFileRegistry& registry, StatusSink& ui,
                      const std::function<void(const std::string& path)>& openFile)
{
    const std::string listPath = ReservationListPath(settings);
    std::optional<ReadFailure> failure;
    std::vector<std::string> paths;
    {
        BusyCursor busy(ui);
        const std::string list = ReadList(NativePath(listPath), failure);
        if (!failure)
            paths = ScanReservationList(list, scope);
    }
    if (failure) {
        ui.ShowMessage(Sjis(msg::kOpenReservationsCaption),
                       listPath + Sjis(*failure == ReadFailure::Open ? msg::kListOpenFailed
                                                                     : msg::kListReadFailed),
                       MessageIcon::Error, MessageButtons::Ok);
        return;
    }

    std::string previous;
    for (const std::string& listed : paths) {
        const std::string path = NativePath(listed);
        if (path == previous || !IsExistingFile(path))
            continue;
        previous = path;
        // An entry that cannot be read (a FIFO or a device among them) is
        // reported and the rest still open.
        try {
            if (AlreadyOpenCheck(registry, path, true, ui) && FileSizeCheck(path, ui)) {
                BusyCursor busy(ui);
                openFile(path);
            }
        } catch (const PlatformError& error) {
            ui.ShowMessage(Sjis(msg::kAppCaption), error.what(), MessageIcon::Error,
                           MessageButtons::Ok);
        }
    }
}

} // namespace rabesko
