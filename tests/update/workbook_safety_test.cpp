// Update workbooks when things go wrong around them: a writer killed at every step of an export
// and of a save, the temporaries such kills leave, workbooks another program holds or that
// cannot be read, and the message that lists what an import did not take.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "platform/message_texts.h"
#include "platform/paths.h"
#include "update/update_workbook.h"
#include "update_test_support.h"
#include "values/s_date.h"

namespace kestrel::document {
namespace {

using test::ReadFile;
using test::WriteFile;
using XlsKit::WriteStep;

// The tests compare steps with `<` and `>=`, so they rely on the declared order of WriteStep and
// not on the order here. Placed is the dividing point: a kill at an earlier step must leave the
// old state, and a kill at Placed or Done the new one.
constexpr WriteStep kSteps[] = {WriteStep::TemporaryMade, WriteStep::HalfWritten,
                                WriteStep::Written,       WriteStep::Flushed,
                                WriteStep::Placed,        WriteStep::Done};

/// The files of a folder whose names carry the temporary mark.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(XlsKit::kTemporaryMark) != std::string::npos)
            names.push_back(e.path().filename().string());
    return names;
}

// The hook in KilledAt captures nothing, so the step it waits for reaches it through this global.
// It is set only in the child, so the parent's copy stays at Done.
WriteStep g_killAt = WriteStep::Done;

/// Runs `work` in a child process that is killed (SIGKILL, as kill -9 does) when a write
/// reaches `step`; true when it was killed there.
template <class Work>
bool KilledAt(WriteStep step, Work work) {
    // The child gets a copy of the stdio buffers. Text still pending in them could be written
    // twice, so they are emptied before the fork.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        g_killAt = step;
        // The hook is set in the child alone. The parent's later writes run without it, and
        // nothing has to be reset.
        XlsKit::SetWriteStepHook([](WriteStep reached) {
            // SIGKILL cannot be caught, so no destructor or clean-up runs and the files stay just
            // as they were at this step.
            if (reached == g_killAt) std::raise(SIGKILL);
        });
        work();
        // Reached only when no write came to `step`. The caller's ASSERT_TRUE then fails, so a
        // step that is never reported cannot pass unnoticed. _exit also keeps the child from
        // returning into the test and running the rest of it a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WTERMSIG means something only for a child ended by a signal, hence the order. A crash by
    // another signal, such as SIGSEGV, gives false and is not taken for the kill.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// Whether the file is a whole update workbook.
bool IsWholeWorkbook(const std::filesystem::path& path) {
    XlsKit::WorkbookFile book;
    // The && chain guards the calls: a sheet is asked for only once the file has opened and holds
    // exactly three. Two rows is the least accepted, the size of the two heading rows (field
    // names, then captions) with no data under them.
    return book.OpenFromFile(path) && book.SheetCount() == 3 &&
           book.GetSheet(0)->GetName() == "TASK" && book.GetSheet(0)->RowCount() >= 2;
}

TEST(UpdateWorkbookSafety, AnExportKilledAtAnyStepLeavesNoWorkbookOrAWholeOne) {
    for (WriteStep step : kSteps) {
        SCOPED_TRACE(int(step));
        Scene scene("kill_export");
        const auto tower = scene.Workbook("Tower.xls");
        // The child works on its own copy of memory, so only the files it wrote reach the parent.
        // The kill falls at the first write to reach the step.
        ASSERT_TRUE(KilledAt(step, [&] { EnterProgressMode(scene.Updates()); }));
        // The first export was cut: before its rename nothing is there, after it all of it.
        if (step < WriteStep::Placed) {
            EXPECT_FALSE(std::filesystem::exists(tower));
        } else {
            EXPECT_TRUE(IsWholeWorkbook(tower));
        }
        // The next start finds nothing damaged and nothing left over.
        scene.Open();
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.errors.empty());
        // A half-written file under the workbook's real name would be set aside as unreadable, so
        // an empty list also shows that none was there.
        EXPECT_TRUE(entry.setAside.empty());
        EXPECT_TRUE(Temporaries(tower.parent_path()).empty());
        EXPECT_TRUE(IsWholeWorkbook(tower));
        // The kill may have come before this workbook's turn, so the second entry has to make what
        // the first did not get to.
        EXPECT_TRUE(IsWholeWorkbook(scene.Workbook("Bridge.xls")));
    }
}

TEST(UpdateWorkbookSafety, ASaveKilledAtAnyStepLeavesTheOldWorkbookOrTheNew) {
    for (WriteStep step : kSteps) {
        SCOPED_TRACE(int(step));
        Scene scene("kill_save");
        ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
        scene.Updates().SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
        // This puts 45% on disk, and `old` below is that state. The 60% set afterwards is still
        // unsaved at the fork, so the child inherits it and its save is the one that is cut.
        ASSERT_TRUE(SaveProgressUpdates(scene.Updates()).errors.empty());
        const auto tower = scene.Workbook("Tower.xls");
        const std::string old = ReadFile(tower);
        scene.Updates().SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
        ASSERT_TRUE(KilledAt(step, [&] { SaveProgressUpdates(scene.Updates()); }));
        if (step < WriteStep::Placed) {
            // Compared byte for byte: until Placed, the file under the real name must not be
            // touched at all. From Placed on, the value read back below tells the new workbook
            // from the old.
            EXPECT_EQ(ReadFile(tower), old);
        }
        // The parent still has its own unsaved 60%. Opening anew makes the checks below depend on
        // what the child left on disk.
        scene.Open();
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.errors.empty());
        EXPECT_TRUE(entry.setAside.empty());
        EXPECT_TRUE(Temporaries(tower.parent_path()).empty());
        const ProgressValue shown =
            scene.Updates().FindActivityValue(*scene.Task(L"A1010"), 162);
        ASSERT_NE(shown.value, nullptr);
        // A kill at Flushed must show 45%, for the finished temporary had not yet taken the
        // workbook's name; a kill at Placed must show 60%.
        EXPECT_EQ(shown.value->to_string(), step < WriteStep::Placed ? L"45%" : L"60%");
    }
}

