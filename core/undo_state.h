// A document's one-step undo: a snapshot of the body and a backup of each of
// the five header inputs.  Undo swaps text and snapshot, so undo and redo
// alternate.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace rabesko {

// The five header inputs of a document window, in the window's order: the
// forum/board panel's title and comment-to number, the mail panel's title,
// destination ID and handle.
enum class HeaderInput { ForumTitle, CommentTo, MailTitle, DestinationId, Handle };
constexpr std::size_t kHeaderInputCount = 5;

struct FieldBackup {
    std::string text;
    std::size_t caret = 0;
};

struct UndoState {
    std::string bodySnapshot;
    std::size_t bodyCaret = 0;
    bool undoFlag = false;
    std::array<FieldBackup, kHeaderInputCount> fields;

    FieldBackup& field(HeaderInput f) { return fields[static_cast<std::size_t>(f)]; }
    const FieldBackup& field(HeaderInput f) const { return fields[static_cast<std::size_t>(f)]; }
};

} // namespace rabesko
