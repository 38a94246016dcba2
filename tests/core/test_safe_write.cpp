#include "core/settings/safe_write.h"

#include "core/errors.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rabesko {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// "に書き込めません" in Shift_JIS.
const std::string kCannotWriteTail =
    " \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1";

mode_t ModeOf(const std::string& path)
{
    struct stat st
    {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

std::size_t EntriesIn(const std::string& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

// Expects `write` to fail with the message naming `shown`.
template <class F> void ExpectCannotWrite(F write, const std::string& shown)
{
    try {
        write();
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), shown + kCannotWriteTail);
    }
}

// Writes 100000 bytes to `path` under a file-size limit of 4 KB, which fails
// writing (or allocating) the way a full disk does, and expects the error.
void ExpectCannotWriteBeyond4K(const std::string& path)
{
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectCannotWrite([&] { SafeWriteFile(path, std::string(100000, 'n')); }, path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

TEST(CannotWriteMessage, NamesThePathInShiftJis)
{
    EXPECT_EQ(CannotWriteMessage("/tmp/Rabesko.ini"), "/tmp/Rabesko.ini" + kCannotWriteTail);
    EXPECT_EQ(CannotWriteMessage("/\x83\x5C%s"), "/\x83\x5C%s" + kCannotWriteTail);
}

TEST(SafeWriteFile, CreatesANewFileWithTheUsualPermissions)
{
    TempDir dir;
    const mode_t old = ::umask(027);
    SafeWriteFile(dir / "new.ini", "a\r\nb\r\n");
    ::umask(old);
    EXPECT_EQ(ReadFileBytes(dir / "new.ini"), "a\r\nb\r\n");
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0640u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SafeWriteFile, AnExplicitModeHoldsForNewAndReplacedFilesWhateverTheUmask)
{
    TempDir dir;
    const std::string path = dir / "doc.copy";
    const mode_t old = ::umask(0);
    SafeWriteFile(path, "first", path, kDefaultTempStem, 0600u);
    EXPECT_EQ(ModeOf(path), 0600u);
    // A file that was readable by others is narrowed when it is replaced.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    SafeWriteFile(path, "second", path, kDefaultTempStem, 0600u);
    ::umask(old);
    EXPECT_EQ(ReadFileBytes(path), "second");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SafeWriteFile, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    TempDir dir;
    const std::string path = dir / "msg.stx";
    WriteFileBytes(path, std::string(10000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    SafeWriteFile(path, "short");
    EXPECT_EQ(ReadFileBytes(path), "short");
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u); // no temporary file left behind
}

TEST(SafeWriteFile, WritesThroughASymbolicLink)
{
    TempDir dir;
    WriteFileBytes(dir / "real", "old");
    ASSERT_EQ(::symlink("real", (dir / "link").c_str()), 0);
    SafeWriteFile(dir / "link", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFileBytes(dir / "real"), "new");
}

TEST(SafeWriteFile, RefusesAReadOnlyFileAndLeavesIt)
{
    TempDir dir;
    const std::string path = dir / "ro.ini";
    WriteFileBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ExpectCannotWrite([&] { SafeWriteFile(path, "new"); }, path);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SafeWriteFile, AFullDiskLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir / "full.ini";
    WriteFileBytes(path, "old contents");
    ExpectCannotWriteBeyond4K(path);
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SafeWriteFile, RefusesAFolderThatCannotHoldTheFile)
{
    TempDir dir;
    ExpectCannotWrite([&] { SafeWriteFile(dir / "missing/x.ini", "new"); }, dir / "missing/x.ini");
    ExpectCannotWrite([&] { SafeWriteFile(dir.path(), "new"); }, dir.path()); // a folder
    ExpectCannotWrite([&] { SafeWriteFile("", "new"); }, "");
}

TEST(SafeWriteFile, NamesTheShownPathInTheError)
{
    TempDir dir;
    ExpectCannotWrite([&] { SafeWriteFile(dir / "missing/x", "new", "/shown/\x83\x5C"); },
                      "/shown/\x83\x5C");
}

// The temporary name does not grow with the target's: a name at the length
// limit is replaced like any other.
TEST(SafeWriteFile, ANameAtTheLengthLimitIsReplacedThroughATemporaryFile)
{
    TempDir dir;
    const std::string path = dir / std::string(255, 'n');
    WriteFileBytes(path, "old");
    ASSERT_EQ(::link(path.c_str(), (dir / "second").c_str()), 0);
    SafeWriteFile(path, "new");
    EXPECT_EQ(ReadFileBytes(path), "new");
    // Replaced, not written over: a second name keeps the old contents.
    EXPECT_EQ(ReadFileBytes(dir / "second"), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Permission bits do not stop root, so this needs an ordinary user.
TEST(SafeWriteFile, WritesInPlaceWhereTheFolderTakesNoNewFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may create files in any folder";
    TempDir dir;
    const std::string path = dir / "in-place.ini";
    WriteFileBytes(path, "a longer old text");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    SafeWriteFile(path, "new");
    EXPECT_EQ(ReadFileBytes(path), "new");
    ExpectCannotWrite([&] { SafeWriteFile(dir / "other.ini", "new"); }, dir / "other.ini");
}

// Written in place, a file is only touched once the space for all of it is
// secured; a file with a second name (a backup made as a hard link) is never
// written through.
TEST(SafeWriteFile, InPlaceNeverCutsTheFileOrWritesThroughASecondName)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may create files in any folder";
    TempDir dir;
    const std::string path = dir / "in-place.stx";
    const std::string linked = dir / "linked.stx";
    WriteFileBytes(path, "old contents");
    WriteFileBytes(linked, "old linked");
    ASSERT_EQ(::link(linked.c_str(), (dir / "linkedbak").c_str()), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);

    ExpectCannotWrite([&] { SafeWriteFile(linked, "new"); }, linked);
    EXPECT_EQ(ReadFileBytes(linked), "old linked");
    EXPECT_EQ(ReadFileBytes(dir / "linkedbak"), "old linked");

    // No room for all of it: not a byte is written.
    ExpectCannotWriteBeyond4K(path);
    EXPECT_EQ(ReadFileBytes(path), "old contents");
}

} // namespace
} // namespace rabesko
