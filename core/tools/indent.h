// The indentation command: sets the leading half-width spaces of the selected
// body lines to exactly the configured number.
#pragma once

#include "core/tools/align_lines.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace rabesko {

// Asks for the width, starting from the current one; empty when the user
// dismissed the prompt.
using IndentWidthPrompt = std::function<std::optional<std::uint8_t>(std::uint8_t current)>;

// With `Environment.IndentDialog` on, asks `prompt` first: a confirmed width
// is stored in `settings` and used, a dismissed prompt leaves everything as it
// was (no snapshot, result unchanged).  Then aligns in mode Indent.
EditResult IndentCommand(const FocusedText& body, Settings& settings,
                         const IndentWidthPrompt& prompt, UndoState& undo, StatusSink& sink,
                         std::string_view fileName);

} // namespace rabesko
