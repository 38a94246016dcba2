/*
 * Tests SettingsFile, which loads the INI settings at start-up, writes LastOpen at once, saves the
 * whole record at exit and passes a message name between program starts through LastOpen. Load
 * reads the file, applies the window settings to a FrameWindow and measures the offset between the
 * file time and the clock. A write failure comes back in its result, while Save and WriteLastOpen
 * throw PlatformError. Saves merge into the file as it is on disk, so unknown text and another
 * process's LastOpen survive. The last group covers LocateSettingsFile, which chooses between a
 * file beside the program and the user's configuration folder.
 */
#include "core/settings/settings_file.h"

#include "core/errors.h"
#include "core/settings/safe_write.h"
#include "core/text/codec.h"
#include "fixed_clock.h"
#include "scoped_environment.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace rabesko {
namespace {

using test::FixedClock;
using test::LocalTime;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The program folder; a NifTerm that is "$$$" or missing resolves to it.
const std::string kProgramDir = "/opt/rabesko/";
// Expected INI texts kept as fixtures, under a folder given at build time.
const std::string kFixtures = std::string(RABESKO_FIXTURES) + "/settings/";

// Stands in for the main window. It reports a fixed screen size, records what Load applies, and
// hands Save the placement in current.
class FakeFrame final : public FrameWindow
{
public:
    int screenWidth = 640;
    int screenHeight = 480;
    std::optional<WindowSettings> applied;
    WindowSettings current;

    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void ApplyWindowSettings(const WindowSettings& window) override { applied = window; }
    WindowSettings CurrentWindowSettings() const override { return current; }
};

class SettingsFileTest : public ::testing::Test
{
protected:
    std::string Path() const { return dir_ / "Rabesko.ini"; }
    // A new SettingsFile on each call shows that nothing is carried in memory between calls; all
    // state lives in the file.
    SettingsFile File() const { return SettingsFile(Path(), kProgramDir); }

    TempDir dir_;
    FakeFrame frame_;
    const FixedClock clock_{LocalTime(2024, 5, 1, 9, 5, 3)};
};

// What Load gives with no file: the defaults, with "$$$" resolved to the program folder and the
// tool defaults filled in.
Settings LoadedDefaults()
{
    Settings s = Settings::Defaults();
    s.Environment.NifTerm = kProgramDir;
    ApplyToolDefaults(s.Tools);
    return s;
}

TEST(DateTimeText, ShortDateBlankLongTime)
{
    // The hour has no leading zero, while the month, day, minutes and seconds always have two
    // digits.
    EXPECT_EQ(DateTimeText(LocalTime(2024, 5, 1, 9, 5, 3)), "2024/05/01 9:05:03");
    EXPECT_EQ(DateTimeText(LocalTime(1999, 12, 31, 23, 59, 59)), "1999/12/31 23:59:59");
}

TEST_F(SettingsFileTest, FirstRunAndFirstExit)
{
    // Load on a missing file writes LastOpen at once, so the file exists after start-up even
    // without a save.
    const SettingsLoadResult loaded = File().Load(frame_, clock_);
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_EQ(loaded.settings, LoadedDefaults());
    EXPECT_EQ(frame_.applied, WindowSettings());
    EXPECT_EQ(ReadFileBytes(Path()), "[Setting]\r\nLastOpen=2024/05/01 9:05:03\r\n");

    File().Save(loaded.settings, frame_);
    // Setting first (LastOpen from the start, the rest added at exit), then the
    // other sections in the order of the save.  The FAQ page is where the
    // program runs from; the fixture has it as the package installs it.
    std::string firstExit = ReadFileBytes(kFixtures + "first_exit.ini");
    // The fixture holds the FAQ path of an installed package; it is swapped for the one computed
    // from where the test runs.
    const std::string installedFaq = "AppFile3=xdg-open /usr/share/rabesko/faq.html\r\n";
    ASSERT_NE(firstExit.find(installedFaq), std::string::npos);
    firstExit.replace(firstExit.find(installedFaq), installedFaq.size(),
                      "AppFile3=" + FaqToolCommandLine() + "\r\n");
    EXPECT_EQ(ReadFileBytes(Path()), firstExit);

    // The next start reads back what the first exit wrote.
    FakeFrame next;
    const SettingsLoadResult again = File().Load(next, clock_);
    Settings expected = loaded.settings;
    expected.Environment.NifTerm = "/opt/rabesko"; // stored without its trailing "/"
    EXPECT_EQ(again.settings, expected);
    EXPECT_EQ(next.applied, WindowSettings());
}

TEST_F(SettingsFileTest, SaveKeepsEverythingItDoesNotKnow)
{
    // Every known key already holds what the record writes, except one with
    // blanks around its value; the rest (comments, unknown keys and sections,
    // other line ends, blank lines) must come back byte for byte.
    const std::string before = ReadFileBytes(kFixtures + "with_unknown_keys.ini");
    WriteFileBytes(Path(), before);
    const Settings s = ReadSettings(IniFile(before), kProgramDir);
    frame_.current = ReadWindowSettings(IniFile(before), 640, 480);
    File().Save(s, frame_);

    std::string expected = before;
    const std::string spaced = "Quotation =  >  \r\n";
    ASSERT_NE(expected.find(spaced), std::string::npos);
    // The key keeps the blank before "=", but the value loses its blanks, because the value read
    // was ">".
    expected.replace(expected.find(spaced), spaced.size(), "Quotation =>\r\n");
    EXPECT_EQ(ReadFileBytes(Path()), expected);
}

// A writer killed between creating its temporary file and renaming it leaves
// the file behind; the next write removes it, and nothing else.
TEST_F(SettingsFileTest, TemporaryFilesAKilledWriterLeftAreRemoved)
{
    // Only names made of ".rabesko-settings." and exactly six more characters are left-over
    // temporaries. A shorter suffix, another prefix or a missing leading dot is kept.
    const std::vector<std::string> stale = {".rabesko-settings.a1B2c3", ".rabesko-settings.XXXXXX"};
    const std::vector<std::string> kept = {".rabesko.a1B2c3", ".rabesko-settings.a1B2c", "other",
                                           "rabesko-settings.a1B2c3"};
    for (const std::string& name : stale)
        WriteFileBytes(dir_ / name, "[Setting]\r\n");
    for (const std::string& name : kept)
        WriteFileBytes(dir_ / name, "keep");
    // Any write does the clean-up, WriteLastOpen included.
    File().WriteLastOpen("/a.stx");
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir_ / name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFileBytes(dir_ / name), "keep") << name;
    EXPECT_EQ(File().ReadLastOpen(), "/a.stx");
}