// A save that writes a missing sheet anew keeps the workbook as it was beside it: a kill leaves
// the old workbook and no copy, or the new workbook and the whole copy.
TEST(UpdateWorkbookSafety, ASaveThatWritesAMissingSheetKilledAtAnyStepKeepsOldOrNewAndItsCopy) {
    for (WriteStep step : kSteps) {
        SCOPED_TRACE(int(step));
        Scene scene("kill_sheet");
        const auto tower = scene.Workbook("Tower.xls");
        const auto copy = scene.Workbook("Tower (without TASKRSRC).xls");
        std::filesystem::create_directories(tower.parent_path());
        // Two heading rows and one data row, with no TASKRSRC sheet. Entry accepts such a workbook
        // with a notice, and the sheet is first needed when an assignment value is saved.
        WriteWorkbook(tower, {{"TASK",
                               {{"task_code", "status_code", "wbs_id", "complete_pct"},
                                {"Activity ID", "Activity Status", "WBS Code", "% Complete"},
                                {"A1010", "", "W1", "45"}}}});
        const std::string old = ReadFile(tower);
        ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
        // An assignment value belongs on the missing sheet, so this edit is what makes the save
        // add it and keep a copy.
        scene.Updates().SetAssignmentValue(scene.Assignment(5001), 711, s_percent(25));
        ASSERT_TRUE(KilledAt(step, [&] { SaveProgressUpdates(scene.Updates()); }));
        // One condition decides both files. At Placed the copy must already be there with the old
        // bytes, so it may come no later than the new workbook; before Placed neither may show.
        const bool placed = step >= WriteStep::Placed;
        if (placed) {
            EXPECT_EQ(ReadFile(copy), old);
        } else {
            EXPECT_EQ(ReadFile(tower), old);
            EXPECT_FALSE(std::filesystem::exists(copy));
        }
        scene.Open();
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.errors.empty());
        EXPECT_TRUE(entry.setAside.empty());
        EXPECT_EQ(entry.notices.size(), placed ? 0u : 1u);  // the sheet is still missing
        EXPECT_TRUE(Temporaries(tower.parent_path()).empty());
        // The value from the TASK sheet must survive either way: in the untouched old workbook, or
        // carried over into the new one.
        EXPECT_EQ(scene.Updates().FindActivityValue(*scene.Task(L"A1010"), 162).value->to_string(),
                  L"45%");
        const ProgressValue units = scene.Updates().FindAssignmentValue(*scene.Assignment(5001), 711);
        // The 25% was only in the killed save. If that was not placed, the value falls back to the
        // schedule's own.
        EXPECT_EQ(units.source, placed ? ProgressSource::Workbook : ProgressSource::Schedule);
    }
}

