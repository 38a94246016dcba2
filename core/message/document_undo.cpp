/*
 * Maps header fields to the window's inputs and resets a document's undo state from its body and
 * the texts those inputs show.
 */
#include "core/message/document_undo.h"

namespace rabesko {

HeaderInput HeaderInputOf(TemplateKind kind, HeaderField field)
{
    switch (field) {
    case HeaderField::Title:
        return kind == TemplateKind::Mail ? HeaderInput::MailTitle : HeaderInput::ForumTitle;
    case HeaderField::CommentTo:
        return HeaderInput::CommentTo;
    case HeaderField::DestinationId:
        return HeaderInput::DestinationId;
    case HeaderField::Handle:
        return HeaderInput::Handle;
    }
    // Reached only for a value outside the enum, which falls back to the forum title input.
    return HeaderInput::ForumTitle;
}

std::array<std::string_view, kHeaderInputCount> HeaderInputTexts(const MessageDocument& doc)
{
    // The title fills both title slots, one for each panel, so both backups start equal to the
    // same text.
    return {doc.title, doc.commentTo, doc.title, doc.destinationId, doc.handle};
}

void ResetUndo(MessageDocument& doc)
{
    ResetUndo(doc.undo, doc.body, HeaderInputTexts(doc));
}

} // namespace rabesko
