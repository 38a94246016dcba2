// The start-up offer to restore the copies a gone instance left: one
// question listing them, restoring by default; declining removes them.
#pragma once

#include "core/recovery/recovery_store.h"
#include "core/status_sink.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rabesko {

// The question's text (Shift_JIS): each copy's file, or the untitled name,
// with the local time of the copy, and a note on those whose file changed
// since.
std::string RecoveryQuestionText(const std::vector<LeftOverCopy>& copies);

// Opens a window showing `copy` as a modified document with its file name,
// template and reservation state, and gives its document number in the
// store; nothing when no window could be opened.
using RecoveredOpener = std::function<std::optional<unsigned>(const RecoveryCopy& copy)>;

// Asks about the store's left-over copies, if there are any, and restores
// them all (each becoming the copy of its new window) or removes them all.
// A copy whose window could not be opened is kept for the next start.
// Returns how many were restored.
std::size_t OfferRecovery(RecoveryStore& store, StatusSink& sink, const RecoveredOpener& open);

} // namespace rabesko