TEST_F(SettingsFileTest, AHandOffBetweenLoadAndSaveSurvives)
{
    const SettingsLoadResult loaded = File().Load(frame_, clock_);
    // A name longer than 300 bytes, with a blank inside, checks that the hand-off value is neither
    // cut nor split.
    const std::string name = "/home/user/UPLOAD/" + std::string(300, 'x') + " 99123101.stx";
    SettingsFile(Path(), kProgramDir).WriteLastOpen(name); // the second start
    EXPECT_EQ(File().ReadLastOpen(), name);
    // Save runs after the second start wrote LastOpen. The name must still be there, so Save keeps
    // what is on disk for the keys it does not hold.
    File().Save(loaded.settings, frame_);
    EXPECT_EQ(File().ReadLastOpen(), name);
    EXPECT_EQ(IniFile(ReadFileBytes(Path())).Get("Environment", "Width"), "72");
}

TEST_F(SettingsFileTest, HandOffNamesComeBackExactly)
{
    EXPECT_EQ(File().ReadLastOpen(), ""); // no file yet
    // Blanks at either end, quotes, a relative path, double-byte names whose second byte is 0x5C,
    // and the empty name must all come back byte for byte.
    for (const std::string name :
         {"", " lead and trail ", "\"quoted\"", "rel/a.stx", "/\x83\x5C/\x95\x5C.stx"}) {
        SCOPED_TRACE(name);
        File().WriteLastOpen(name);
        EXPECT_EQ(File().ReadLastOpen(), name);
    }
}

TEST_F(SettingsFileTest, AHandOffNameWithALineBreakIsRefused)
{
    File().WriteLastOpen("/a.stx");
    const std::string before = ReadFileBytes(Path());
    // A line break would add lines of its own, here a section and a key, so the write is refused
    // and the file is left as it was.
    EXPECT_THROW(File().WriteLastOpen("/a\n[Environment]\nNifTerm=/evil"), PlatformError);
    EXPECT_EQ(ReadFileBytes(Path()), before);
}

