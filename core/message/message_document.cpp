/*
 * Maps the document's four header fields and their modified flags by HeaderField, maps window
 * inputs to fields, and builds the window caption. The caption comes from the shown title, else
 * the file's display name, else an untitled number. CaptionText stores the number it draws, so a
 * document keeps the same number for its whole life.
 */
#include "core/message/message_document.h"

#include "core/messages.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace rabesko {

std::string& MessageDocument::field(HeaderField f)
{
    switch (f) {
    case HeaderField::Title:
        return title;
    case HeaderField::CommentTo:
        return commentTo;
    case HeaderField::DestinationId:
        return destinationId;
    case HeaderField::Handle:
        // Handle, and any value outside the enum, maps to the handle.
        break;
    }
    return handle;
}

const std::string& MessageDocument::field(HeaderField f) const
{
    // Reuses the mutable mapping; the reference is handed back const, so nothing is written
    // through it.
    return const_cast<MessageDocument*>(this)->field(f);
}

bool& MessageDocument::fieldModified(HeaderField f)
{
    switch (f) {
    case HeaderField::Title:
        return modified.title;
    case HeaderField::CommentTo:
        return modified.commentTo;
    case HeaderField::DestinationId:
        return modified.destinationId;
    case HeaderField::Handle:
        break;
    }
    return modified.handle;
}

bool MessageDocument::fieldModified(HeaderField f) const
{
    return const_cast<MessageDocument*>(this)->fieldModified(f);
}

HeaderField FieldOfInput(HeaderInput input)
{
    switch (input) {
    // Both title inputs edit the one title; Handle and any value outside the enum end at the
    // handle.
    case HeaderInput::ForumTitle:
    case HeaderInput::MailTitle:
        return HeaderField::Title;
    case HeaderInput::CommentTo:
        return HeaderField::CommentTo;
    case HeaderInput::DestinationId:
        return HeaderField::DestinationId;
    case HeaderInput::Handle:
        break;
    }
    return HeaderField::Handle;
}

bool IsModified(const MessageDocument& doc)
{
    const ModifiedFlags& m = doc.modified;
    return m.title || m.commentTo || m.destinationId || m.handle || m.body;
}

void ClearModified(MessageDocument& doc)
{
    doc.modified = ModifiedFlags{};
}

void FoldModified(MessageDocument& doc, bool wasModified)
{
    // All per-field flags are dropped and the modified state rides on the body flag alone, so
    // IsModified answers as it did before the move.
    doc.modified = ModifiedFlags{};
    doc.modified.body = wasModified;
}

std::string DisplayFileName(std::string_view path)
{
    // For example, "/m/MSG.TXT" becomes "msg.txt", then "Msg.txt"; a name starting with a digit or
    // a Shift_JIS byte stays lower-cased.
    std::string name = AnsiLower(PathText(FileNamePart(path)));
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::optional<std::string> NamedCaption(const MessageDocument& doc)
{
    // A Plain document shows no title, so its title is passed over even when set.
    if (doc.templateKind != TemplateKind::Plain && !doc.title.empty())
        return doc.title;
    if (!doc.fileName.empty())
        return DisplayFileName(doc.fileName);
    return std::nullopt;
}

std::string CaptionText(MessageDocument& doc, UntitledCounter& counter)
{
    if (auto named = NamedCaption(doc))
        return std::move(*named);
    // The number is drawn only while the document has none, so the counter moves once per untitled
    // document and later captions reuse its number.
    if (doc.untitledNumber == 0)
        doc.untitledNumber = counter.Next();
    return Sjis(msg::kUntitledCaption) + std::to_string(doc.untitledNumber);
}

} // namespace rabesko
