#include "core/message/reservation_list.h"
#include "core/text/codec.h"

#include "message_file_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace rabesko {
namespace {

using namespace std::string_literals;
using test::FakeUi;
using test::TempDir;
using test::WriteFileBytes;

TEST(ScanReservationList, EntriesByShapeAndScope)
{
    struct Case
    {
        std::string list;
        std::vector<std::string> next, all;
    };
    const std::vector<Case> cases = {
        {"/up/a.stx\0/up/b.stx\1"s, {"/up/a.stx"}, {"/up/a.stx", "/up/b.stx"}},
        {"/up/a.TXT\0"s, {"/up/a.TXT"}, {"/up/a.TXT"}},
        {"/up/a.Stx\x09"s, {}, {"/up/a.Stx"}},
        // A status byte of 10 or more makes it no entry.
        {"/up/a.stx\x0A/up/b.stx "s, {}, {}},
        {"/up/a.doc\0"s, {}, {}},
        // A run without "/" is no entry; the path starts at the run's first "/".
        {"a.stx\0"s, {}, {}},
        {"xx\x01junk C:/up/a.stx\0"s, {"/up/a.stx"}, {"/up/a.stx"}},
        // Bytes below 0x20 end a run.
        {"/up\x1F"
         "a.stx\0"s,
         {},
         {}},
        // Double-byte names keep their bytes; 0x5C and 0x7C second bytes are
        // part of the name.
        {"\x10/\x83\x5C\x95\x7C.stx\0"s, {"/\x83\x5C\x95\x7C.stx"}, {"/\x83\x5C\x95\x7C.stx"}},
        // An extension needs its status byte inside the buffer.
        {"/up/a.stx"s, {}, {}},
        {"/up/a.st"s, {}, {}},
        {"."s, {}, {}},
        {""s, {}, {}},
        // Duplicates are the caller's to skip.
        {"/a.stx\0/a.stx\0"s, {"/a.stx", "/a.stx"}, {"/a.stx", "/a.stx"}},
        // Dots inside the path are not extensions.
        {"/up.stx.d/a.stx\0"s, {"/up.stx.d/a.stx"}, {"/up.stx.d/a.stx"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanReservationList(c.list, ReservationScope::Next), c.next)
            << testing::PrintToString(c.list);
        EXPECT_EQ(ScanReservationList(c.list, ReservationScope::All), c.all)
            << testing::PrintToString(c.list);
    }
}

struct ListEnvironment
{
    TempDir dir;
    Settings settings;
    OpenFileRegistry registry;
    FakeUi ui;
    std::vector<std::string> opened;

    ListEnvironment() { settings.Environment.NifTerm = dir.path() + "/"; }

    std::string Message(std::string_view name, std::size_t size = 10)
    {
        const std::string path = dir / name;
        WriteFileBytes(path, std::string(size, 'x'));
        return path;
    }
    void List(std::string_view bytes) { WriteFileBytes(dir / "todolst2.dat", bytes); }
    void Open(ReservationScope scope)
    {
        OpenReservations(scope, settings, registry, ui, [&](const std::string& path) {
            EXPECT_GT(ui.busy, 0);
            opened.push_back(path);
            registry.Add(path);
        });
        EXPECT_EQ(ui.busy, 0);
    }
};

// An entry as NifTerm lists it: the path, a status byte, then other fields.
std::string Entry(const std::string& path, char status)
{
    return path + status + std::string("\x00\x01\x02\xFF", 4);
}

TEST(OpenReservations, NextOpensStatusZeroOnlyAllOpensEveryEntryInOrder)
{
    ListEnvironment env;
    const std::string a = env.Message("a.stx"), b = env.Message("b.stx");
    env.List("HEAD" + Entry(a, 0) + Entry(b, 1));
    env.Open(ReservationScope::Next);
    EXPECT_EQ(env.opened, std::vector<std::string>{a});

    ListEnvironment all;
    const std::string a2 = all.Message("a.stx"), b2 = all.Message("b.stx");
    all.List(Entry(a2, 0) + Entry(b2, 1));
    all.Open(ReservationScope::All);
    EXPECT_EQ(all.opened, (std::vector<std::string>{a2, b2}));
    EXPECT_TRUE(all.ui.messages.empty());
}

TEST(OpenReservations, RepeatsMissingAndOpenFilesAreSkippedSilently)
{
    ListEnvironment env;
    const std::string a = env.Message("a.stx"), b = env.Message("b.TXT");
    const std::string gone = env.dir / "gone.stx";
    const std::string open = env.Message("open.stx");
    env.registry.Add(open);
    // a twice in a row; a missing file between two a's does not change the
    // previous path; a again after b is looked at again and found open.
    env.List(Entry(a, 0) + Entry(a, 0) + Entry(gone, 0) + Entry(a, 0) + Entry(b, 0) + Entry(a, 0) +
             Entry(open, 0));
    env.Open(ReservationScope::All);
    EXPECT_EQ(env.opened, (std::vector<std::string>{a, b}));
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST(OpenReservations, ShiftJisListPathsNameFileSystemFiles)
{
    ListEnvironment env;
    // "表.stx": 0x95 0x5C in the list, UTF-8 on disk.
    const std::string onDisk = env.Message("\xE8\xA1\xA8.stx", 32768);
    env.List(Entry(env.dir.path() + "/\x95\x5C.stx", 0));
    env.Open(ReservationScope::Next);
    EXPECT_TRUE(env.opened.empty());
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].text, env.dir.path() + Sjis("/表.stx は32Kを超えています。"));

    std::filesystem::resize_file(onDisk, 10);
    env.ui.messages.clear();
    env.Open(ReservationScope::Next);
    EXPECT_EQ(env.opened, std::vector<std::string>{onDisk});
    EXPECT_TRUE(env.ui.messages.empty());
}

TEST(OpenReservations, TooLargeFileIsRefusedAndTheScanGoesOn)
{
    ListEnvironment env;
    const std::string big = env.Message("big.stx", 32768);
    const std::string edge = env.Message("edge.stx", 32767);
    env.List(Entry(big, 0) + Entry(edge, 0));
    env.Open(ReservationScope::Next);
    EXPECT_EQ(env.opened, std::vector<std::string>{edge});
    ASSERT_EQ(env.ui.messages.size(), 1u);
    EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - 開く"));
    EXPECT_EQ(env.ui.messages[0].text, big + Sjis(" は32Kを超えています。"));
}

// Opening a FIFO would wait for a writer; a device such as /dev/zero never
// ends.  Each is refused with its read error and the next entry still opens.
TEST(OpenReservations, FifoAndDeviceAreRefusedWithTheirReadErrorAndTheScanGoesOn)
{
    ListEnvironment env;
    const std::string fifo = env.dir / "fifo.stx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = env.dir / "zero.stx";
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string ok = env.Message("ok.stx");
    env.List(Entry(fifo, 0) + Entry(zero, 0) + Entry(ok, 0));
    env.Open(ReservationScope::Next);
    EXPECT_EQ(env.opened, std::vector<std::string>{ok});
    ASSERT_EQ(env.ui.messages.size(), 2u);
    EXPECT_EQ(env.ui.messages[0].caption, "Rabesko");
    EXPECT_EQ(env.ui.messages[0].text, fifo + Sjis(" を読み込めません"));
    EXPECT_EQ(env.ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(env.ui.messages[1].text, zero + Sjis(" を読み込めません"));
}

TEST(OpenReservations, ListsLargerThan64KAreReadWhole)
{
    ListEnvironment env;
    const std::string a = env.Message("a.stx"), b = env.Message("b.stx");
    env.List(Entry(a, 0) + std::string(70000, '\x01') + Entry(b, 0));
    env.Open(ReservationScope::Next);
    EXPECT_EQ(env.opened, (std::vector<std::string>{a, b}));
}

TEST(OpenReservations, UnreadableListsGiveTheirMessages)
{
    const std::string openFailed =
        Sjis(" のオープンに失敗しました。\n\n[ｵﾌﾟｼｮﾝ(O)-動作環境(E)]-[NifTermのﾛｸﾞﾃﾞｨﾚｸﾄﾘ(L)]"
             "の設定を確認して下さい。");
    const std::string readFailed =
        Sjis(" の読み込みに失敗しました。\n\ntodolst2.dat が壊れている可能性があります。"
             "NifTermが正しく起動できるか確認して下さい。");
    {
        ListEnvironment env;
        env.Open(ReservationScope::All);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].caption, Sjis("Rabesko - 予約を開く"));
        EXPECT_EQ(env.ui.messages[0].text, env.dir.path() + "/todolst2.dat" + openFailed);
        EXPECT_EQ(env.ui.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(env.ui.messages[0].buttons, MessageButtons::Ok);
    }
    {
        ListEnvironment env;
        env.List("");
        env.Open(ReservationScope::All);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].text, env.dir.path() + "/todolst2.dat" + readFailed);
        EXPECT_TRUE(env.opened.empty());
    }
    {
        // A folder where the list should be opens but cannot be read.
        ListEnvironment env;
        std::filesystem::create_directory(env.dir / "todolst2.dat");
        env.Open(ReservationScope::All);
        ASSERT_EQ(env.ui.messages.size(), 1u);
        EXPECT_EQ(env.ui.messages[0].text, env.dir.path() + "/todolst2.dat" + readFailed);
    }
}

TEST(OpenReservations, NoEntriesOpensAndShowsNothing)
{
    ListEnvironment env;
    env.List("nothing listed here\r\n");
    env.Open(ReservationScope::All);
    EXPECT_TRUE(env.opened.empty());
    EXPECT_TRUE(env.ui.messages.empty());
}

} // namespace
} // namespace rabesko