TEST(UpdateWorkbookSafety, EntryRemovesOnlyTheTemporariesOfStoppedWrites) {
    Scene scene("temporaries");
    ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
    LeaveProgressMode(scene.Updates());
    const auto folder = scene.Workbook("Tower.xls").parent_path();
    const std::string mark = XlsKit::kTemporaryMark;
    // Six files are written, and only the first two may go. They carry a known workbook's name,
    // the mark and six characters. The others each break one condition: no mark, seven characters
    // after it, a name that is no project's workbook, or a lock held on the file.
    for (const std::string& name :
         {"Tower.xls" + mark + "AbC123", "Bridge.xls" + mark + "zZ9yX8",  // left by kills
          std::string("Tower.xls.backup"), "Tower.xls" + mark + "AbC1234",  // the user's own
          "Notes.xls" + mark + "AbC123", "Tower.xls" + mark + "Held00"})
        WriteFile(folder / name, "half a workbook");
    // A write still running holds its temporary file.
    const int held = ::open((folder / ("Tower.xls" + mark + "Held00")).c_str(), O_RDONLY);
    // A flock lock belongs to the open file, not to the process, so it also conflicts with a
    // second open in this same process. A POSIX record lock would not. LOCK_NB makes a failure
    // show at once instead of blocking the test.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The link's name fits the pattern of a temporary, but it is no regular file itself. Both the
    // link and the file it points to must remain.
    std::filesystem::create_symlink(folder / "Tower.xls.backup",
                                    folder / ("Tower.xls" + mark + "Link00"));

    // `held` is closed only after this entry, since closing it drops the lock.
    const ModeEntry entry = EnterProgressMode(scene.Updates());
    ::close(held);
    EXPECT_TRUE(entry.errors.empty());
    EXPECT_EQ(entry.removedTemporaries, 2u);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        left.insert(e.path().filename().string());
    // The whole set is compared, so a file too many fails as well as one too few: two workbooks,
    // four of the six files, and the link.
    EXPECT_EQ(left, (std::set<std::string>{"Bridge.xls", "Tower.xls", "Tower.xls.backup",
                                           "Tower.xls" + mark + "AbC1234",
                                           "Notes.xls" + mark + "AbC123",
                                           "Tower.xls" + mark + "Held00",
                                           "Tower.xls" + mark + "Link00"}));
}

/// Holds a lock on a file from another process until dropped: a POSIX record lock (as lockf
/// takes it), or with `whole` a whole-file lock (as flock takes it).
class LockHolder {
public:
    // The lock is taken in a forked child because POSIX record locks never conflict within one
    // process. The child reports 'y' or 'n' over `ready` once its attempt is over, and the
    // constructor waits for that byte, so the lock is in place when it returns. The child then
    // blocks on `done` until the destructor closes the other end.
    explicit LockHolder(const std::filesystem::path& file, bool whole = false) {
        int ready[2], done[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(done), 0);
        m_pid = fork();
        // The child must give up its own copy of the write end of `done`. While it held one, its
        // read could never come to the end of the pipe.
        if (m_pid == 0) {
            ::close(done[1]);  // the parent's close is the signal to end
            // Opened for writing too, because lockf refuses a descriptor that is read-only. Its
            // length 0 locks from the current offset, here the start, to the end of the file
            // however far it grows.
            const int fd = ::open(file.c_str(), O_RDWR);
            const bool locked = fd >= 0 && (whole ? flock(fd, LOCK_EX) : lockf(fd, F_LOCK, 0)) == 0;
            char c = locked ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(done[0], &c, 1);
            // The end of the process releases a lock of either kind.
            _exit(0);
        }
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        m_done = done[1];
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(done[0]);
    }
    ~LockHolder() {
        ::close(m_done);  // the child's read ends
        // Once waitpid returns the child is gone and its lock with it, so the file is free as soon
        // as the destructor is done.
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_done = -1;
};

// Passed through a global because the hook that reads it captures nothing.
std::filesystem::path g_lockFileToMake;

TEST(UpdateWorkbookSafety, AWorkbookAnotherProgramHoldsIsNeverReplaced) {
    Scene scene("holders");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    const auto tower = scene.Workbook("Tower.xls");
    const auto lockFile = tower.parent_path() / ".~lock.Tower.xls#";
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(45));
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    updates.SetActivityValue(scene.Task(L"A1010"), 162, s_percent(60));
    const std::string before = ReadFile(tower);

