// NifTerm's reservation list, todolst2.dat in its log directory, as this
// stand-in keeps it: a first line naming the file, then one record per
// reserved message: its full path in Shift_JIS, directly followed by its
// status byte (0 for the next sending, 1 to 9 for a later one), then CR LF.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace standin {

struct Reservation
{
    std::string path; // Shift_JIS
    int status = 0;   // 0 to 9
};

// The records of `file`; none when it is missing or holds none.
std::vector<Reservation> ReadReservations(const QString& file);

// Replaces `file` with the records, never leaving it half-written.  False,
// with `error` set, when it cannot be written.
bool WriteReservations(const QString& file, const std::vector<Reservation>& reservations,
                       QString* error);

} // namespace standin