TEST_F(SettingsFileTest, SecondInstancesAndSavesNeverLoseEachOthersKeys)
{
    const SettingsLoadResult loaded = File().Load(frame_, clock_);
    constexpr int kRounds = 40;
    // The child writes LastOpen while the parent saves the whole record. Each side changes only
    // its own keys, and the final file must hold both last values.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            // Any exception in the child becomes exit status 1, so the parent sees it through
            // waitpid.
            for (int i = 0; i < kRounds; ++i)
                SettingsFile(Path(), kProgramDir).WriteLastOpen("/msg/" + std::to_string(i));
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    Settings s = loaded.settings;
    for (int i = 0; i < kRounds; ++i) {
        s.Setting.StatusBarEnd = static_cast<std::uint16_t>(i);
        File().Save(s, frame_);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const IniFile ini(ReadFileBytes(Path()));
    EXPECT_EQ(ini.Get("Setting", "LastOpen"), "/msg/" + std::to_string(kRounds - 1));
    EXPECT_EQ(ini.Get("Setting", "StatusBarEnd"), std::to_string(kRounds - 1));
}

TEST_F(SettingsFileTest, AReadOnlyFileIsReadAndReportedOnce)
{
    // Left=5000 lies beyond the 640-wide screen and becomes 0, while Top=-50 is kept.
    const std::string text = "[Environment]\r\nWidth=60\r\n[Window]\r\nLeft=5000\r\nTop=-50\r\n";
    WriteFileBytes(Path(), text);
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    // Packed seconds count in halves, so the file time 9:04:59 packs its seconds as 29 and the
    // clock's 9:05:03 as 1.
    const std::time_t fileTime = LocalTime(2024, 5, 1, 9, 4, 59);
    const utimbuf times{fileTime, fileTime};
    ASSERT_EQ(::utime(Path().c_str(), &times), 0);

    const SettingsLoadResult loaded = File().Load(frame_, clock_);
    // Load reports the unwritable file once, through its result, and goes on with the values it
    // read.
    EXPECT_EQ(loaded.error, CannotWriteMessage(Path()));
    // The rest of start-up still happens.
    EXPECT_EQ(loaded.settings.Environment.Width, 60);
    EXPECT_EQ(loaded.settings.Tools.AppFile[0], "xcalc");
    ASSERT_TRUE(frame_.applied);
    EXPECT_EQ(frame_.applied->Left, 0);
    EXPECT_EQ(frame_.applied->Top, -50);
    // 9:05:02 - 9:04:58 in packed time: (5 * 32 + 1) - (4 * 32 + 29).
    EXPECT_EQ(loaded.fileClockOffset, 4);
    // The LastOpen write at Load left the read-only file untouched.
    EXPECT_EQ(ReadFileBytes(Path()), text);

    try {
        File().Save(loaded.settings, frame_);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), CannotWriteMessage(Path()));
    }
    EXPECT_EQ(ReadFileBytes(Path()), text);
    EXPECT_THROW(File().WriteLastOpen("/a.stx"), PlatformError);
}