    // Runs one save that must be refused and returns its message for closer checks. `reasonId` is
    // the reason expected and `pauses` the number of waits between tries. The workbook must keep
    // its bytes and the edit must stay unsaved, so the next case can try the same 60% again.
    auto expectRefused = [&](int reasonId, int pauses) {
        // A fresh counter for each call, so that the pauses of earlier cases do not add up.
        scene.pauses = PauseCounter();
        updates.SetRetryPolicy(scene.pauses.Policy());
        const SaveOutcome outcome = SaveProgressUpdates(updates);
        EXPECT_EQ(scene.pauses.pauses, pauses);  // waited as for any busy workbook
        EXPECT_EQ(ReadFile(tower), before);
        EXPECT_TRUE(updates.HasUnsavedEdits());
        EXPECT_TRUE(Temporaries(tower.parent_path()).empty());
        EXPECT_EQ(outcome.errors.size(), 1u);
        // ASSERT macros cannot be used in a function that returns a value. This return keeps the
        // next lines from indexing an empty list.
        if (outcome.errors.empty()) return UpdateMessage{};
        EXPECT_EQ(outcome.errors[0].reason.messageId, reasonId);
        return outcome.errors[0];
    };
    {
        SCOPED_TRACE("an office program's lock file");
        WriteFile(lockFile, "Jane Doe,jane,planner-pc,05.03.2024 10:00,file:///home/jane/.lo;");
        const UpdateMessage m = expectRefused(383, 9);
        EXPECT_EQ(m.messageId, kMessageSaveFailed);
        EXPECT_EQ(m.detail, L"Tower");
        EXPECT_EQ(m.reason.arguments,
                  (std::vector<std::wstring>{lockFile.wstring(), L"Jane Doe (planner-pc)"}));
        // If it stayed, the cases below would meet this lock file too, and not only the locks they
        // are about.
        std::filesystem::remove(lockFile);
    }
    // A lock of either kind names its process, as the system tells it.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "a whole-file lock" : "a POSIX record lock");
        const LockHolder holder(tower, whole);
        const UpdateMessage m = expectRefused(381, 9);
        EXPECT_EQ(m.reason.messageId, 381);
        ASSERT_EQ(m.reason.arguments.size(), 2u);
        EXPECT_EQ(m.reason.arguments[1], std::to_wstring(holder.Pid()));
        EXPECT_FALSE(m.reason.arguments[0].empty());
    }
    {
        SCOPED_TRACE("a lock file made while the save writes");
        g_lockFileToMake = lockFile;
        // The lock file appears after the new content is flushed and before it is placed, so a
        // check at the start of the save cannot see it. The save must look again just before
        // replacing the workbook. It then gives up at once, hence 0 pauses.
        XlsKit::SetWriteStepHook([](WriteStep step) {
            if (step == WriteStep::Flushed) WriteFile(g_lockFileToMake, ",someone,pc,;");
        });
        const UpdateMessage m = expectRefused(383, 0);
        // If the hook stayed, the last save of this test would make the lock file again and be
        // refused.
        XlsKit::SetWriteStepHook(nullptr);
        EXPECT_EQ(m.reason.messageId, 383);
        // A lock file without a name gives its user, as LibreOffice writes it for root.
        ASSERT_EQ(m.reason.arguments.size(), 2u);
        EXPECT_EQ(m.reason.arguments[1], L"someone (pc)");
        std::filesystem::remove(lockFile);
    }
    // Once they let go, the edit saves.
    EXPECT_TRUE(SaveProgressUpdates(updates).errors.empty());
    EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1010"), 162).value->to_string(), L"60%");
}

