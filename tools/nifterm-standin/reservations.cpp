/*
 * Reads and writes the reservation list file: an optional first line, then records that are each a
 * path, a status byte and CR LF. Reading accepts a file without that first line and quietly drops
 * records it cannot use. Writing always puts the first line back and replaces the whole file
 * through QSaveFile.
 */
#include "reservations.h"

#include <QFile>
#include <QSaveFile>

namespace standin {

namespace {

// Written as the first line of every list, and skipped on reading only when the file actually
// starts with it.
constexpr std::string_view kFirstLine = "NifTerm reservation list\r\n";

} // namespace

std::vector<Reservation> ReadReservations(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = in.readAll();
    std::string_view rest(all.constData(), static_cast<std::size_t>(all.size()));
    // A file that lacks this first line is still read, and its records start at the very first
    // byte.
    if (rest.substr(0, kFirstLine.size()) == kFirstLine)
        rest.remove_prefix(kFirstLine.size());

    std::vector<Reservation> out;
    while (!rest.empty()) {
        // The last record may lack its CR LF: find then gives npos, substr takes everything left,
        // and the remove_prefix below empties the rest so the loop ends.
        const std::size_t end = rest.find("\r\n");
        const std::string_view record = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        // A record needs at least one path byte plus the status byte; this also skips the empty
        // record between two consecutive CR LFs.
        if (record.size() < 2)
            continue;
        const auto status = static_cast<unsigned char>(record.back());
        // The status is the raw byte value 0 to 9, not an ASCII digit, so a record ending in '0'
        // (48) is dropped here.
        if (status > 9)
            continue;
        out.push_back({std::string(record.substr(0, record.size() - 1)), status});
    }
    return out;
}

bool WriteReservations(const QString& file, const std::vector<Reservation>& reservations,
                       QString* error)
{
    // The first line is written even for an empty vector, so removing every reservation leaves a
    // file holding only that line.
    QByteArray bytes(kFirstLine.data(), static_cast<qsizetype>(kFirstLine.size()));
    for (const Reservation& r : reservations) {
        bytes.append(r.path.data(), static_cast<qsizetype>(r.path.size()));
        bytes.append(static_cast<char>(r.status));
        bytes.append("\r\n");
    }
    QSaveFile out(file);
    // A short write counts as failure too; without commit QSaveFile discards its temporary file,
    // so the old list stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error != nullptr)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace standin
