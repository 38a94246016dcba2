/*
 * Tests for how a message document's window caption is made and for the tables behind each
 * template. DisplayFileName takes the part after the last "/", makes its first ASCII letter upper
 * case and every later one lower case, keeps Shift_JIS double-byte characters whole, and turns
 * UTF-8 file-system names into Shift_JIS. CaptionText picks a template title, a file name or an
 * untitled number, drawing numbers from an UntitledCounter shared by all documents. Further tests
 * cover the per-field modified flags, each template's field and file-line order, and case-blind
 * key matching.
 */
#include "core/message/message_document.h"
#include "core/message/templates.h"
#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rabesko {
namespace {

// Each case is checked in turn, and the path is streamed into the failure message so that a
// failing case names itself.
TEST(DisplayFileName, CaptionFormOfTheNamePart)
{
    struct Case
    {
        std::string path;
        std::string expected;
    };
    // Upper-case and lower-case inputs give the same caption, and "/dir/" has an empty name part,
    // which gives an empty caption.
    const std::vector<Case> cases = {
        {"/home/nifterm/upload/memo.txt", "Memo.txt"},
        {"/home/nifterm/upload/MEMO.TXT", "Memo.txt"},
        {"/home/nifterm/upload/99123101.stx", "99123101.stx"},
        {"/home/nifterm/upload/99123101.STX", "99123101.stx"},
        {"memo.txt", "Memo.txt"},
        {"/dir/", ""},
        // Only "/" separates: ":" and "\" are ordinary name bytes here.
        {"/up/c:ABC", "C:abc"},
        {"/up/a\\B.TXT", "A\\b.txt"},
        // A name starting with a double-byte character comes out wholly in
        // lower case; its bytes stay whole (0x83 0x41 "ア", 0x82 0x60 "Ａ").
        {"/up/\x83\x41"
         "ABC.TXT",
         "\x83\x41"
         "abc.txt"},
        {"/up/\x82\x60"
         "B",
         "\x82\x60"
         "b"},
        // A half-width katakana first character has no case.
        {"/up/\xB1"
         "ABC",
         "\xB1"
         "abc"},
        // 0x5C as a second byte ("ソ" 0x83 0x5C) is part of the name.
        {"/up/\x83\x5C"
         "X",
         "\x83\x5C"
         "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFileName(c.path), c.expected) << c.path;
}

// Only the last path part reaches the caption, so the UTF-8 directory name in the first check
// leaves no trace in it.
TEST(DisplayFileName, FileSystemNamesShowAsShiftJis)
{
    // File-system names are UTF-8; the caption is Shift_JIS text.
    EXPECT_EQ(DisplayFileName("/home/\xE3\x83\xA1\xE3\x83\xA2/ABC.TXT"), "Abc.txt");
    EXPECT_EQ(DisplayFileName("/up/\xE3\x82\xA2"
                              "ABC.TXT"),
              Sjis("アabc.txt"));
    EXPECT_EQ(DisplayFileName("/up/\xE8\xA1\xA8.TXT"), Sjis("表.txt"));
}

TEST(CaptionText, UntitledNumbersInTheOrderCaptionsAreFirstNeeded)
{
    // One counter serves all three documents, so each number is unique across windows.
    UntitledCounter counter;
    MessageDocument a, b, c;
    a.templateKind = TemplateKind::Forum;
    b.templateKind = TemplateKind::Mail;
    c.templateKind = TemplateKind::Plain;
    // The number is drawn on the first CaptionText call for an untitled document and stored there,
    // so b, asked first, gets 1 even though a was set up before it.
    EXPECT_EQ(CaptionText(b, counter), Sjis("無題 1"));
    EXPECT_EQ(CaptionText(a, counter), Sjis("無題 2"));
    EXPECT_EQ(CaptionText(b, counter), Sjis("無題 1"));
    EXPECT_EQ(CaptionText(c, counter), Sjis("無題 3"));
    // Once saved, the file name shows; the number is kept.
    b.fileName = "/up/memo.txt";
    EXPECT_EQ(CaptionText(b, counter), "Memo.txt");
    EXPECT_EQ(b.untitledNumber, 1u);
    b.fileName.clear();
    EXPECT_EQ(CaptionText(b, counter), Sjis("無題 1"));
    // Showing b again after clearing its name reuses its stored 1, so the counter stays at 3.
    EXPECT_EQ(counter.value(), 3u);
}

TEST(CaptionText, NumbersStayUniquePast255)
{
    UntitledCounter counter;
    for (int i = 0; i < 255; ++i)
        counter.Next();
    MessageDocument doc;
    // After 255 Next calls the next number is 256, so the numbers do not wrap at a byte.
    EXPECT_EQ(CaptionText(doc, counter), Sjis("無題 256"));
}

// Plain shows the file name even when a title is set; Forum and Mail show a non-empty title,
// otherwise the file name.
TEST(CaptionText, TitleShowsOnlyWhereTheTemplateShowsIt)
{
    UntitledCounter counter;
    MessageDocument doc;
    doc.fileName = "/up/memo.txt";
    doc.title = "T";
    doc.templateKind = TemplateKind::Plain;
    EXPECT_EQ(CaptionText(doc, counter), "Memo.txt");
    doc.templateKind = TemplateKind::Forum;
    EXPECT_EQ(CaptionText(doc, counter), "T");
    doc.title.clear();
    EXPECT_EQ(CaptionText(doc, counter), "Memo.txt");
    doc.templateKind = TemplateKind::Mail;
    doc.title = Sjis("テスト");
    EXPECT_EQ(CaptionText(doc, counter), Sjis("テスト"));
    // With a file name set, no untitled number is ever drawn and the counter stays at 0.
    EXPECT_EQ(doc.untitledNumber, 0u);
    EXPECT_EQ(counter.value(), 0u);
}

// Each of the four header fields is enough to mark the document modified, and ClearModified resets
// all of them.
TEST(ModifiedFlags, FoldKeepsTheDocumentModifiedExactlyWhenItWas)
{
    MessageDocument doc;
    EXPECT_FALSE(IsModified(doc));
    for (HeaderField f : {HeaderField::Title, HeaderField::CommentTo, HeaderField::DestinationId,
                          HeaderField::Handle}) {
        doc.fieldModified(f) = true;
        EXPECT_TRUE(IsModified(doc));
        ClearModified(doc);
        EXPECT_FALSE(IsModified(doc));
    }
    doc.modified.title = true;
    // FoldModified moves the combined state into the body flag and clears the field flags, while
    // passing false clears everything.
    FoldModified(doc, IsModified(doc));
    EXPECT_TRUE(doc.modified.body);
    EXPECT_FALSE(doc.modified.title);
    doc.modified.handle = true;
    FoldModified(doc, false);
    EXPECT_FALSE(IsModified(doc));
}

TEST(Templates, FieldsAndLineOrder)
{
    using F = HeaderField;
    // fields is the list of fields shown on screen; fileOrder is the order of header lines in the
    // file, which differs for Mail, where DestinationId is written first.
    auto fields = [](TemplateKind k) {
        auto s = TemplateOf(k).fields;
        return std::vector<F>(s.begin(), s.end());
    };
    auto lines = [](TemplateKind k) {
        auto s = TemplateOf(k).fileOrder;
        return std::vector<F>(s.begin(), s.end());
    };
    EXPECT_EQ(fields(TemplateKind::Forum), (std::vector<F>{F::Title, F::CommentTo}));
    EXPECT_EQ(fields(TemplateKind::WebBoard), (std::vector<F>{F::Title}));
    EXPECT_EQ(fields(TemplateKind::Mail), (std::vector<F>{F::Title, F::DestinationId, F::Handle}));
    EXPECT_TRUE(fields(TemplateKind::Plain).empty());
    EXPECT_EQ(lines(TemplateKind::Forum), (std::vector<F>{F::Title, F::CommentTo}));
    EXPECT_EQ(lines(TemplateKind::Mail), (std::vector<F>{F::DestinationId, F::Title, F::Handle}));
    EXPECT_TRUE(lines(TemplateKind::Plain).empty());
    EXPECT_TRUE(ShowsField(TemplateKind::WebBoard, F::Title));
    EXPECT_FALSE(ShowsField(TemplateKind::WebBoard, F::CommentTo));
    EXPECT_FALSE(ShowsField(TemplateKind::Plain, F::Title));
}

// A key matches as a prefix that includes its colon, with ASCII letters compared without regard to
// case; a leading space or another punctuation mark makes the match fail.
TEST(Templates, KeysMatchInAnyCase)
{
    EXPECT_TRUE(StartsWithKey("sub:abc", "SUB:"));
    EXPECT_TRUE(StartsWithKey("Sub:", "SUB:"));
    EXPECT_TRUE(StartsWithKey("FROM:x", "FROM:"));
    EXPECT_FALSE(StartsWithKey("SUB", "SUB:"));
    EXPECT_FALSE(StartsWithKey(" SUB:", "SUB:"));
    EXPECT_FALSE(StartsWithKey("SUB;", "SUB:"));
    // Only ASCII letters fold: "ｓ" (full-width) is no "S".
    EXPECT_FALSE(StartsWithKey("\x82\x93UB:", "SUB:"));
}

} // namespace
} // namespace rabesko