TEST(UpdateWorkbookSafety, HeldWorkbooksWaitOutOnePolicyTogether) {
    Scene scene("held_together");
    ProgressUpdates& updates = scene.Updates();
    ASSERT_TRUE(EnterProgressMode(updates).errors.empty());
    const auto tower = scene.Workbook("Tower.xls"), bridge = scene.Workbook("Bridge.xls");
    // Both projects have an activity A1000; the second argument picks the project, 0 for Tower and
    // 1 for Bridge.
    auto editBoth = [&](double percent) {
        updates.SetActivityValue(scene.Task(L"A1000", 0), 162, s_percent(percent));
        updates.SetActivityValue(scene.Task(L"A1000", 1), 162, s_percent(percent));
    };
    editBoth(10);
    ASSERT_TRUE(SaveProgressUpdates(updates).errors.empty());
    editBoth(20);
    const std::string towerBefore = ReadFile(tower), bridgeBefore = ReadFile(bridge);

    // Both held: the ten tries' pauses are waited once for the two, not once for each.
    {
        // The order matters. The second child is forked while the first holder's pipe is open and
        // inherits its write end. Destruction runs in reverse, so the Bridge child ends first and
        // drops that copy. The other way round, the Tower child would never see its pipe close and
        // its destructor would wait forever.
        const LockHolder towerHolder(tower, true), bridgeHolder(bridge);
        scene.pauses = PauseCounter();
        updates.SetRetryPolicy(scene.pauses.Policy());
        const SaveOutcome outcome = SaveProgressUpdates(updates);
        // Ten tries have nine pauses between them. Waiting for each workbook in turn would give
        // 18.
        EXPECT_EQ(scene.pauses.pauses, 9);
        ASSERT_EQ(outcome.errors.size(), 2u);
        EXPECT_EQ(outcome.errors[0].detail, L"Tower");  // told in the projects' order
        EXPECT_EQ(outcome.errors[1].detail, L"Bridge");
        EXPECT_EQ(ReadFile(tower), towerBefore);
        EXPECT_EQ(ReadFile(bridge), bridgeBefore);
        EXPECT_TRUE(updates.HasUnsavedEdits());
    }
    // One held: the other is saved on the first try and read back while the held one waits.
    {
        const LockHolder towerHolder(tower, true);
        scene.pauses = PauseCounter();
        updates.SetRetryPolicy(scene.pauses.Policy());
        const SaveOutcome outcome = SaveProgressUpdates(updates);
        EXPECT_EQ(scene.pauses.pauses, 9);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0].detail, L"Tower");
        EXPECT_EQ(outcome.savedProjects, 1u);
        EXPECT_EQ(ReadFile(tower), towerBefore);
        EXPECT_NE(ReadFile(bridge), bridgeBefore);
        EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1000", 1), 162).value->to_string(),
                  L"20%");
    }
    // Tower's 20% was kept as an unsaved edit through both refusals, and now that the lock is gone
    // it is written.
    EXPECT_TRUE(SaveProgressUpdates(updates).errors.empty());
    EXPECT_EQ(updates.FindActivityValue(*scene.Task(L"A1000", 0), 162).value->to_string(), L"20%");
}

// Loads the ENU message texts for the tests that compare whole sentences; the tests above check
// only message numbers and arguments. The texts sit in one shared instance, so TearDown clears
// them for whichever test runs next.
class UpdateMessages : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::MessageTexts::Instance().Load(
            platform::ProgramFolder() / "resources" / "lang", L"ENU"));
    }
    void TearDown() override { platform::MessageTexts::Instance().Clear(); }
};

