// Header templates: which header fields a message shows, which header lines
// its file carries and in what order, and which keys are pulled out of the
// top of the body.  Every reader of templates (the file format, the header
// scan, the conversion, the window and the check) takes them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rabesko {

enum class TemplateKind : std::uint8_t
{
    Forum,
    WebBoard,
    Mail,
    Plain
};
inline constexpr std::array<TemplateKind, 4> kTemplateKinds = {
    TemplateKind::Forum, TemplateKind::WebBoard, TemplateKind::Mail, TemplateKind::Plain};

// The four header fields of a document (both title inputs edit `Title`).
enum class HeaderField : std::uint8_t
{
    Title,
    CommentTo,
    DestinationId,
    Handle
};
inline constexpr std::size_t kHeaderFieldCount = 4;

// The key of a field's header line, written in upper case.
constexpr std::string_view HeaderKey(HeaderField f)
{
    switch (f) {
    case HeaderField::Title:
        return "SUB:";
    case HeaderField::CommentTo:
        return "RE:";
    case HeaderField::DestinationId:
        return "TO:";
    case HeaderField::Handle:
        return "FROM:";
    }
    return {};
}

struct TemplateInfo
{
    TemplateKind kind;
    // Menu caption, UTF-8 (convert with Sjis()).
    std::string_view captionUtf8;
    // Fields shown, in screen order.  This is also the order in which their
    // keys are tried when header lines are pulled out of the body.
    std::span<const HeaderField> fields;
    // Header lines of a saved file, in file order.
    std::span<const HeaderField> fileOrder;
};

namespace detail {
inline constexpr std::array<HeaderField, 2> kForumFields = {HeaderField::Title,
                                                            HeaderField::CommentTo};
inline constexpr std::array<HeaderField, 1> kWebBoardFields = {HeaderField::Title};
inline constexpr std::array<HeaderField, 3> kMailFields = {
    HeaderField::Title, HeaderField::DestinationId, HeaderField::Handle};
inline constexpr std::array<HeaderField, 3> kMailFileOrder = {
    HeaderField::DestinationId, HeaderField::Title, HeaderField::Handle};

inline constexpr std::array<TemplateInfo, 4> kTemplates = {{
    {TemplateKind::Forum, "会議室／ﾊﾟﾃｨｵ", kForumFields, kForumFields},
    {TemplateKind::WebBoard, "HP／掲示板", kWebBoardFields, kWebBoardFields},
    {TemplateKind::Mail, "メール", kMailFields, kMailFileOrder},
    {TemplateKind::Plain, "なし", {}, {}},
}};
} // namespace detail

constexpr const TemplateInfo& TemplateOf(TemplateKind kind)
{
    return detail::kTemplates[static_cast<std::size_t>(kind)];
}

// True when `kind` shows (and saves) `field`.
constexpr bool ShowsField(TemplateKind kind, HeaderField field)
{
    for (HeaderField f : TemplateOf(kind).fields) {
        if (f == field)
            return true;
    }
    return false;
}

// True when `line` begins with `key`, the line's ASCII letters compared in
// upper case ("sub:" and "Sub:" both begin a "SUB:" line).
bool StartsWithKey(std::string_view line, std::string_view key);

} // namespace rabesko
