/*
 * Exercises crash recovery: the byte encoding of a RecoveryCopy, the RecoveryStore that keeps a
 * copy file per document and a lock file per instance in a private state folder, the question
 * shown for copies a dead instance left, the RecoveryWriter that carries out store calls in order,
 * and the CopySchedule that decides when to copy. A killed instance is simulated by a forked child
 * that writes copies and exits without cleanup, so its lock file stays but no live process holds
 * it. TempDir gives each store test its own folder.
 */
#include "core/recovery/copy_schedule.h"
#include "core/recovery/recovery_copy.h"
#include "core/recovery/recovery_offer.h"
#include "core/recovery/recovery_store.h"
#include "core/recovery/recovery_writer.h"
#include "core/settings/state_folder.h"
#include "core/text/codec.h"

#include "fixed_clock.h"
#include "scoped_environment.h"
#include "status_recorder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rabesko {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Everything a window can hold that a plain Shift_JIS text cannot: a
// character beyond the BMP, lone surrogates, a character Shift_JIS lacks,
// the codec's private code points for stray bytes, line breaks, NUL.
RecoveryCopy TrickyCopy(const std::string& fileName)
{
    // Fields other than these stay at their defaults; copiedAt and fileStamp are set by the store
    // when it writes, or by a test.
    RecoveryCopy c;
    c.fileName = fileName;
    c.templateKind = TemplateKind::Mail;
    c.pendingReservation = true;
    c.field(HeaderField::Title) = u"題名\U0001F600\u00e9";
    c.field(HeaderField::DestinationId) = u"ABC01234";
    // Building from the array with its length minus one keeps the lone surrogates and, in kBody,
    // the embedded NUL that a constructor reading up to the first zero would stop at.
    static constexpr char16_t kHandle[] = u"\xD800h\xDC00";
    c.field(HeaderField::Handle) = std::u16string(kHandle, std::size(kHandle) - 1);
    static constexpr char16_t kBody[] = u"一行目\n\uF787@\uF7FF\t\r\n\0end\n";
    // The 16000 extra units make the encoding long, so the cut-off loop below tries many prefixes.
    c.body = std::u16string(kBody, std::size(kBody) - 1) + std::u16string(16000, u'漢');
    return c;
}

// Sorted, because directory order is unspecified and tests take front().
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t CountEnding(const std::string& folder, std::string_view suffix)
{
    std::size_t n = 0;
    for (const std::string& name : Names(folder))
        n += name.ends_with(suffix);
    return n;
}

TEST(RecoveryCopy, EveryUnitOfEveryTextComesBack)
{
    // The name carries a 0xFF byte, and the round trip must still give every byte back unchanged.
    RecoveryCopy c = TrickyCopy("/home/u/UPLOAD/\x83\x65\xff.stx");
    c.copiedAt = 1700000000;
    c.fileStamp = FileStamp{1234, 1699999999, 987654321};
    const std::string bytes = EncodeRecoveryCopy(c);
    EXPECT_EQ(DecodeRecoveryCopy(bytes), c);

    // Each template kind must also come back with every other field at its default.
    for (const TemplateKind kind : kTemplateKinds) {
        RecoveryCopy plain;
        plain.templateKind = kind;
        EXPECT_EQ(DecodeRecoveryCopy(EncodeRecoveryCopy(plain)), plain);
    }
}