TEST_F(SettingsFileTest, AFolderThatCannotBeWrittenIsReported)
{
    // With the folder missing, the LastOpen write of Load fails. The defaults are still loaded,
    // and the window settings are still applied.
    const std::string path = dir_ / "missing/Rabesko.ini";
    const SettingsFile file(path, kProgramDir);
    const SettingsLoadResult loaded = file.Load(frame_, clock_);
    EXPECT_EQ(loaded.error, CannotWriteMessage(path));
    EXPECT_EQ(loaded.settings, LoadedDefaults());
    EXPECT_TRUE(frame_.applied);
    EXPECT_THROW(file.Save(loaded.settings, frame_), PlatformError);
    EXPECT_THROW(file.WriteLastOpen("/a.stx"), PlatformError);
    // With no file, the hand-off name reads as empty.
    EXPECT_EQ(file.ReadLastOpen(), "");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNotOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // The file is write-only: it exists but cannot be read. Load reports it, and Save refuses
    // rather than replace contents it never saw.
    WriteFileBytes(Path(), "[Private]\r\nKeep=1\r\n");
    ASSERT_EQ(::chmod(Path().c_str(), 0200), 0);
    const SettingsLoadResult loaded = File().Load(frame_, clock_);
    EXPECT_EQ(loaded.error, CannotWriteMessage(Path()));
    EXPECT_THROW(File().Save(loaded.settings, frame_), PlatformError);
    // Read permission is given back only to check that the contents are untouched.
    ASSERT_EQ(::chmod(Path().c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(Path()), "[Private]\r\nKeep=1\r\n");
}

TEST_F(SettingsFileTest, ClockOffsetInPackedArithmetic)
{
    WriteFileBytes(Path(), "");
    struct Case
    {
        const char* name;
        std::time_t file;
        std::time_t now;
        int expected;
    };
    // 12:00:58 packs its seconds as 29. The file 4 seconds earlier, 12:00:54, packs as 27, a
    // difference of 2.
    const std::time_t t = LocalTime(2024, 5, 1, 12, 0, 58);
    const Case cases[] = {
        {"same time", t, t, 0},
        {"4 seconds later", t - 4, t, 2},
        // Across a minute the packed difference is no count of seconds.
        {"across a minute", t, LocalTime(2024, 5, 1, 12, 1, 2), 4},
        {"across a day", LocalTime(2024, 5, 1, 23, 59, 58), LocalTime(2024, 5, 2, 0, 0, 0),
         0x83}, // 0x10000 - (23 * 2048 + 59 * 32 + 29) = 0x4083
        {"clock behind the file", t, t - 2, 255},
        {"clock outside 1980-2099", t, LocalTime(1975, 1, 1, 0, 0, 0), 256 - 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const utimbuf times{c.file, c.file};
        ASSERT_EQ(::utime(Path().c_str(), &times), 0);
        // The offset is the low byte of the packed time, now minus file. Across a minute: 1 * 32 +
        // 1 - 29 = 4. With the clock behind: 28 - 29 wraps to 255. A clock outside the range packs
        // as 0, so the result is 0 minus the file's low byte 29.
        const std::uint32_t fileTime = PackDosDateTime(c.file);
        const std::uint32_t nowTime = PackDosDateTime(c.now);
        EXPECT_EQ(MeasureFileClockOffset(Path(), FixedClock(c.now)),
                  static_cast<std::uint8_t>(nowTime - fileTime));
        EXPECT_EQ(MeasureFileClockOffset(Path(), FixedClock(c.now)), c.expected);
    }
    // No file: the file time is -1 (all bits set).
    const std::uint32_t now = PackDosDateTime(t);
    EXPECT_EQ(MeasureFileClockOffset(dir_ / "none.ini", FixedClock(t)),
              static_cast<std::uint8_t>(now + 1));
}

TEST(PackDosDateTime, FieldsAndRange)
{
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    // The date takes the high half, (year - 1980) * 512 + month * 32 + day, with tm_mon 4 as month
    // 5. The time takes the low half, hour * 2048 + minute * 32 + seconds / 2.
    EXPECT_EQ(PackDosDateTime(t), ((44u * 512 + 5 * 32 + 1) << 16) | (9u * 2048 + 5 * 32 + 1));
    // Years outside 1980 to 2099 pack as 0.
    t.tm_year = 1979 - 1900;
    EXPECT_EQ(PackDosDateTime(t), 0u);
    t.tm_year = 2100 - 1900;
    EXPECT_EQ(PackDosDateTime(t), 0u);
    t.tm_year = 2099 - 1900;
    EXPECT_NE(PackDosDateTime(t), 0u);
}

// --- where the file is

using test::ScopedEnvironment;

// Each test gets a temporary folder, with bin/ as the program folder and home/ as HOME; HOME is
// restored when the test ends.
class SettingsLocationTest : public ::testing::Test
{
protected:
    SettingsLocationTest()
    {
        ::mkdir(Program().c_str(), 0755);
        ::mkdir(Home().c_str(), 0755);
    }
    std::string Program() const { return dir_ / "bin/"; }
    std::string Home() const { return dir_ / "home/"; }

    TempDir dir_;
    ScopedEnvironment home_{"HOME", (dir_ / "home").c_str()};
};

TEST_F(SettingsLocationTest, BesideTheProgramOnlyWhereTheUserCanWriteAFileThere)
{
    struct Case
    {
        const char* what;
        const char* xdgConfigHome; // nullptr: unset
        bool fileBeside;
        bool folderBeside;
        std::string expected; // under the temporary folder
    };
    const Case cases[] = {
        {"portable: a file beside the program", nullptr, true, false, "bin/Rabesko.ini"},
        {"installed: nothing beside the program", nullptr, false, false,
         "home/.config/rabesko/Rabesko.ini"},
        {"a folder by that name is no settings file", nullptr, false, true,
         "home/.config/rabesko/Rabesko.ini"},
        {"XDG_CONFIG_HOME", "@/config", false, false, "config/rabesko/Rabesko.ini"},
        {"XDG_CONFIG_HOME with a trailing slash", "@/config/", false, false,
         "config/rabesko/Rabesko.ini"},
        {"a relative XDG_CONFIG_HOME is ignored", "config", false, false,
         "home/.config/rabesko/Rabesko.ini"},
        {"an empty XDG_CONFIG_HOME is ignored", "", false, false,
         "home/.config/rabesko/Rabesko.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xdg = c.xdgConfigHome ? c.xdgConfigHome : "";
        // A leading "@" is replaced by the temporary folder's path, so a case can name an absolute
        // folder.
        if (xdg.starts_with('@'))
            xdg = dir_.path() + xdg.substr(1);
        ScopedEnvironment config("XDG_CONFIG_HOME", c.xdgConfigHome ? xdg.c_str() : nullptr);
        // Only a regular file beside the program makes the use portable; a folder of that name
        // does not.
        const std::string beside = Program() + "Rabesko.ini";
        if (c.fileBeside)
            WriteFileBytes(beside, "");
        if (c.folderBeside)
            ::mkdir(beside.c_str(), 0755);

        const SettingsLocation location = LocateSettingsFile(Program());
        EXPECT_EQ(location.fileName, dir_ / c.expected);
        EXPECT_EQ(location.makeFolder, !c.fileBeside);
        // "$$$": the program's folder in portable use, else the default log folder.
        EXPECT_EQ(location.programDirectory, c.fileBeside ? Program() : dir_ / "home/nifterm/");
        ::unlink(beside.c_str());
        ::rmdir(beside.c_str());
    }
}

TEST_F(SettingsLocationTest, ReadOnlyFileBesideTheProgramIsLeftForTheUsersOwn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::string beside = Program() + "Rabesko.ini";
    // The user cannot write the file beside the program, so it is passed over and the user's own
    // configuration file is chosen.
    WriteFileBytes(beside, "[Window]\r\nLeft=7\r\n");
    ASSERT_EQ(::chmod(beside.c_str(), 0444), 0);
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(LocateSettingsFile(Program()).fileName, Home() + ".config/rabesko/Rabesko.ini");
}

TEST_F(SettingsLocationTest, TheUsersFolderIsMadeAtTheFirstWriteAndCarriesTheHandOff)
{
    ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    // LocateSettingsFile does not make the folder; the first write makes it, with mode 0700.
    const SettingsFile file(LocateSettingsFile(Program()));
    const std::string folder = Home() + ".config/rabesko";
    struct stat st
    {};
    ASSERT_NE(::stat(folder.c_str(), &st), 0) << "made before it was needed";

    // A later start may be the first ever to write.
    file.WriteLastOpen("/home/user/nifterm/UPLOAD/99123101.stx");
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(file.ReadLastOpen(), "/home/user/nifterm/UPLOAD/99123101.stx");

    FakeFrame frame;
    const FixedClock clock{LocalTime(2024, 5, 1, 9, 5, 3)};
    const SettingsLoadResult loaded = file.Load(frame, clock);
    EXPECT_EQ(loaded.error, std::nullopt);
    // NifTerm falls back to the default log folder under HOME, not to the program folder, and is
    // stored without its trailing "/".
    EXPECT_EQ(loaded.settings.Environment.NifTerm, Home() + "nifterm/");
    file.Save(loaded.settings, frame);
    const IniFile saved(ReadFileBytes(folder + "/Rabesko.ini"));
    EXPECT_EQ(saved.Get("Environment", "NifTerm"), Home() + "nifterm");
    EXPECT_EQ(saved.Get("Setting", "LastOpen"), "2024/05/01 9:05:03");
    // The log folder is left until something uses it.
    EXPECT_NE(::stat((Home() + "nifterm").c_str(), &st), 0);
}

TEST_F(SettingsLocationTest, AFolderThatCannotBeMadeIsAFileThatCannotBeWritten)
{
    // A file where the configuration folder should be.
    WriteFileBytes(dir_ / "config", "");
    ScopedEnvironment config("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    const SettingsFile file(LocateSettingsFile(Program()));
    // A file sits where the folder should be made, so the folder cannot be created, and the error
    // names the settings file as one that cannot be written.
    const std::string expected = dir_ / "config/rabesko/Rabesko.ini に書き込めません";
    try {
        file.WriteLastOpen("/x.stx");
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), Sjis(expected));
    }
    FakeFrame frame;
    // Load gives the same message in its result instead of throwing.
    const SettingsLoadResult loaded = file.Load(frame, FixedClock{0});
    EXPECT_EQ(loaded.error, Sjis(expected));
}

} // namespace
} // namespace rabesko