TEST_F(UpdateMessages, AnUnreadableWorkbookIsSetAsideAndTheUserIsTold) {
    // `bytes` is the whole content put in place of Tower.xls. `reasonId` and `reason` are the same
    // cause told twice, as a number and as the last line of the message.
    struct Case {
        const char* what;
        std::string bytes;
        int reasonId;
        const wchar_t* reason;
    };
    // A compound file whose workbook stream is damaged, and one without a workbook stream.
    std::string damaged, noWorkbook;
    {
        const test::TempFolder folder("setaside_make");
        XlsKit::CompoundFile::Entry root;
        root.storage = true;
        root.children.push_back({"Workbook", false, false, {}, {0x09, 0x08, 0x10, 0x00, 1, 2}, {}});
        ASSERT_TRUE(XlsKit::CompoundFile::CreateWhole(folder.path() / "a.xls", root));
        damaged = ReadFile(folder.path() / "a.xls");
        // Only the stream's name changes and its bytes stay the same, so the result must change
        // from \"damaged\" to \"holds no workbook\".
        root.children[0].name = "Book";
        ASSERT_TRUE(XlsKit::CompoundFile::CreateWhole(folder.path() / "b.xls", root));
        noWorkbook = ReadFile(folder.path() / "b.xls");
    }
    // A whole workbook cut short; one that came back through CSV with one sheet of its own
    // name; one whose second sheet's records are damaged, while its first reads.
    std::string cutShort, oneSheet, secondSheetDamaged;
    {
        Scene scene("setaside_whole");
        ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
        const std::string whole = ReadFile(scene.Workbook("Tower.xls"));
        cutShort = whole.substr(0, whole.size() / 2);

        const test::TempFolder folder("setaside_sheets");
        XlsKit::WorkbookFile csv;
        csv.CreateBlank(1);
        ASSERT_TRUE(csv.GetSheet(0)->SetName("Tower"));
        csv.GetSheet(0)->GetOrCreateCell(0, 0)->SetNarrowText("task_code");
        ASSERT_TRUE(csv.SaveAsNewFile(folder.path() / "csv.xls"));
        oneSheet = ReadFile(folder.path() / "csv.xls");

        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(scene.Workbook("Tower.xls")));
        std::vector<uint8_t> stream;
        ASSERT_EQ(book.ReadWorkbookStream(stream), 1);
        const uint32_t second = book.GetWorkbook().boundSheets.at(1).position;
        // Stops the test if the sheet's offset lies outside the stream, before a byte is written
        // there.
        ASSERT_LT(second + 1, stream.size());
        stream[second] = 0x00;  // its BOF record is no BOF
        XlsKit::CompoundFile::Entry root;
        root.storage = true;
        root.children.push_back({"Workbook", false, false, {}, stream, {}});
        // The changed stream goes into a newly made compound file, so the container and the first
        // sheet are sound and the second sheet is the only damage.
        ASSERT_TRUE(XlsKit::CompoundFile::CreateWhole(folder.path() / "second.xls", root));
        secondSheetDamaged = ReadFile(folder.path() / "second.xls");
    }
    // The first case gives its length, 8, because the literal holds zero bytes. Without it the
    // string would end at the first of them, after five bytes.
    const Case cases[] = {
        {"renamed xlsx", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml", 387,
         L"It is not an .xls workbook (it may be an .xlsx file, or another file renamed)."},
        {"damaged", damaged, 389, L"It is damaged or cut short."},
        {"cut short", cutShort, 389, L"It is damaged or cut short."},
        {"empty", "", 389, L"It is damaged or cut short."},
        {"no workbook", noWorkbook, 388, L"It holds no workbook."},
        {"one sheet, as through CSV", oneSheet, 377,
         L"It has neither a sheet \"TASK\" nor a sheet \"TASKRSRC\" (a workbook saved through "
         L"CSV keeps one sheet only)."},
        {"second sheet damaged", secondSheetDamaged, 374, L"Its sheet \"TASKRSRC\" is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene("setaside");
        // The first entry makes the folder and a good workbook, which is then overwritten while
        // the mode is off, so the next entry is the one that finds the bad file.
        ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
        LeaveProgressMode(scene.Updates());
        const auto tower = scene.Workbook("Tower.xls");
        WriteFile(tower, c.bytes);
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.errors.empty());
        ASSERT_EQ(entry.notices.size(), 1u);
        const auto aside = scene.Workbook("Tower (unreadable).xls");
        EXPECT_EQ(MessageText(entry.notices[0]),
                  L"The progress-update workbook of project \"Tower\" could not be read. It has "
                  L"been set aside as \"Tower (unreadable).xls\" in the folder \"" +
                      aside.parent_path().wstring() +
                      L"\", and a new, empty workbook has taken its place.\n" +
                      std::wstring(c.reason));
        // Nothing of it was taken: the project shows no workbook value.
        EXPECT_FALSE(scene.Project(0).HasWorkbookValues());
        ASSERT_EQ(entry.setAside.size(), 1u);
        EXPECT_EQ(entry.setAside[0].reason.messageId, c.reasonId);
        EXPECT_EQ(ReadFile(aside), c.bytes);  // nothing of it lost
        EXPECT_TRUE(IsWholeWorkbook(tower));
    }
    {
        SCOPED_TRACE("held by another program");
        Scene scene("setaside_held");
        ASSERT_TRUE(EnterProgressMode(scene.Updates()).errors.empty());
        LeaveProgressMode(scene.Updates());
        const auto tower = scene.Workbook("Tower.xls");
        // These bytes are no workbook and would be set aside if the file were free. The lock file
        // beside it must win: the entry reports an error and leaves the file where it is, as its
        // holder may still be writing.
        WriteFile(tower, "being written");
        WriteFile(tower.parent_path() / ".~lock.Tower.xls#", "Jane,pc,jane,;");
        const ModeEntry entry = EnterProgressMode(scene.Updates());
        EXPECT_TRUE(entry.setAside.empty());
        ASSERT_EQ(entry.errors.size(), 1u);
        EXPECT_EQ(entry.errors[0].reason.messageId, 383);
        EXPECT_EQ(ReadFile(tower), "being written");
    }
}

