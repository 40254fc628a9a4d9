/*
 * Tests the platform layer's replaceable parts: the tick counter, timers, the message wait loop,
 * file-name patterns and filter strings, file dialogs, file mapping and loading, opens that never
 * wait, and printing. Most tests construct a fake (FakeTicks, ManualTimers, ScriptedFileDialogs,
 * MessageRecorder, MapFaults, FakePrinter), and the global calls use it while it lives. The
 * time-based tests move only when the fake clock is advanced, so every expected count and time is
 * exact. Global settings changed by a test, such as the current folder or the wait-loop hook, are
 * put back before it ends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/mapped_file.h"
#include "platform/core/post.h"
#include "platform/core/ticks.h"
#include "platform/core/timer.h"
#include "platform/core/waitloop.h"
#include "platform/draw/Printer.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/paths.h"

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete for the next line. Existing content is replaced, and an empty string leaves an empty
// file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// ---- tick counter

TEST(Ticks, FakeMovesOnlyWhenTold) {
    // The start is 256 ticks below the 32-bit wrap, so advancing 0x200 wraps the counter to 0x100.
    // The unsigned subtraction on the next lines still gives 0x200.
    kvd::FakeTicks ticks(0xFFFFFF00u);
    const std::uint32_t t0 = kvd::GetTickCount();
    EXPECT_EQ(t0, 0xFFFFFF00u);
    ticks.Advance(0x200);  // wraps
    EXPECT_EQ(kvd::GetTickCount() - t0, 0x200u);
    // Under the fake, a wait moves the counter forward by its length instead of sleeping, and adds
    // that length to waited().
    kvd::WaitTicks(1000);  // returns at once under the fake
    EXPECT_EQ(kvd::GetTickCount() - t0, 0x200u + 1000u);
    EXPECT_EQ(ticks.waited(), 1000u);
}

// Only a lower bound is checked, because the scheduler may return later than asked.
TEST(Ticks, RealCounterWaits) {
    const std::uint32_t t0 = kvd::GetTickCount();
    kvd::WaitTicks(20);
    EXPECT_GE(kvd::GetTickCount() - t0, 20u);
}

// ---- timers

TEST(Timers, FireEveryIntervalWhileEnabled) {
    kvd::ManualTimers clock;
    int n = 0;
    kvd::Timer t(250, [&] { ++n; });
    // Advance returns how many handlers ran, so 0 shows that a timer that was never enabled does
    // not run.
    EXPECT_EQ(clock.Advance(1000), 0);  // disabled
    t.SetEnabled(true);
    EXPECT_EQ(n, 0);  // never inside the call that enables it
    clock.Advance(249);
    EXPECT_EQ(n, 0);
    clock.Advance(1);
    EXPECT_EQ(n, 1);
    // The clock is at 250 and goes to 1250, so the timer fires at 500, 750, 1000 and 1250: four
    // more, five in all.
    clock.Advance(1000);
    EXPECT_EQ(n, 5);
    t.SetEnabled(false);
    clock.Advance(1000);
    EXPECT_EQ(n, 5);
}

// A one-shot timer is made by disabling it inside its own handler. The single firing within 10 s
// is the count that Advance returns.
TEST(Timers, OneShotByDisablingInTheHandler) {
    kvd::ManualTimers clock;
    bool wait = true;
    kvd::Timer t(300);
    t.onTimer = [&] {
        wait = false;
        t.SetEnabled(false);
    };
    t.SetEnabled(true);
    EXPECT_EQ(clock.Advance(10000), 1);
    EXPECT_FALSE(wait);
    EXPECT_FALSE(t.Enabled());
}

TEST(Timers, EnablingAgainDoesNotRestartButIntervalChangeDoes) {
    kvd::ManualTimers clock;
    int n = 0;
    kvd::Timer t(300, [&] { ++n; });
    t.SetEnabled(true);
    // At 200 the timer is 100 ms from firing. Enabling it again keeps that deadline, so it fires
    // at 300.
    clock.Advance(200);
    t.SetEnabled(true);  // still running from before: ends 100 ms later
    clock.Advance(100);
    EXPECT_EQ(n, 1);
    clock.Advance(200);
    // At 500 the next firing would have been at 600. The new interval starts counting from 500, so
    // the timer fires at 1000 and not before.
    t.SetInterval(500);  // restarts the period
    clock.Advance(499);
    EXPECT_EQ(n, 1);
    clock.Advance(1);
    EXPECT_EQ(n, 2);
    t.SetInterval(0);  // an interval of 0 never fires
    clock.Advance(5000);
    EXPECT_EQ(n, 2);
}

TEST(Timers, FireInTimeOrderAndSurviveDestructionInAHandler) {
    kvd::ManualTimers clock;
    std::vector<std::string> log;
    auto b = std::make_unique<kvd::Timer>(150, [&] { log.push_back("b"); });
    kvd::Timer a(100, [&] {
        log.push_back("a");
        b.reset();  // a handler may destroy another timer
    });
    b->SetEnabled(true);
    a.SetEnabled(true);
    clock.Advance(50);
    // The clock reaches 300. a fires at 100 and destroys b, so b's firing at 150 never happens; a
    // then fires at 200 and 300.
    clock.Advance(250);  // a@100 destroys b before its 150
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "a"}));
}

// A timer outlives the backend it ran on: it keeps its state, makes no call
// into the backend that is gone (the sanitizer build would see one), and
// runs on the next backend once it is started again.
TEST(Timers, BackendGoingAwayLeavesTimersSafe) {
    int fired = 0;
    auto t = std::make_unique<kvd::Timer>(10, [&] { ++fired; });
    {
        kvd::ManualTimers clock;
        t->SetEnabled(true);
        EXPECT_TRUE(clock.Running(t.get()));
        // The backend is destroyed at the end of this block while the timer is still enabled.
        clock.Advance(10);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->Enabled());
    t->SetInterval(20);  // restarts the period: on no backend at all
    kvd::ManualTimers next;
    // A new backend does not take over a timer that was enabled on an earlier one. The timer has
    // to be disabled and enabled again to run on it.
    EXPECT_FALSE(next.Running(t.get()));
    next.Advance(100);
    EXPECT_EQ(fired, 1);
    t->SetEnabled(false);
    t->SetEnabled(true);
    EXPECT_TRUE(next.Running(t.get()));
    next.Advance(20);
    EXPECT_EQ(fired, 2);
    t.reset();
    // A destroyed timer leaves nothing behind on the backend, so advancing fires nothing.
    EXPECT_EQ(next.Advance(100), 0);
}

// ---- wait loop

class Pinger : public kvd::MessageTarget {
public:
    // Counts every message, whatever its code or arguments.
    void HandleMessage(std::uint32_t, std::intptr_t, std::intptr_t) override { ++got; }
    int got = 0;
};

TEST(WaitLoop, ProcessesMessagesUntilConditionOrQuit) {
    Pinger p;
    kvd::PostMessage(&p, kvd::WM_USER, 0, 0);
    // With no hook installed, this delivers the message posted above.
    kvd::ProcessMessages();  // default: posted messages are delivered
    EXPECT_EQ(p.got, 1);

    kvd::ManualTimers clock;
    bool waiting = true;
    kvd::Timer t(300, [&] { waiting = false; });
    t.SetEnabled(true);
    int rounds = 0;
    // The hook stands in for each round of message processing and advances the clock 25 ms. The
    // 300 ms timer ends the wait on round 12 (12 × 25 = 300), and WaitWhile returns true.
    kvd::SetProcessMessagesHook([&] {
        ++rounds;
        clock.Advance(25);
    });
    EXPECT_TRUE(kvd::WaitWhile([&] { return waiting; }));
    EXPECT_EQ(rounds, 12);

    rounds = 0;
    // Quitting ends the wait while the condition is still true, and WaitWhile then returns false.
    // The quitting flag and the hook are global, so both are reset afterwards.
    kvd::SetProcessMessagesHook([&] {
        if (++rounds == 3) kvd::SetApplicationQuitting(true);
    });
    EXPECT_FALSE(kvd::WaitWhile([] { return true; }));
    EXPECT_EQ(rounds, 3);
    kvd::SetApplicationQuitting(false);
    kvd::SetProcessMessagesHook({});
}

// ---- file filters

struct MatchCase {
    // Used by the lambda at the end of the instantiation as the case's test name.
    const char* name;
    const char* file;
    const char* pattern;
    bool match;
};

class PatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, AsTheSystemsDialogs) {
    EXPECT_EQ(kvd::MatchesPattern(GetParam().file, GetParam().pattern), GetParam().match);
}

// The cases cover matching without regard to case, "*.*" matching names with no dot, a leading
// star that must try more than one dot, and a non-ASCII name.
INSTANTIATE_TEST_SUITE_P(Table, PatternMatch,
                         ::testing::Values(MatchCase{"ext_exact", "SHOT1.SG2", "*.SG2", true},
                                           MatchCase{"ext_any_case", "shot1.sg2", "*.SG2", true},
                                           MatchCase{"ext_other", "shot1.DAT", "*.SG2", false},
                                           MatchCase{"ext_longer", "shot1.SG22", "*.SG2", false},
                                           MatchCase{"two_dots", "wghs-1.old.dat", "*.DAT", true},
                                           MatchCase{"star_dot_star_no_dot", "README", "*.*", true},
                                           MatchCase{"star_dot_star_dot", "a.b", "*.*", true},
                                           MatchCase{"star_alone", "noext", "*", true},
                                           MatchCase{"no_dot_vs_ext", "DAT", "*.DAT", false},
                                           MatchCase{"question_mark", "RD3", "RD?", true},
                                           MatchCase{"question_needs_one", "RD", "RD?", false},
                                           MatchCase{"leading_star_backtrack", "a.x.b.x", "*.x", true},
                                           MatchCase{"chinese_name", "频散.ZVF", "*.zvf", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileFilter, ParsesPairsAndPatternLists) {
    // Entries alternate between display name and pattern list, separated by '|'; patterns are
    // split on ';' and the empty one after a trailing ';' is dropped. The trailing "dangling" has
    // no pattern list, so only two entries result.
    const auto f = kvd::ParseFileFilter("Data files(*.DAT;*.SG2)|*.DAT;*.SG2;|All files(*.*)|*.*;|dangling");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].name, "Data files(*.DAT;*.SG2)");
    EXPECT_EQ(f[0].patterns, (std::vector<std::string>{"*.DAT", "*.SG2"}));
    EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.*"}));
    EXPECT_TRUE(kvd::MatchesFilter("/data/x/wghs-1.dat", f[0].patterns));
    // Matching looks at the last path component only, so a folder named x.dat does not make readme
    // match.
    EXPECT_FALSE(kvd::MatchesFilter("/data/x.dat/readme", f[0].patterns));
    EXPECT_TRUE(kvd::ParseFileFilter("").empty());
}

// ---- file dialogs

class FileDialogs : public ::testing::Test {
protected:
    // Executing a dialog can change the process's current folder, so each test's start folder is
    // saved here and restored in TearDown.
    void SetUp() override { start_ = kvd::GetCurrentDir(); }
    void TearDown() override { kvd::SetCurrentDir(start_); }
    kvdtest::TempDir dir_;
    std::string start_;
};

TEST_F(FileDialogs, AcceptMakesTheFoldersCurrentCancelDoesNot) {
    // Each Execute takes the next scripted answer and records the request it was shown. When no
    // answer is left, the dialog cancels.
    kvd::ScriptedFileDialogs script;
    std::filesystem::create_directory(dir_.path() / "sub");
    kvd::FileDialog d(kvd::FileDialogKind::Open);
    d.title = " Load  X-T data file ";
    d.filter = "SEG-2 files(*.SG2)|*.SG2|All files(*.*)|*.*";
    script.Cancel();
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(kvd::GetCurrentDir(), start_);
    EXPECT_TRUE(d.fileName.empty());

    const std::string chosen = dir_.file("sub/a.SG2");
    script.Accept(chosen, 2);
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.fileName, chosen);
    EXPECT_EQ(d.filterIndex, 2);
    // Accepting moves the current folder to the chosen file's folder. The comparison uses the
    // canonical path because the temporary path may include symbolic links.
    EXPECT_EQ(std::filesystem::path(kvd::GetCurrentDir()), std::filesystem::canonical(dir_.path() / "sub"));
    ASSERT_EQ(script.requests().size(), 2u);
    EXPECT_EQ(script.requests()[1].filters.size(), 2u);
    EXPECT_EQ(script.requests()[1].title, " Load  X-T data file ");

    // The next showing proposes the last file; an empty script cancels.
    EXPECT_FALSE(d.Execute());
    // The third showing proposed the file chosen in the second one.
    EXPECT_EQ(script.requests().back().fileName, chosen);
}

TEST_F(FileDialogs, RelativeAnswerIsMadeAbsoluteBeforeMoving) {
    kvd::ScriptedFileDialogs script;
    std::filesystem::create_directory(dir_.path() / "rel");
    ASSERT_TRUE(kvd::SetCurrentDir(dir_.path().string()));
    kvd::FileDialog d(kvd::FileDialogKind::Save);
    script.Accept("rel/out.ZVF");
    ASSERT_TRUE(d.Execute());
    // The relative answer is resolved against the folder current when the dialog was shown, and
    // the current folder then moves to "rel". The name therefore equals the new current folder
    // plus out.ZVF.
    EXPECT_EQ(std::filesystem::path(d.fileName), std::filesystem::path(kvd::GetCurrentDir()) / "out.ZVF");
}

TEST_F(FileDialogs, DefaultExtensionOnlyForNamesWithout) {
    kvd::ScriptedFileDialogs script;
    kvd::FileDialog d(kvd::FileDialogKind::Save);
    // The default extension is added with a dot only to a name that has none. "plot.png" keeps its
    // own extension even though it differs from BMP.
    d.defaultExt = "BMP";
    script.Accept(dir_.file("plot"));
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.fileName, dir_.file("plot.BMP"));
    script.Accept(dir_.file("plot.png"));
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.fileName, dir_.file("plot.png"));
}

TEST_F(FileDialogs, OverwriteAskedOnlyWhereWantedNoShowsTheDialogAgain) {
    kvd::ScriptedFileDialogs script;
    // Records each message box and returns the answers scripted with Script.
    kvd::MessageRecorder rec;
    const std::string existing = dir_.file("pic.BMP");
    WriteFile(existing, "x");
    kvd::FileDialog plain(kvd::FileDialogKind::Save);
    script.Accept(existing);
    ASSERT_TRUE(plain.Execute());
    EXPECT_EQ(rec.count(), 0u);

    kvd::FileDialog asks(kvd::FileDialogKind::Save);
    asks.overwritePrompt = true;
    // Answering No to the overwrite question shows the dialog again with the same name. That
    // showing takes the second scripted answer, new.BMP.
    rec.Script(kvd::MsgAnswer::No);
    script.Accept(existing);
    script.Accept(dir_.file("new.BMP"));
    ASSERT_TRUE(asks.Execute());
    EXPECT_EQ(asks.fileName, dir_.file("new.BMP"));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, kvd::MsgKind::YesNo);
    EXPECT_EQ(rec.entries()[0].text, kvd::OverwriteQuestion(existing));
    EXPECT_EQ(script.requests().back().fileName, existing);  // shown again with the same name

    rec.Script(kvd::MsgAnswer::Yes);
    script.Accept(existing);
    ASSERT_TRUE(asks.Execute());
    EXPECT_EQ(asks.fileName, existing);
}

TEST_F(FileDialogs, NothingInstalledCancels) {
    // With no scripted dialogs alive, Execute cancels and leaves the current folder alone.
    kvd::FileDialog d;
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(kvd::GetCurrentDir(), start_);
}

// ---- file mapping

// 70000 bytes of a pattern that no page size divides.
std::string WritePatternFile(const std::string& path) {
    // Byte i holds i × 7 truncated to 8 bits, so any offset can be checked alone; for example
    // 69999 × 7 = 489993 leaves 9.
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile(path, bytes);
    return bytes;
}

TEST(Mapping, ViewsTheWholeFileReadOnly) {
    kvdtest::TempDir dir;
    const std::string path = dir.file("trace.dat");
    const std::string bytes = WritePatternFile(path);
    kvd::MappedFile m;
    ASSERT_TRUE(m.Open(path));
    ASSERT_EQ(m.Size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), bytes);
    // A mapped file is read-only, so MutableData gives null.
    EXPECT_EQ(m.MutableData(), nullptr);
    kvd::MappedFile moved = std::move(m);
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(moved.Data()[69999], static_cast<std::uint8_t>(69999 * 7));
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(moved.Size(), 0u);
}

TEST(Mapping, FailuresHoldNothing) {
    kvdtest::TempDir dir;
    kvd::MappedFile m;
    // A first successful mapping makes sure that the failed Open below also drops what the object
    // held before.
    ASSERT_TRUE(m.MapMemory(16));
    EXPECT_FALSE(m.Open(dir.file("missing")));
    EXPECT_FALSE(m.IsOpen());
    EXPECT_NE(m.Error(), 0);
    WriteFile(dir.file("empty"), "");
    EXPECT_FALSE(m.Open(dir.file("empty")));
    EXPECT_FALSE(m.Open(dir.path().string()));  // a folder
    EXPECT_FALSE(m.IsOpen());
    // A block of zero bytes is refused.
    EXPECT_FALSE(m.MapMemory(0));
}

// A copy in memory of its own: what happens to the file afterwards never
// reaches it.
TEST(Mapping, ALoadedFileKeepsTheBytesReadWhateverHappensToTheFile) {
    kvdtest::TempDir dir;
    const std::string path = dir.file("trace.dat");
    const std::string bytes = WritePatternFile(path);
    kvd::MappedFile m;
    ASSERT_TRUE(m.LoadFile(path));
    EXPECT_EQ(m.MutableData(), nullptr);
    // After LoadFile, truncating, overwriting or removing the file leaves the loaded bytes
    // unchanged.
    std::filesystem::resize_file(path, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), bytes);
    WriteFile(path, std::string(70000, 'x'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), bytes);
    std::filesystem::remove(path);
    kvd::MappedFile moved = std::move(m);
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(moved.Data()[69999], static_cast<std::uint8_t>(69999 * 7));

    // A file that shrinks while it is opened gives what it still holds.
    WriteFile(path, bytes);
    {
        // The hook runs during loading with the path. Returning false lets the load go on; here it
        // first cuts the file to 5000 bytes, and the load keeps those 5000.
        kvd::MapFaults shrink([&](bool, const std::string& p, std::size_t) {
            std::filesystem::resize_file(p, 5000);
            return false;
        });
        ASSERT_TRUE(moved.LoadFile(path));
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Data()), moved.Size()), bytes.substr(0, 5000));
}

TEST(Mapping, OnlyRegularFilesAreOpenedAndNeverWaitedFor) {
    kvdtest::TempDir dir;
    // The FIFO reports through Blocked whether any open waited on it. Together with the socket,
    // /dev/zero and the folder, it covers paths that are not regular files.
    kvdtest::FifoWatch pipe(dir.file("pipe"));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(kvdtest::MakeSocketFile(dir.file("socket")));
    for (const std::string& p :
         {dir.file("pipe"), dir.file("socket"), std::string("/dev/zero"), dir.path().string()}) {
        kvd::MappedFile m;
        EXPECT_FALSE(m.Open(p)) << p;
        EXPECT_FALSE(m.LoadFile(p)) << p;
        EXPECT_FALSE(m.IsOpen()) << p;
        std::int64_t size = -1;
        EXPECT_EQ(kvd::OpenRegularFile(p, size), -1) << p;
    }
    EXPECT_FALSE(pipe.Blocked());
    kvd::MappedFile m;
    EXPECT_FALSE(m.LoadFile(dir.file("missing")));
    WriteFile(dir.file("empty"), "");
    EXPECT_FALSE(m.LoadFile(dir.file("empty")));
    WriteFile(dir.file("one"), "1");
    {
        kvd::MapFaults refuse([](bool, const std::string&, std::size_t) { return true; });
        EXPECT_FALSE(m.LoadFile(dir.file("one")));
    }
    EXPECT_FALSE(m.IsOpen());
    ASSERT_TRUE(m.LoadFile(dir.file("one")));
    EXPECT_EQ(m.Size(), 1u);
}

// Only the open never waits: reads and writes on what it opened wait for a
// pipe's other end as usual (a save into a pipe that a slow reader drains
// goes through whole). Each end is opened while the other is held, so no
// open here could wait.
TEST(Files, TheOpenThatNeverWaitsLeavesReadsAndWritesWaiting) {
    kvdtest::TempDir dir;
    const std::string path = dir.file("pipe");
    // The read end is opened without waiting first, so the write-only open below finds a reader
    // and cannot wait.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int peer = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(peer, 0);
    const int wr = kvd::OpenNoWait(path, O_WRONLY);
    ASSERT_GE(wr, 0);
    // OpenNoWait leaves O_NONBLOCK cleared on the descriptor it returns, so later reads and writes
    // wait as usual.
    EXPECT_EQ(::fcntl(wr, F_GETFL) & O_NONBLOCK, 0);
    ::close(peer);
    // The write end is still held, so this read-only open also has a peer.
    const int rd = kvd::OpenNoWait(path, O_RDONLY);
    ASSERT_GE(rd, 0);
    EXPECT_EQ(::fcntl(rd, F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(::write(wr, "abc", 3), 3);
    char got[4] = {};
    EXPECT_EQ(::read(rd, got, 3), 3);
    EXPECT_STREQ(got, "abc");
    ::close(wr);
    ::close(rd);
}

TEST(Mapping, MemoryStartsZeroedAndIsWritable) {
    kvd::MappedFile m;
    // The bytes are checked one by one for zero, then the last byte is written through
    // MutableData.
    ASSERT_TRUE(m.MapMemory(100000));
    for (std::size_t i = 0; i < m.Size(); ++i) ASSERT_EQ(m.Data()[i], 0);
    m.MutableData()[99999] = 5;
    EXPECT_EQ(m.Data()[99999], 5);
}

// Blocks of 2 MB and more, laid out for large pages, are zeroed and
// writable to their last byte.
TEST(Mapping, LargeMemoryBlocksStartZeroedAndAreWritable) {
    // The sizes are exactly 2 MB and 5 MB plus 3 bytes, the second not a whole number of large
    // pages. The stride 4093 is not a power of two, so the samples fall at different offsets in
    // each page, and the last byte is checked apart.
    for (std::size_t n : {std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
        kvd::MappedFile m;
        ASSERT_TRUE(m.MapMemory(n));
        ASSERT_EQ(m.Size(), n);
        for (std::size_t i = 0; i < n; i += 4093) ASSERT_EQ(m.Data()[i], 0) << i;
        EXPECT_EQ(m.Data()[n - 1], 0);
        m.MutableData()[0] = 1;
        m.MutableData()[n - 1] = 2;
        EXPECT_EQ(m.Data()[n - 1], 2);
        kvd::MappedFile moved = std::move(m);
        EXPECT_EQ(moved.Data()[0], 1);
    }
}

// One object reads a series of files into the memory of the first that
// needed as much.
TEST(Mapping, LoadingFilesOneAfterAnotherUsesTheMemoryAgain) {
    // The 300-byte file is read into the 9000-byte buffer of the first load, so Data stays the
    // same. A failed load still leaves the object closed.
    kvdtest::TempDir dir;
    WriteFile(dir.file("big"), std::string(9000, 'b'));
    WriteFile(dir.file("small"), std::string(300, 's'));
    kvd::MappedFile m;
    ASSERT_TRUE(m.LoadFile(dir.file("big")));
    const std::uint8_t* at = m.Data();
    ASSERT_TRUE(m.LoadFile(dir.file("small")));
    EXPECT_EQ(m.Data(), at);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), std::string(300, 's'));
    EXPECT_FALSE(m.LoadFile(dir.file("missing")));
    EXPECT_FALSE(m.IsOpen());
    ASSERT_TRUE(m.LoadFile(dir.file("big")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), std::string(9000, 'b'));
}

// ---- printing

TEST(Printing, FakeRecordsDocuments) {
    // No printer exists until the fake is constructed, and the fake is then current. A second
    // BeginDoc fails while a document is open.
    EXPECT_EQ(kvd::CurrentPrinter(), nullptr);
    kvd::FakePrinter printer;
    ASSERT_EQ(kvd::CurrentPrinter(), &printer);
    EXPECT_TRUE(kvd::CurrentPrinter()->SetupDialog());
    ASSERT_TRUE(printer.BeginDoc("plot"));
    EXPECT_FALSE(printer.BeginDoc("second"));  // one at a time
    ASSERT_TRUE(printer.PrintBitmap(0, 0, kvd::Bitmap(3, 2, 0xFF0000)));
    ASSERT_TRUE(printer.EndDoc());
    ASSERT_EQ(printer.documents.size(), 1u);
    EXPECT_TRUE(printer.documents[0].ended);
    EXPECT_EQ(printer.documents[0].pages[0].bmp, kvd::Bitmap(3, 2, 0xFF0000));
    EXPECT_EQ(kvd::ScreenPixelsPerInch(), 96);
    // A4 portrait, whole pixels at the printer's resolution.
    EXPECT_EQ(printer.PageWidth(), 4960);
    EXPECT_EQ(printer.PageHeight(), 7015);
    printer.ppiX = 300;
    printer.pageMmH = 210;
    EXPECT_EQ(printer.PageWidth(), 2480);
    EXPECT_EQ(printer.PageHeight(), 4960);
}

struct FitCase {
    const char* name;
    // w and h are picture pixels, and sx and sy are printer pixels per picture pixel, as 753 × 6 =
    // 4518 in the first case. pageW and pageH are the page in printer pixels, and W and H are the
    // expected printed size.
    int w, h, sx, sy, pageW, pageH;
    int W, H;
};

class PrintFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PrintFit, ThePrinterScaleOrTheLargestSizeOfTheSameProportionsThatFits) {
    const FitCase& c = GetParam();
    // The size at the printer's scale, w × sx by h × sy, is kept if it fits. Otherwise it is
    // shrunk to the largest size of the same proportions that fits, rounded down. A page side of 0
    // places no limit on that side.
    const kvd::PrintSize s = kvd::PrintedSize(c.w, c.h, c.sx, c.sy, c.pageW, c.pageH);
    EXPECT_EQ(s.width, c.W);
    EXPECT_EQ(s.height, c.H);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintFit,
    ::testing::Values(
        // A4 portrait at 600 pixels per inch is 4960 x 7015.
        FitCase{"FitsAtThePrinterScale", 753, 574, 6, 6, 4960, 7015, 4518, 3444},
        FitCase{"ExactlyThePageWidth", 800, 500, 6, 6, 4800, 7015, 4800, 3000},
        // 9306 x 5238 over 4960: 5238 x 4960 / 9306 = 2791.8.
        FitCase{"WiderThanThePage", 1551, 873, 6, 6, 4960, 7015, 4960, 2791},
        // 3600 x 8400 over 7015: 3600 x 7015 / 8400 = 3006.25.
        FitCase{"TallerThanThePage", 600, 1400, 6, 6, 4960, 7015, 3006, 7015},
        FitCase{"BothBeyondTheHeightNeedsMore", 1000, 1000, 6, 6, 5000, 4000, 4000, 4000},
        FitCase{"BothBeyondTheWidthNeedsMore", 1551, 873, 6, 6, 7015, 4960, 7015, 3948},
        // 300 x 600 pixels per inch: the printed picture keeps 1 : 1.
        FitCase{"UnevenPrinterScaleKeepsItsProportions", 1000, 500, 3, 6, 2000, 7015, 2000, 2000},
        FitCase{"BelowOnePrinterPixelEach", 1551, 873, 1, 1, 1240, 1754, 1240, 697},
        FitCase{"AThinStripKeepsOnePixel", 10000, 1, 1, 1, 100, 100, 100, 1},
        FitCase{"UnknownPageKeepsTheScale", 1551, 873, 6, 6, 0, 0, 9306, 5238},
        FitCase{"UnknownHeightFitsTheWidth", 1551, 873, 6, 6, 4960, 0, 4960, 2791},
        FitCase{"EmptyPicture", 0, 873, 6, 6, 4960, 7015, 0, 5238}),
    [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

}  // namespace
