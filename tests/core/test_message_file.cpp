#include "core/errors.h"
#include "core/message/message_file.h"
#include "core/settings/paths.h"
#include "core/text/codec.h"

#include "message_file_fakes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace rabesko {
namespace {

using test::FakeUi;
using test::FixedClock;
using test::Fixture;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(MessageFileText, LineEndsBecomeCrLfAndEveryOtherByteIsKept)
{
    struct Case
    {
        std::string file, body;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        // A NUL is a byte like any other.
        {std::string("ab\0cd\n", 6), std::string("ab\0cd\r\n", 7)},
        {std::string("\0x", 2), std::string("\0x", 2)},
        // Second bytes that look like line ends do not exist in Shift_JIS, but
        // 0x5C and 0x7C ones must pass untouched.
        {"\x83\x5C\n\x83\x7C", "\x83\x5C\r\n\x83\x7C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeFileText(c.file), c.body) << testing::PrintToString(c.file);
}

TEST(HeaderScan, PicksTheTemplateFromTheFirstLines)
{
    struct Case
    {
        std::string body;
        TemplateKind kind;
    };
    const std::vector<Case> cases = {
        {"", TemplateKind::Plain},
        {"text\r\n", TemplateKind::Plain},
        {"re:100\r\nx", TemplateKind::Forum},
        {"From:abc\r\nx", TemplateKind::Mail},
        {"TO:abc", TemplateKind::Mail},
        {"SUB:a\r\nbody", TemplateKind::WebBoard},
        {"SUB:a\r\n", TemplateKind::WebBoard},
        {"SUB:a", TemplateKind::WebBoard},
        {"SUB:a\r\nSUB:b\r\nRE:1\r\n", TemplateKind::Forum},
        {"SUB:a\r\nFROM:h\r\n", TemplateKind::Mail},
        {"sub:a\r\nsub:b\r\nbody", TemplateKind::WebBoard},
        // Only the first lines count.
        {"body\r\nRE:1\r\n", TemplateKind::Plain},
        {"SUB:a\r\nbody\r\nRE:1\r\n", TemplateKind::WebBoard},
        // A line is one line however long: a subject line of 300 bytes still
        // leads on to the reply line below it.
        {"SUB:" + std::string(300, 'x') + "\r\nRE:1", TemplateKind::Forum},
        {" SUB:a\r\n", TemplateKind::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderScan(c.body), c.kind) << testing::PrintToString(c.body);
}

MessageDocument Forum()
{
    MessageDocument doc;
    doc.templateKind = TemplateKind::Forum;
    doc.title = Sjis("テスト");
    doc.commentTo = "123";
    doc.body = Sjis("本文\r\n");
    return doc;
}

TEST(MessageFileBytes, HeaderLinesInFileOrderThenTheBodyAsHeld)
{
    MessageDocument doc = Forum();
    EXPECT_EQ(MessageFileBytes(doc), ReadFileBytes(Fixture("forum.stx")));

    doc.templateKind = TemplateKind::Mail;
    EXPECT_EQ(MessageFileBytes(doc), Sjis("SUB:テスト\r\n本文\r\n"));
    doc.destinationId = "ABC12345";
    doc.handle = "H";
    EXPECT_EQ(MessageFileBytes(doc), Sjis("TO:ABC12345\r\nSUB:テスト\r\nFROM:H\r\n本文\r\n"));

    doc.templateKind = TemplateKind::Forum;
    doc.commentTo.clear();
    doc.body = "no final line break";
    EXPECT_EQ(MessageFileBytes(doc), Sjis("SUB:テスト\r\nno final line break"));
    doc.body.clear();
    EXPECT_EQ(MessageFileBytes(doc), Sjis("SUB:テスト\r\n"));

    // Plain writes no header lines, even from fields that still hold text.
    doc.templateKind = TemplateKind::Plain;
    EXPECT_EQ(MessageFileBytes(doc), "");
    doc.body = "SUB:x\r\n";
    EXPECT_EQ(MessageFileBytes(doc), "SUB:x\r\n");

    // A value longer than 255 bytes is written whole.
    doc.templateKind = TemplateKind::WebBoard;
    doc.title = std::string(400, 't');
    doc.body = "b";
    EXPECT_EQ(MessageFileBytes(doc), "SUB:" + std::string(400, 't') + "\r\nb");
}

TEST(ReservationAge, PackedArithmetic)
{
    // Within one minute the age in seconds; the offset is subtracted first.
    const std::uint32_t t = (19u << 25) | (12u << 21) | (31u << 16) | (10u << 11) | (5u << 5) | 10u;
    EXPECT_EQ(ReservationAge(t + 2, t, 0), 4);
    EXPECT_EQ(ReservationAge(t + 2, t, 1), 2);
    EXPECT_EQ(ReservationAge(t, t + 1, 0), -2);
    // A minute boundary adds 4: 0:59 to 1:01 is 2 s but counts as 6.
    const std::uint32_t a = (10u << 11) | (5u << 5) | 29u;
    const std::uint32_t b = (10u << 11) | (6u << 5) | 0u;
    EXPECT_EQ(ReservationAge(b, a, 0), 6);
    // Dates decades apart do not wrap: a file of 1990 or of before 1980
    // (packed as 0) is old, a file that cannot be found lies far ahead.
    const std::uint32_t y1990 = (10u << 25) | (1u << 21) | (1u << 16);
    EXPECT_EQ(ReservationAge(t, y1990, 0), 2 * (std::int64_t{t} - y1990));
    EXPECT_EQ(ReservationAge(t, 0, 0), 2 * std::int64_t{t});
    const std::uint32_t y2026 = (46u << 25) | (12u << 21) | (13u << 16);
    EXPECT_GT(ReservationAge(y2026, y1990, 0), std::int64_t{1} << 31);
    EXPECT_LT(ReservationAge(t, 0xFFFFFFFFu, 0), -(std::int64_t{1} << 31));

    struct Case
    {
        std::int8_t delay;
        std::int64_t age;
        bool pending;
    };
    const std::vector<Case> cases = {
        {15, 14, true},
        {15, 15, false},
        {15, 0, true},
        // A few seconds ahead is a clock difference; further ahead is no
        // reservation made just now.
        {15, -kReservationClockSlack, true},
        {15, -kReservationClockSlack - 1, false},
        {15, ReservationAge(t, 0xFFFFFFFFu, 0), false},
        {15, ReservationAge(t, y1990, 0), false},
        {15, ReservationAge(t, 0, 0), false},
        {-56, 0, false},
        {-56, -57, false},
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPendingReservation(c.delay, c.age), c.pending) << int(c.delay) << " " << c.age;
}

struct Environment
{
    TempDir dir;
    Settings settings;
    FixedClock clock;
    OpenFileRegistry registry;
    FakeUi ui;
    MessageFileContext context{settings, clock, 0, registry};

    // Copies a fixture into the scratch folder, written `age` seconds before
    // the clock's time.
    std::string Place(std::string_view fixture, std::string_view name, int age = 600)
    {
        const std::string path = dir / name;
        WriteFileBytes(path, ReadFileBytes(Fixture(fixture)));
        clock.now = test::LocalTime(2024, 5, 1, 12, 30, 10 + std::min(age, 40));
        test::SetModificationTime(path, clock.now - age);
        return path;
    }
};

// The title of long_title.stx: 400 bytes, more than a 255-byte line.
std::string LongTitle()
{
    std::string title;
    for (int i = 0; i < 200; ++i)
        title += Sjis("長");
    return title;
}

TEST(LoadMessageFile, FixturesOpenAsTheirTemplates)
{
    struct Case
    {
        std::string fixture;
        TemplateKind kind;
        std::string title, commentTo, destinationId, handle, body, caption;
    };
    const std::vector<Case> cases = {
        {"forum.stx", TemplateKind::Forum, Sjis("テスト"), "123", "", "", Sjis("本文\r\n"),
         Sjis("テスト")},
        {"title_only.txt", TemplateKind::WebBoard, Sjis("テスト"), "", "", "", Sjis("本文\r\n"),
         Sjis("テスト")},
        // Lone LF and CR become CR LF; the NUL and what follows it are kept.
        {"lf_endings.txt", TemplateKind::Forum, "abc", "100", "", "",
         Sjis("一行目\r\n二行目\r\n三行目\r\n") + '\0' + Sjis("捨てる"), "abc"},
        {"from_first.txt", TemplateKind::Mail, Sjis("件名"), "", "ABC12345", "abc",
         Sjis("本文です"), Sjis("件名")},
        {"memo.txt", TemplateKind::Plain, "", "", "", "", Sjis("メモ\r\nSUB:本文の中\r\n"),
         "Memo.txt"},
        {"long_title.stx", TemplateKind::WebBoard, LongTitle(), "", "", "", Sjis("本文"),
         LongTitle()},
        {"sjis_bytes.txt", TemplateKind::Mail, "\x83\x5C\x95\x5C\x94\x5C", "", "", "\x83\x7C",
         "\x83\x5C\r\n", "\x83\x5C\x95\x5C\x94\x5C"},
    };
    for (const Case& c : cases) {
        Environment env;
        const std::string path = env.Place(c.fixture, c.fixture);
        MessageDocument doc;
        LoadResult result = LoadMessageFile(doc, path, env.context, env.ui);
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(doc.templateKind, c.kind);
        EXPECT_EQ(doc.title, c.title);
        EXPECT_EQ(doc.commentTo, c.commentTo);
        EXPECT_EQ(doc.destinationId, c.destinationId);
        EXPECT_EQ(doc.handle, c.handle);
        EXPECT_EQ(doc.body, c.body);
        EXPECT_EQ(result.caption, c.caption);
        EXPECT_EQ(doc.fileName, path);
        EXPECT_FALSE(IsModified(doc));
        EXPECT_FALSE(doc.pendingReservation);
        EXPECT_EQ(env.registry.FileNames(), std::vector<std::string>{path});
        EXPECT_EQ(env.ui.statuses.front(), Sjis("読込中:") + path);
        EXPECT_EQ(env.ui.statuses.back(), path);
        EXPECT_EQ(env.ui.busy, 0);
    }
}

TEST(LoadMessageFile, SavedBackByteForByte)
{
    // What loads is written back as NifTerm wrote it, whole values and NUL
    // bytes included; lone LF line ends come back as CR LF.
    struct Case
    {
        std::string fixture, expected;
    };
    const std::vector<Case> cases = {
        {"forum.stx", ReadFileBytes(Fixture("forum.stx"))},
        {"long_title.stx", ReadFileBytes(Fixture("long_title.stx"))},
        {"sjis_bytes.txt", ReadFileBytes(Fixture("sjis_bytes.txt"))},
        {"memo.txt", ReadFileBytes(Fixture("memo.txt"))},
        {"lf_endings.txt",
         Sjis("SUB:abc\r\nRE:100\r\n一行目\r\n二行目\r\n三行目\r\n") + '\0' + Sjis("捨てる")},
    };
    for (const Case& c : cases) {
        Environment env;
        MessageDocument doc;
        LoadMessageFile(doc, env.Place(c.fixture, "in.txt"), env.context, env.ui);
        const std::string out = env.dir / "out.txt";
        ASSERT_EQ(SaveMessageFileAs(doc, out, env.context, env.ui), SaveResult::Saved);
        EXPECT_EQ(ReadFileBytes(out), c.expected) << c.fixture;
    }
}

TEST(LoadMessageFile, PendingReservationByAge)
{
    struct Case
    {
        int age;
        std::int8_t delay;
        bool pending;
    };
    const std::vector<Case> cases = {
        {4, 15, true},   {14, 15, true}, {16, 15, false},
        {20, 15, false}, {4, 0, false},  {4, -56, false},
    };
    for (const Case& c : cases) {
        Environment env;
        env.settings.Setting.ReserveDelay = c.delay;
        const std::string path = env.Place("memo.txt", "memo.txt", c.age);
        MessageDocument doc;
        LoadResult result = LoadMessageFile(doc, path, env.context, env.ui);
        EXPECT_EQ(result.reservationAge, c.age) << c.age;
        EXPECT_EQ(doc.pendingReservation, c.pending) << c.age << " " << int(c.delay);
    }
}

// Old files, archives' epoch dates and files from the future open as ordinary
// messages, and closing one never counts as cancelling a reservation.
TEST(LoadMessageFile, OldAndFutureFilesAreNeverPending)
{
    const std::vector<std::time_t> dates = {
        test::LocalTime(1990, 6, 15, 12, 0, 0), 0, test::LocalTime(1979, 12, 31, 23, 59, 58),
        test::LocalTime(2024, 5, 2, 12, 30, 10), // a day ahead
    };
    for (const std::time_t date : dates) {
        Environment env;
        env.settings.Setting.DelayTest = true;
        const std::string path = env.Place("memo.txt", "memo.txt");
        test::SetModificationTime(path, date);
        MessageDocument doc;
        const LoadResult result = LoadMessageFile(doc, path, env.context, env.ui);
        EXPECT_FALSE(doc.pendingReservation) << date;
        EXPECT_EQ(result.caption, "Memo.txt [" + std::to_string(result.reservationAge) + "]");
        if (date < env.clock.now) {
            EXPECT_GT(result.reservationAge, 15) << date;
        }
    }
}

TEST(LoadMessageFile, FileClockOffsetCorrectsTheAge)
{
    Environment env;
    env.context.fileClockOffset = 2; // file times run 4 s ahead of the clock
    const std::string path = env.Place("memo.txt", "memo.txt", 20);
    MessageDocument doc;
    EXPECT_EQ(LoadMessageFile(doc, path, env.context, env.ui).reservationAge, 16);
}

TEST(LoadMessageFile, DelayTestShowsTheAgeOnPlainFilesOnly)
{
    Environment env;
    env.settings.Setting.DelayTest = true;
    MessageDocument plain;
    EXPECT_EQ(
        LoadMessageFile(plain, env.Place("memo.txt", "memo.txt", 4), env.context, env.ui).caption,
        "Memo.txt [4]");
    EXPECT_TRUE(plain.pendingReservation);
    MessageDocument forum;
    EXPECT_EQ(
        LoadMessageFile(forum, env.Place("forum.stx", "f.stx", 4), env.context, env.ui).caption,
        Sjis("テスト"));
}

TEST(LoadMessageFile, RelativePathsAreMadeAbsoluteAndKeepTheirCase)
{
    Environment env;
    const std::string path = env.Place("memo.txt", "MiXed.TXT");
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(env.dir.path());
    MessageDocument doc;
    LoadResult result = LoadMessageFile(doc, "MiXed.TXT", env.context, env.ui);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(doc.fileName, path);
    EXPECT_EQ(result.caption, "Mixed.txt");
}

// The bytes of a file that holds a NUL come back whole when it is saved
// unchanged; the NUL neither cuts the body nor the header scan.
TEST(LoadMessageFile, NulIsKeptAndSavedBack)
{
    Environment env;
    const std::string bytes("SUB:a\r\nRE:1\r\nbo\0dy\r\nmore text\r\n", 31);
    const std::string path = env.dir / "nul.stx";
    WriteFileBytes(path, bytes);
    MessageDocument doc;
    LoadMessageFile(doc, path, env.context, env.ui);
    EXPECT_EQ(doc.templateKind, TemplateKind::Forum);
    EXPECT_EQ(doc.body, std::string("bo\0dy\r\nmore text\r\n", 18));
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

// Opening a FIFO would wait for a writer, reading a device might never end:
// neither is a message file, and both fail at once with the read error.
TEST(LoadMessageFile, FifoAndDeviceFailWithTheReadError)
{
    Environment env;
    const std::string fifo = env.dir / "fifo.stx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = env.dir / "zero.stx";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& path : {fifo, zero}) {
        try {
            FileSizeCheck(path, env.ui);
            ADD_FAILURE() << path << ": no error from the size check";
        } catch (const PlatformError& e) {
            EXPECT_EQ(std::string(e.what()), path + Sjis(" を読み込めません"));
        }
        MessageDocument doc;
        EXPECT_THROW(LoadMessageFile(doc, path, env.context, env.ui), PlatformError) << path;
        EXPECT_TRUE(doc.fileName.empty());
    }
    EXPECT_TRUE(env.registry.FileNames().empty());
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST(LoadMessageFile, MissingFileThrowsAndLeavesTheDocument)
{
    Environment env;
    MessageDocument doc;
    doc.untitledNumber = 3;
    EXPECT_THROW(LoadMessageFile(doc, env.dir / "gone.txt", env.context, env.ui), PlatformError);
    EXPECT_TRUE(doc.fileName.empty());
    EXPECT_TRUE(env.registry.FileNames().empty());
    EXPECT_EQ(env.ui.busy, 0);
}

TEST(FileSizeCheck, Refuses32KAndAbove)
{
    TempDir dir;
    FakeUi ui;
    WriteFileBytes(dir / "ok.txt", std::string(32767, 'a'));
    WriteFileBytes(dir / "big.txt", std::string(32768, 'a'));
    EXPECT_TRUE(FileSizeCheck(dir / "ok.txt", ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(FileSizeCheck(dir / "big.txt", ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, Sjis("Rabesko - 開く"));
    EXPECT_EQ(ui.messages[0].text, (dir / "big.txt") + Sjis(" は32Kを超えています。"));
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_THROW(FileSizeCheck(dir / "none.txt", ui), PlatformError);
}

TEST(AlreadyOpenCheck, RefusesOpenFilesUnderAnyName)
{
    TempDir dir;
    FakeUi ui;
    OpenFileRegistry registry;
    WriteFileBytes(dir / "Memo.TXT", "x");
    std::filesystem::create_symlink(dir / "Memo.TXT", dir / "link.txt");
    registry.Add(dir / "Memo.TXT");

    EXPECT_TRUE(AlreadyOpenCheck(registry, dir / "memo.txt", false, ui)); // another file
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(AlreadyOpenCheck(registry, dir / "link.txt", true, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(AlreadyOpenCheck(registry, dir.path() + "/./Memo.TXT", false, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, Sjis("Rabesko - 開く"));
    EXPECT_EQ(ui.messages[0].text, dir.path() + "/./Memo.TXT" + Sjis(" は既に開いています。"));

    registry.Remove(dir / "Memo.TXT");
    EXPECT_TRUE(AlreadyOpenCheck(registry, dir / "link.txt", false, ui));
}

TEST(SaveAsTargetCheck, RefusesAFileAnotherWindowHolds)
{
    TempDir dir;
    FakeUi ui;
    OpenFileRegistry registry;
    WriteFileBytes(dir / "other.txt", "x");
    WriteFileBytes(dir / "own.txt", "y");
    std::filesystem::create_symlink(dir / "other.txt", dir / "link.txt");
    registry.Add(dir / "other.txt");
    registry.Add(dir / "own.txt");

    struct Case
    {
        std::string target;
        std::string own;
        bool allowed;
    };
    const Case cases[] = {
        {dir / "new.txt", dir / "own.txt", true},    // nobody holds it
        {dir / "own.txt", dir / "own.txt", true},    // saving over its own file
        {dir / "other.txt", dir / "own.txt", false}, // another window's file
        {dir / "link.txt", "", false},               // the same file under another name
        {dir / "other.txt", "", false},              // an untitled document
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        EXPECT_EQ(SaveAsTargetCheck(registry, c.target, c.own, ui), c.allowed) << c.target;
        ASSERT_EQ(ui.messages.size(), c.allowed ? 0u : 1u) << c.target;
        if (!c.allowed) {
            EXPECT_EQ(ui.messages[0].caption, Sjis("Rabesko - 名前を付けて保存"));
            EXPECT_EQ(ui.messages[0].text, c.target + Sjis(" は既に開いています。"));
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
        }
    }
}

TEST(OpenFileRegistry, RemovesTheFirstEntryOfExactlyThatName)
{
    OpenFileRegistry registry;
    registry.Add("/a/x.txt");
    registry.Add("/a/y.txt");
    registry.Add("/a/x.txt");
    registry.Remove("/a/X.TXT");
    EXPECT_EQ(registry.FileNames().size(), 3u);
    registry.Remove("/a/x.txt");
    EXPECT_EQ(registry.FileNames(), (std::vector<std::string>{"/a/y.txt", "/a/x.txt"}));
    EXPECT_TRUE(registry.Contains("/a/x.txt"));
}

TEST(SaveMessageFile, WritesAndEndsThePendingState)
{
    Environment env;
    MessageDocument doc;
    LoadMessageFile(doc, env.Place("forum.stx", "99123101.stx", 4), env.context, env.ui);
    ASSERT_TRUE(doc.pendingReservation);
    doc.body = Sjis("新しい本文");
    doc.modified.body = true;
    env.settings.Environment.AutoDeactive = true;
    env.ui.onSwitchToNifTerm = [&] {
        // NifTerm comes to the front before the file is written.
        EXPECT_EQ(ReadFileBytes(doc.fileName), ReadFileBytes(Fixture("forum.stx")));
    };
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(env.ui.events, (std::vector<std::string>{"check", "nifterm"}));
    EXPECT_EQ(ReadFileBytes(doc.fileName), Sjis("SUB:テスト\r\nRE:123\r\n新しい本文"));
    EXPECT_FALSE(IsModified(doc));
    EXPECT_FALSE(doc.pendingReservation);
    EXPECT_EQ(env.ui.statuses.end()[-2], Sjis("保存中:") + doc.fileName);
    EXPECT_EQ(env.ui.statuses.back(), doc.fileName);
    EXPECT_EQ(env.ui.busy, 0);

    // Not pending any more: no switch to NifTerm.
    env.ui.events.clear();
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(env.ui.events, std::vector<std::string>{"check"});
}

TEST(SaveMessageFile, EmptyPlainDocumentWritesAnEmptyFile)
{
    Environment env;
    MessageDocument doc;
    doc.fileName = env.dir / "empty.txt";
    WriteFileBytes(doc.fileName, "old");
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(doc.fileName), "");
}

TEST(SaveMessageFile, StoppedByTheCheckWritesNothing)
{
    Environment env;
    MessageDocument doc = Forum();
    doc.fileName = env.dir / "a.stx";
    doc.pendingReservation = true;
    doc.modified.title = true;
    WriteFileBytes(doc.fileName, "old");
    env.settings.Environment.BackUp = true;
    env.ui.checkAnswer = false;
    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Stopped);
    EXPECT_EQ(ReadFileBytes(doc.fileName), "old");
    EXPECT_FALSE(std::filesystem::exists(env.dir / "abak"));
    EXPECT_TRUE(IsModified(doc));
    EXPECT_TRUE(doc.pendingReservation);

    // Without AutoCheck the check is not asked.
    env.settings.Environment.AutoCheck = false;
    env.ui.events.clear();
    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_TRUE(env.ui.events.empty());
}

TEST(SaveMessageFile, NoNameOrReadOnlyTurnsIntoSaveAs)
{
    Environment env;
    MessageDocument doc = Forum();
    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::NeedsSaveAs);
    EXPECT_TRUE(env.ui.messages.empty());
    EXPECT_TRUE(env.ui.events.empty());

    doc.fileName = env.dir / "Locked.STX";
    WriteFileBytes(doc.fileName, "old");
    ::chmod(doc.fileName.c_str(), 0444);
    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::NeedsSaveAs);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - 上書き保存"));
    EXPECT_EQ(env.ui.messages[0].text, doc.fileName + Sjis("　は上書き禁止です。"));
    EXPECT_EQ(ReadFileBytes(doc.fileName), "old");
    EXPECT_TRUE(env.ui.events.empty());

    FakeUi quiet;
    EXPECT_FALSE(ReadOnlyCheck(env.dir / "missing.stx", quiet));
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(SaveMessageFile, FailedWriteKeepsTheDocumentModifiedAndPending)
{
    Environment env;
    env.settings.Environment.BackUp = true;
    MessageDocument doc = Forum();
    // A folder where the file should be: nothing can be written over it.
    doc.fileName = env.dir / "taken.stx";
    std::filesystem::create_directory(doc.fileName);
    doc.pendingReservation = true;
    doc.modified.body = true;
    try {
        SaveMessageFile(doc, env.context, env.ui);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), doc.fileName + Sjis(" に書き込めません"));
    }
    EXPECT_TRUE(IsModified(doc));
    EXPECT_TRUE(doc.pendingReservation);
    EXPECT_EQ(env.ui.busy, 0);
    // The operation is over: the status shows the file name alone.
    EXPECT_EQ(env.ui.statuses.back(), doc.fileName);
}

// A line break in a header field would break the header in the file: the
// save stops with the check's message even with the check turned off.
TEST(SaveMessageFile, HeaderLineBreakStopsTheSaveWhateverTheSettings)
{
    for (const bool autoCheck : {false, true}) {
        Environment env;
        env.settings.Environment.AutoCheck = autoCheck;
        env.settings.Environment.BackUp = true;
        MessageDocument doc = Forum();
        doc.fileName = env.dir / "a.stx";
        WriteFileBytes(doc.fileName, "old");
        doc.title = Sjis("タイトル") + "a\nb";
        doc.modified.title = true;
        if (autoCheck) {
            // The full check reports it the same way (its own tests).
            env.ui.checkAnswer = false;
        }
        EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Stopped);
        EXPECT_EQ(ReadFileBytes(doc.fileName), "old");
        EXPECT_FALSE(std::filesystem::exists(env.dir / "abak"));
        EXPECT_TRUE(IsModified(doc));
        if (!autoCheck) {
            ASSERT_EQ(env.ui.messages.size(), 1u);
            EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - チェック"));
            EXPECT_EQ(env.ui.messages[0].text,
                      Sjis("タイトルに改行コードが含まれています。\n保存処理を中断します。"));
            EXPECT_EQ(env.ui.messages[0].buttons, MessageButtons::Ok);
        }
    }
}

// A file Rabesko writes without a word is one it opens again: more bytes than
// that are written only after the user said Yes to the question, whose
// default answer keeps the text in the window and writes nothing.
TEST(SaveMessageFile, BeyondTheSizeLimitAsksFirst)
{
    Environment env;
    env.settings.Environment.BackUp = true;
    // 32767 bytes with LF line ends open, and grow with CR LF.
    std::string lines;
    while (lines.size() + 10 <= 32767)
        lines += "123456789\n";
    lines += std::string(32767 - lines.size(), 'x');
    const std::string path = env.dir / "big.txt";
    WriteFileBytes(path, lines);
    ASSERT_TRUE(FileSizeCheck(path, env.ui));
    MessageDocument doc;
    LoadMessageFile(doc, path, env.context, env.ui);
    const std::size_t written = doc.body.size();
    ASSERT_GT(written, 32767u);

    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Stopped);
    EXPECT_EQ(ReadFileBytes(path), lines);
    EXPECT_FALSE(std::filesystem::exists(env.dir / "bigbak"));
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - 上書き保存"));
    EXPECT_EQ(env.ui.messages[0].text,
              path + Sjis(" は" + std::to_string(written) +
                          "ﾊﾞｲﾄになり、32767ﾊﾞｲﾄ(32K)を超えるため、保存すると次からは開けません。\n"
                          "保存しますか？"));
    EXPECT_EQ(env.ui.messages[0].buttons, MessageButtons::YesNoDefaultNo);

    env.ui.overLimitAnswer = true;
    EXPECT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(path).size(), written);
    EXPECT_EQ(ReadFileBytes(env.dir / "bigbak"), lines);

    // Save As asks under its own caption; 32767 bytes go without a question.
    env.ui.messages.clear();
    env.ui.overLimitAnswer = false;
    EXPECT_EQ(SaveMessageFileAs(doc, env.dir / "other.txt", env.context, env.ui),
              SaveResult::Stopped);
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - 名前を付けて保存"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "other.txt"));
    doc.body.resize(32767);
    EXPECT_EQ(SaveMessageFileAs(doc, env.dir / "other.txt", env.context, env.ui),
              SaveResult::Saved);
    EXPECT_EQ(env.ui.messages.size(), 1u);
    EXPECT_TRUE(FileSizeCheck(env.dir / "other.txt", env.ui));
}

// A name of 248 to 255 bytes leaves no room for a temporary name built from
// it.  With the backup a hard link, writing in place would have rewritten
// the backup too.
TEST(SaveMessageFile, LongNamesKeepTheBackupOld)
{
    Environment env;
    env.settings.Environment.BackUp = true;
    std::string name;
    while (name.size() < 249)
        name += "\xE9\x95\xB7"; // 長 in UTF-8
    name += ".stx";             // 253 bytes
    MessageDocument doc = Forum();
    doc.fileName = env.dir / name;
    WriteFileBytes(doc.fileName, "old");
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(doc.fileName), MessageFileBytes(doc));
    EXPECT_EQ(ReadFileBytes(BackupName(doc.fileName)), "old");
}

TEST(MakeBackup, KeepsTheOldestVersion)
{
    Environment env;
    env.settings.Environment.BackUp = true;
    MessageDocument doc = Forum();
    doc.fileName = env.dir / "99123101.stx";
    const std::string backup = env.dir / "99123101bak";

    // A file that does not exist yet gets no backup.
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_FALSE(std::filesystem::exists(backup));
    const std::string first = ReadFileBytes(doc.fileName);

    doc.body = "second";
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(backup), first);

    // The backup name is taken: the backup stays, the file is overwritten.
    doc.body = "third";
    ASSERT_EQ(SaveMessageFile(doc, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(backup), first);
    EXPECT_EQ(ReadFileBytes(doc.fileName), Sjis("SUB:テスト\r\nRE:123\r\nthird"));
}

TEST(MakeBackup, ThroughASymlinkKeepsTheOldContents)
{
    TempDir dir;
    WriteFileBytes(dir / "real.stx", "old");
    std::filesystem::create_symlink(dir / "real.stx", dir / "link.stx");
    MakeBackup(dir / "link.stx");
    WriteFileBytes(dir / "real.stx.new", "new");
    std::filesystem::rename(dir / "real.stx.new", dir / "real.stx");
    EXPECT_EQ(ReadFileBytes(dir / "linkbak"), "old");
}

TEST(BackupName, ExtensionReplacedByBak)
{
    struct Case
    {
        std::string path, backup;
    };
    const std::vector<Case> cases = {
        {"/up/99123101.stx", "/up/99123101bak"},
        {"/up/99123101.STX", "/up/99123101bak"},
        {"/up/memo", "/up/memobak"},
        {"/up/a.b.txt", "/up/a.bbak"},
        {"/up.d/memo", "/up.d/memobak"},
        {"/up/\x83\x5C.txt", "/up/\x83\x5C"
                             "bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupName(c.path), c.backup);
}

TEST(SaveMessageFileAs, TakesTheNewNameAndItsRegistryEntry)
{
    Environment env;
    MessageDocument doc;
    LoadMessageFile(doc, env.Place("memo.txt", "old.txt"), env.context, env.ui);
    const std::string target = env.dir / "New.TXT";
    env.ui.checkAnswer = false;
    // Stopped by the check: the name and the registry still follow.
    EXPECT_EQ(SaveMessageFileAs(doc, target, env.context, env.ui), SaveResult::Stopped);
    EXPECT_EQ(doc.fileName, target);
    EXPECT_EQ(env.registry.FileNames(), std::vector<std::string>{target});
    EXPECT_FALSE(std::filesystem::exists(target));

    env.ui.checkAnswer = true;
    const std::string other = env.dir / "other.txt";
    EXPECT_EQ(SaveMessageFileAs(doc, other, env.context, env.ui), SaveResult::Saved);
    EXPECT_EQ(env.registry.FileNames(), std::vector<std::string>{other});
    EXPECT_EQ(ReadFileBytes(other), ReadFileBytes(Fixture("memo.txt")));

    // A failed save still registers the new name.
    const std::string folder = env.dir / "folder.txt";
    std::filesystem::create_directory(folder);
    EXPECT_THROW(SaveMessageFileAs(doc, folder, env.context, env.ui), PlatformError);
    EXPECT_EQ(env.registry.FileNames(), std::vector<std::string>{folder});
}

TEST(SaveMessageFileAs, CaptionFollowsTheNewNameOnlyForUntitledOrPlain)
{
    MessageDocument doc;
    doc.fileName = "/up/new.txt";
    doc.templateKind = TemplateKind::Forum;
    EXPECT_EQ(CaptionAfterSaveAs(Sjis("無題 3"), doc), "New.txt");
    EXPECT_EQ(CaptionAfterSaveAs("Title", doc), "Title");
    EXPECT_EQ(CaptionAfterSaveAs("Old.txt", doc), "Old.txt");
    doc.templateKind = TemplateKind::Plain;
    EXPECT_EQ(CaptionAfterSaveAs("Old.txt", doc), "New.txt");
}

} // namespace
} // namespace rabesko
