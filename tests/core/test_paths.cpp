/*
 * Tests NormalizeDirectory in its two modes, the conversion between Shift_JIS paths and native
 * UTF-8 paths, and NativeExecutableDirectory.
 */
#include "core/settings/paths.h"

#include "core/text/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace rabesko {
namespace {

// One input with the result expected from each DirectoryMode.
struct NormalizeCase
{
    std::string path;
    std::string forStorage;
    std::string forJoining;
};

TEST(NormalizeDirectory, DropsOneTrailingSeparator)
{
    // "\x83\x5C" is ソ, whose second byte is the code of a backslash; "\x95\x5C" 表.
    const NormalizeCase cases[] = {
        {"", "", ""},
        {"/", "/", ""},
        {"//", "/", "/"},
        {"/home/user/NifTerm/", "/home/user/NifTerm", "/home/user/NifTerm"},
        {"/home/user/NifTerm", "/home/user/NifTerm", "/home/user/NifTerm"},
        {"/Home/NIFTERM/", "/Home/NIFTERM", "/Home/NIFTERM"},
        {"relative/", "relative", "relative"},
        {"C:\\", "C:\\", "C:\\"},
        {"/data/\x83\x5C", "/data/\x83\x5C", "/data/\x83\x5C"},
        {"/data/\x83\x5C/", "/data/\x83\x5C", "/data/\x83\x5C"},
        {"/\x95\x5C\x83\x5C", "/\x95\x5C\x83\x5C", "/\x95\x5C\x83\x5C"},
        // A lead byte takes the byte after it, whatever that is.
        {"/a\x83/", "/a\x83/", "/a\x83/"},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.path);
        // ForStorage keeps a lone "/" as it is, while ForJoining turns it into "" so appending
        // "/UPLOAD" gives "/UPLOAD", not "//UPLOAD". Both modes scan by Shift_JIS character, so in
        // "/a\x83/" the last "/" is the lead byte's partner and nothing is dropped. A backslash is
        // not taken as a separator.
        EXPECT_EQ(NormalizeDirectory(c.path, DirectoryMode::ForStorage), c.forStorage);
        EXPECT_EQ(NormalizeDirectory(c.path, DirectoryMode::ForJoining), c.forJoining);
    }
    // The upload folder of the root.
    EXPECT_EQ(NormalizeDirectory("/", DirectoryMode::ForJoining) + "/UPLOAD", "/UPLOAD");
}

TEST(NativePath, ConvertsBetweenShiftJisAndUtf8)
{
    const std::string sjis = Sjis("/ホーム/ﾒﾓ/予約.stx");
    const std::string utf8 = "/ホーム/ﾒﾓ/予約.stx";
    EXPECT_EQ(NativePath(sjis), utf8);
    EXPECT_EQ(PathFromNative(utf8), sjis);
    EXPECT_EQ(NativePath("/tmp/A b.STX"), "/tmp/A b.STX");
    EXPECT_EQ(PathFromNative("/tmp/A b.STX"), "/tmp/A b.STX");
}

TEST(NativePath, RefusesWhatShiftJisCannotHold)
{
    // PathFromNative returns nullopt rather than a lossy path: a character Shift_JIS lacks,
    // invalid UTF-8 and an overlong form are all refused.
    EXPECT_EQ(PathFromNative("/home/jos\xC3\xA9"), std::nullopt); // é
    EXPECT_EQ(PathFromNative("/bad/\xFF"), std::nullopt);         // not UTF-8
    EXPECT_EQ(PathFromNative("/bad/\xC0\xAF"), std::nullopt);     // overlong "/"
}

TEST(NativePath, StrayBytesComeBackWhole)
{
    // Bytes that form no Shift_JIS character survive NativePath then PathFromNative unchanged,
    // even a lead byte with nothing after it.
    for (const std::string path : {"/x/\x80", "/x/\xFD\xFE", "/x/\x83"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PathFromNative(NativePath(path)), path);
    }
}

TEST(NativeExecutableDirectory, IsTheFolderOfThisProgram)
{
    const std::string dir = NativeExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    struct stat st
    {};
    // The result ends in "/", so the binary's name core_tests is appended directly; this check
    // holds only when the tests run under that name.
    EXPECT_EQ(::stat((dir + "core_tests").c_str(), &st), 0);
}

} // namespace
} // namespace rabesko
