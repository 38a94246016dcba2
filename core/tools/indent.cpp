/*
 * Runs the indentation command: it may first ask for a width, storing a confirmed one in the
 * settings so that the next prompt starts from it, and then aligns the body in Indent mode.
 */
#include "core/tools/indent.h"

namespace rabesko {

EditResult IndentCommand(const FocusedText& body, Settings& settings,
                         const IndentWidthPrompt& prompt, UndoState& undo, StatusSink& sink,
                         std::string_view fileName)
{
    if (settings.Environment.IndentDialog) {
        const std::optional<std::uint8_t> width = prompt(settings.Environment.Indent);
        // A dismissed prompt returns before AlignLines, so no snapshot is taken.
        if (!width)
            return EditResult::Unchanged(body);
        settings.Environment.Indent = *width;
    }
    return AlignLines(body, AlignMode::Indent, settings, undo, sink, fileName);
}

} // namespace rabesko