TEST(RecoveryCopy, ACopyThatIsNotWholeIsRefused)
{
    const std::string bytes = EncodeRecoveryCopy(TrickyCopy("/m/1.stx"));
    // Cut points run 0, 97, 194 and so on; each prefix, the empty one included, must be rejected.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 97)
        EXPECT_FALSE(DecodeRecoveryCopy(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(DecodeRecoveryCopy(bytes.substr(0, bytes.size() - 1)));
    // One extra byte after the end is refused too, so the input must end exactly where the copy
    // does.
    EXPECT_FALSE(DecodeRecoveryCopy(bytes + "x"));
    std::string other = bytes;
    // Replaces the whole first line, up to its newline, with a header naming version 2; the
    // decoder refuses it.
    other.replace(0, other.find('\n'), "RABESKO-RECOVERY 2");
    EXPECT_FALSE(DecodeRecoveryCopy(other));
}

class RecoveryStoreTest : public ::testing::Test
{
protected:
    // Two levels below the temporary folder that do not exist yet, so the store has to create
    // them.
    std::string Folder() const { return dir_ / "state/rabesko"; }

    TempDir dir_;
};

TEST_F(RecoveryStoreTest, NothingOnDiskUntilTheFirstCopy)
{
    RecoveryStore store(Folder());
    EXPECT_TRUE(store.LeftOver().empty());
    store.NewDocument();
    // Neither the constructor, LeftOver nor NewDocument creates the folder; only a write does.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "state"));
}

TEST_F(RecoveryStoreTest, ACopyIsWrittenBesideTheMessageFileNeverIntoIt)
{
    const std::string message = dir_ / "99123101.stx";
    WriteFileBytes(message, "SUB:old\r\n");
    RecoveryStore store(Folder());
    const unsigned doc = store.NewDocument();
    const RecoveryStore::WriteResult result = store.Write(doc, TrickyCopy(message));
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.report.empty());
    EXPECT_EQ(ReadFileBytes(message), "SUB:old\r\n");

    struct stat st
    {};
    ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // copies hold the user's text
    // Private also in a folder that was there with wider permissions.
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    // With the umask cleared, file modes come only from what the store asks for, so the 0600
    // checked below shows it sets the mode itself.
    const mode_t oldMask = ::umask(0);
    ASSERT_TRUE(store.Write(doc, TrickyCopy(message)).written);
    ::umask(oldMask);
    for (const std::string& name : Names(Folder())) {
        if (name.size() > 5 && name.substr(name.size() - 5) == ".copy") {
            ASSERT_EQ(::stat((Folder() + "/" + name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
    // One lock, one copy, no temporary file left.
    EXPECT_EQ(Names(Folder()).size(), 2u);
    EXPECT_EQ(CountEnding(Folder(), ".copy"), 1u);

    // Writing again replaces the copy.
    RecoveryCopy changed = TrickyCopy(message);
    // A shorter body still leaves one copy, so the document's file is replaced, not added beside.
    changed.body = u"shorter";
    EXPECT_TRUE(store.Write(doc, changed).written);
    EXPECT_EQ(CountEnding(Folder(), ".copy"), 1u);

    store.Remove(doc);
    EXPECT_EQ(CountEnding(Folder(), ".copy"), 0u);
}

TEST_F(RecoveryStoreTest, CopiesOfARunningInstanceAreNotLeftOver)
{
    // While this store lives its lock is held, so another store in the same folder does not treat
    // its copies as abandoned, and a store never lists its own.
    RecoveryStore running(Folder());
    ASSERT_TRUE(running.Write(running.NewDocument(), TrickyCopy("")).written);
    RecoveryStore next(Folder());
    EXPECT_TRUE(next.LeftOver().empty());
    EXPECT_TRUE(running.LeftOver().empty()); // its own
}

TEST_F(RecoveryStoreTest, ANormalEndLeavesNothing)
{
    {
        RecoveryStore store(Folder());
        store.Write(store.NewDocument(), TrickyCopy(""));
        store.Write(store.NewDocument(), TrickyCopy(""));
        store.RemoveAll();
    }
    // Names would throw if the folder were gone, so the folder stays while the copies and the lock
    // file are removed by RemoveAll and the store's end.
    EXPECT_TRUE(Names(Folder()).empty());
}

// An instance killed after writing its copies: its lock file stays, but
// nobody holds it.
void KilledInstance(const std::string& folder, const std::vector<RecoveryCopy>& copies)
{
    // The child leaks its store and leaves by _exit, so no destructor runs: its copies and lock
    // file stay, and the lock is freed only because the process ends.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryStore* store = new RecoveryStore(folder); // never destroyed
        for (const RecoveryCopy& c : copies)
            if (!store->Write(store->NewDocument(), c).written)
                ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child exits with 1 when any write fails, so exit status 0 means every copy was written.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RecoveryStoreTest, CopiesOfAKilledInstanceAreOfferedWithTheFileState)
{
    const std::string unchanged = dir_ / "1.stx";
    const std::string changed = dir_ / "2.stx";
    const std::string created = dir_ / "3.stx";
    WriteFileBytes(unchanged, "one");
    WriteFileBytes(changed, "two");
    KilledInstance(Folder(), {TrickyCopy(unchanged), TrickyCopy(changed), TrickyCopy(created),
                              TrickyCopy("")});
    // After the kill, changed is rewritten and created comes into being, so both now differ from
    // what their copies recorded.
    WriteFileBytes(changed, "two, saved elsewhere");
    WriteFileBytes(created, "new");

    RecoveryStore store(Folder());
    const std::vector<LeftOverCopy> left = store.LeftOver();
    ASSERT_EQ(left.size(), 4u);
    for (const LeftOverCopy& l : left) {
        SCOPED_TRACE(l.copy.fileName);
        // copiedAt and fileStamp are set when the store writes, so they are taken from the result
        // and everything else is compared.
        RecoveryCopy expected = TrickyCopy(l.copy.fileName);
        expected.copiedAt = l.copy.copiedAt;
        expected.fileStamp = l.copy.fileStamp;
        EXPECT_EQ(l.copy, expected);
        // A stamp exists only for files on disk at copy time; fileChanged is true when the file
        // now differs from that stamp or appeared without one, and an empty file name counts as
        // unchanged.
        EXPECT_EQ(l.copy.fileStamp.has_value(),
                  l.copy.fileName == unchanged || l.copy.fileName == changed);
        EXPECT_EQ(l.fileChanged, l.copy.fileName == changed || l.copy.fileName == created);
    }
}

TEST_F(RecoveryStoreTest, RestoredCopiesBecomeThisInstancesAndDeclinedOnesGo)
{
    KilledInstance(Folder(), {TrickyCopy("/m/1.stx"), TrickyCopy("/m/2.stx")});
    // A write that was cut off by the kill.
    const std::string copyName = Names(Folder()).front();
    ASSERT_TRUE(copyName.ends_with(".copy"));
    // A dot-prefixed name with a suffix, holding only a header and a cut-off body as a
    // half-finished write would; it must not show up as a third left-over copy.
    WriteFileBytes(Folder() + "/." + copyName + ".a1B2c3", "RABESKO-RECOVERY 1\ncop");
    {
        RecoveryStore store(Folder());
        const std::vector<LeftOverCopy> left = store.LeftOver();
        ASSERT_EQ(left.size(), 2u);
        const unsigned doc = store.NewDocument();
        // Adopt makes the first copy belong to doc in this store; Discard deletes the second.
        EXPECT_TRUE(store.Adopt(left[0], doc));
        store.Discard(left[1]);
        // The gone instance's lock went with its last copy, its temporary
        // file with the listing.
        EXPECT_EQ(CountEnding(Folder(), ".lock"), 1u);
        EXPECT_EQ(CountEnding(Folder(), ".copy"), 1u);
        RecoveryStore other(Folder());
        // The adopted copy is now under this store's held lock, so a second store finds nothing to
        // offer.
        EXPECT_TRUE(other.LeftOver().empty());
        // The adopted copy is this instance's own now.
        store.Remove(doc);
        EXPECT_EQ(CountEnding(Folder(), ".copy"), 0u);
    }
    EXPECT_EQ(Names(Folder()), std::vector<std::string>());
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeWrittenIsReportedOnce)
{
    WriteFileBytes(dir_ / "state", "a file where the folder should be");
    RecoveryStore store(Folder());
    const RecoveryStore::WriteResult first = store.Write(store.NewDocument(), TrickyCopy(""));
    EXPECT_FALSE(first.written);
    EXPECT_EQ(first.report, Sjis(Folder() + " に復元用のコピーを書き込めません。\n"
                                            "編集は続けられますが、異常終了したときは保存して"
                                            "いない変更が失われます。"));
    // The failure is reported once per store; later failures stay silent but still return written
    // as false.
    const RecoveryStore::WriteResult second = store.Write(store.NewDocument(), TrickyCopy(""));
    EXPECT_FALSE(second.written);
    EXPECT_TRUE(second.report.empty());
}

using test::ScopedEnvironment;

TEST(StateFolder, FollowsTheXdgRule)
{
    const struct
    {
        const char* state;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/var/state", "/home/u", "/var/state/rabesko"},
        {"/var/state/", "/home/u", "/var/state/rabesko"},
        {nullptr, "/home/u", "/home/u/.local/state/rabesko"},
        {"", "/home/u", "/home/u/.local/state/rabesko"},
        {"relative/state", "/home/u", "/home/u/.local/state/rabesko"},
    };
    // A null state stands for an unset XDG_STATE_HOME, as the trace text shows; only an absolute
    // value is used, with one trailing slash dropped, and anything else falls back to
    // HOME/.local/state.
    for (const auto& c : cases) {
        ScopedEnvironment state("XDG_STATE_HOME", c.state);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(StateFolder(), c.folder) << (c.state ? c.state : "(unset)");
    }
}

TEST(RecoveryQuestion, ListsEachFileWithTheTimeOfItsCopy)
{
    LeftOverCopy saved;
    saved.copy.fileName = "/home/u/UPLOAD/99123101.stx";
    // Traced: 2026, 12, 13, 6, 5, 9 appears as 2026/12/13 06:05:09, with hour, minute and second
    // zero-padded.
    saved.copy.copiedAt = test::LocalTime(2026, 12, 13, 6, 5, 9);
    LeftOverCopy changed = saved;
    changed.copy.fileName = "/home/u/UPLOAD/99123102.stx";
    changed.fileChanged = true;
    LeftOverCopy untitled = saved;
    // An empty file name is shown under its own label instead of a path.
    untitled.copy.fileName.clear();
    EXPECT_EQ(RecoveryQuestionText({saved, changed, untitled}),
              Sjis("保存されずに終わったメッセージのコピーがあります。\n\n"
                   "/home/u/UPLOAD/99123101.stx　（2026/12/13 06:05:09 のコピー）\n"
                   "/home/u/UPLOAD/99123102.stx　（2026/12/13 06:05:09 のコピー）\n"
                   "　　※ファイルはコピーの後に変更されています\n"
                   "無題　（2026/12/13 06:05:09 のコピー）\n\n"
                   "復元しますか？　（「いいえ」を選ぶとコピーは削除されます。）"));
}

TEST_F(RecoveryStoreTest, OneQuestionThenRestoreAllOrRemoveAll)
{
    // Both answers use the same folder; the Yes round ends with RemoveAll, so the No round starts
    // with only the new killed instance's two copies.
    for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        KilledInstance(Folder(), {TrickyCopy("/m/1.stx"), TrickyCopy("/m/2.stx")});
        RecoveryStore store(Folder());
        test::StatusRecorder sink;
        sink.answers.push_back(answer);
        std::vector<RecoveryCopy> opened;
        // The callback opens a window for each copy and returns the document it gets;
        // OfferRecovery adopts the copy into that document and counts it.
        const std::size_t restored = OfferRecovery(store, sink, [&](const RecoveryCopy& c) {
            opened.push_back(c);
            return std::optional<unsigned>(store.NewDocument());
        });
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].caption, Sjis("Rabesko - 復元"));
        EXPECT_EQ(sink.messages[0].buttons, MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes) {
            EXPECT_EQ(restored, 2u);
            ASSERT_EQ(opened.size(), 2u);
            EXPECT_EQ(opened[0].body, TrickyCopy("").body);
            EXPECT_EQ(CountEnding(Folder(), ".copy"), 2u); // now this instance's
            store.RemoveAll();
        } else {
            // Answering No opens nothing and deletes every left-over copy.
            EXPECT_EQ(restored, 0u);
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(CountEnding(Folder(), ".copy"), 0u);
    }

    // No copies, no question.
    RecoveryStore store(Folder());
    test::StatusRecorder sink;
    // With no left-over copies no question is asked and nothing is opened.
    EXPECT_EQ(OfferRecovery(store, sink, [](const RecoveryCopy&) { return std::nullopt; }), 0u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(RecoveryStoreTest, ACopyWhoseWindowCannotOpenIsKept)
{
    KilledInstance(Folder(), {TrickyCopy("/m/1.stx")});
    RecoveryStore store(Folder());
    test::StatusRecorder sink;
    sink.answers.push_back(MessageAnswer::Yes);
    // A nullopt from the callback means no window opened: that copy is not counted and stays on
    // disk for a later offer.
    EXPECT_EQ(OfferRecovery(store, sink, [](const RecoveryCopy&) { return std::nullopt; }), 0u);
    EXPECT_EQ(store.LeftOver().size(), 1u);
}

TEST_F(RecoveryStoreTest, TheWriterDoesWhatIsAskedInOrder)
{
    RecoveryStore store(Folder());
    std::vector<std::string> reports;
    {
        RecoveryWriter writer(store, [&](const std::string& r) { reports.push_back(r); });
        const unsigned a = store.NewDocument();
        const unsigned b = store.NewDocument();
        RecoveryCopy first = TrickyCopy("");
        RecoveryCopy second = first;
        second.body = u"newest";
        // a is written twice and b written then removed; after Flush only a's newest copy may
        // remain.
        writer.Write(a, first);
        writer.Write(b, first);
        writer.Write(a, second);
        writer.Remove(b);
        writer.Flush();
        ASSERT_EQ(CountEnding(Folder(), ".copy"), 1u);
        const std::string copy = Folder() + "/" + Names(Folder()).front();
        const auto written = DecodeRecoveryCopy(ReadFileBytes(copy));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->body, u"newest");

        writer.Write(b, first);
        writer.RemoveAll();
        // The writer's end does what is still asked.
    }
    EXPECT_EQ(CountEnding(Folder(), ".copy"), 0u);
    EXPECT_TRUE(reports.empty());

    // A file named blocked makes the store's folder impossible to create; two failed writes must
    // give one report through the callback.
    WriteFileBytes(dir_ / "blocked", "");
    RecoveryStore blocked(dir_ / "blocked/rabesko");
    {
        RecoveryWriter writer(blocked, [&](const std::string& r) { reports.push_back(r); });
        writer.Write(blocked.NewDocument(), TrickyCopy(""));
        writer.Write(blocked.NewDocument(), TrickyCopy(""));
    }
    EXPECT_EQ(reports.size(), 1u);
}

TEST(CopySchedule, APauseOfTwoSecondsOrTenSecondsOfTyping)
{
    CopySchedule s;
    EXPECT_FALSE(s.Pending());
    // Changed returns the due time: two seconds after the change, but no later than ten seconds
    // after the first change since Done. Traced: 1000 gives 3000, 2500 gives 4500, 9500 gives
    // min(11500, 11000) = 11000, 10500 stays 11000; after Done, 20000 starts afresh with 22000.
    EXPECT_EQ(s.Changed(1000), 3000);
    EXPECT_EQ(s.Changed(2500), 4500); // typing on moves it
    EXPECT_EQ(s.Changed(9500), 11000);
    EXPECT_EQ(s.Changed(10500), 11000); // but never past ten seconds from the first change
    EXPECT_TRUE(s.Pending());
    s.Done();
    EXPECT_FALSE(s.Pending());
    EXPECT_EQ(s.Changed(20000), 22000);
}

} // namespace
} // namespace rabesko