TEST_F(UpdateMessages, TheRefusalListNamesEveryCellAndRow) {
    // Row numbers are counted from 0 here and from 1 in the text: row 6 repeating row 2 reads
    // \"row 7 ... repeats row 3\". A refused cell is named by its column caption and value instead
    // of its row. The last field is the earlier row for a repeated one, and -1 otherwise.
    std::vector<WorkbookRefusals> refusals(2);
    refusals[0].workbook = "/plans/tower/Tower.xls";
    refusals[0].refused.push_back({"TASK", 3, L"A1010", L"complete_pct", L"Activity % Complete(%)",
                                   L"150", Refusal::PercentOutOfRange, -1});
    refusals[0].refused.push_back({"TASK", 6, L"A1000", L"", L"", L"", Refusal::RepeatedRow, 2});
    refusals[1].workbook = "/plans/tower/Bridge.xls";
    // Five refusals of the same kind in a row, each of which must get its own line and not be
    // summed up.
    for (int i = 0; i < 5; ++i)
        refusals[1].refused.push_back({"TASK", 2 + i, L"X" + std::to_wstring(i), L"", L"", L"",
                                       Refusal::UnknownActivity, -1});
    refusals[1].refused.push_back({"TASKRSRC", 4, L"A1010/ENG1", L"effort_complete_pct",
                                   L"Units % Complete", L"#DIV/0!", Refusal::ErrorValue, -1});
    EXPECT_EQ(RefusalListText(refusals),
              L"Some values in the progress-update workbooks were not taken. The workbooks keep "
              L"them as they are; correct them there, or edit the cells here.\n\n"
              L"Workbook \"Tower.xls\":\n"
              L"  TASK, A1010, Activity % Complete(%): \"150\" is not a percentage from 0 to 100\n"
              L"  TASK, row 7 (\"A1000\"): repeats row 3\n\n"
              L"Workbook \"Bridge.xls\":\n"
              L"  TASK, row 3 (\"X0\"): names no activity of the project\n"
              L"  TASK, row 4 (\"X1\"): names no activity of the project\n"
              L"  TASK, row 5 (\"X2\"): names no activity of the project\n"
              L"  TASK, row 6 (\"X3\"): names no activity of the project\n"
              L"  TASK, row 7 (\"X4\"): names no activity of the project\n"
              L"  TASKRSRC, A1010/ENG1, Units % Complete: \"#DIV/0!\" is an error, not a value");
    // The lines a list shows: each workbook's own line, then every cell and row of it.
    const std::vector<RefusalLine> lines = RefusalLines(refusals);
    // One line for each workbook and one for each refusal: 1 + 2 for Tower.xls and 1 + 6 for
    // Bridge.xls. The workbook lines are therefore at 0 and 3, and the last line is at 9.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(lines[0].workbook && lines[3].workbook);
    EXPECT_EQ(lines[9].text,
              L"  TASKRSRC, A1010/ENG1, Units % Complete: \"#DIV/0!\" is an error, not a value");
    // With nothing refused the text is empty, without even the opening sentence.
    EXPECT_EQ(RefusalListText({}), L"");
}

}  // namespace
}  // namespace kestrel::document
