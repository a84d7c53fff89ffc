// What the progress-update mode tells of the update workbooks through the frame, with real
// clicks on the context page: a workbook set aside, the list of every value an import did not
// take (once per change made elsewhere), a missing sheet, cells the grid cannot hold, and sheets
// without the columns that name their rows.
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/category_table.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/ribbon_def.h"
#include "dialogs/refusal_list_dialog.h"
#include "catalogue/field_ids.h"
#include "gui_shell.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "progress_shell.h"
#include "modal_driver.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "test_files.h"
#include "update/progress_updates.h"
#include "update/update_mode.h"
#include "update/update_workbook.h"
#include "update/workbook/biff_bytes.h"
#include "update/workbook/workbook_file.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "views/draw/frame_theme.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

/// The frame's own message boxes, as the user sees them, while `open` runs: takes a picture of
/// the whole screen each time one is up and answers it with OK; answers how many there were.
/// The shell's recorder takes the messages again afterwards.
int ScreensOfMessageBoxes(MainFrame& frame, const std::string& name,
                          const std::function<void()>& open) {
    frame.SetMessageSink(nullptr);
    // Every modal box, the toolkit's own message box too, passes the hook.
    struct Watch : wxModalDialogHook {
        wxDialog* up = nullptr;
        int boxes = 0;
        int Enter(wxDialog* dialog) override {
            up = dialog;
            ++boxes;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { up = nullptr; }
    } watch;
    struct Closer : wxTimer {
        Watch* watch = nullptr;
        std::string name;
        int ticks = 0;
        void Notify() override {
            if (!watch->up) {
                ticks = 0;
                return;
            }
            if (++ticks < 3) return;  // laid out and painted first
            fs::create_directories("screens");
            const std::string command = "import -window root screens/" + name + "_" +
                                        std::to_string(watch->boxes) + "_screen.png 2>/dev/null";
            if (std::system(command.c_str()) != 0) { /* no picture without ImageMagick */ }
            // OK on the toolkit's box itself: a key could reach the next box as well.
            using Respond = void (*)(void*, int);
            if (auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response")))
                respond(watch->up->GetHandle(), -5);
            ticks = 0;
        }
    } closer;
    watch.Register();
    closer.watch = &watch;
    closer.name = name;
    closer.Start(200);
    open();
    closer.Stop();
    watch.Unregister();
    RecordMessages(*g_shell);
    return watch.boxes;
}

TEST_F(ProgressTest, EntryTellsOfASetAsideWorkbookAndOfEveryValueNotTaken) {
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_FALSE(updates->IsModeOn());
    ASSERT_EQ(updates->Projects().size(), 2u);
    const document::ProjectUpdate& first = *updates->Projects()[0];
    const document::ProjectUpdate& second = *updates->Projects()[1];
    // The first workbook is an .xlsx file under the .xls name; the second was filled elsewhere
    // with a percentage and a date that cannot be, and a row of an activity the file lacks.
    test::WriteFile(first.GetWorkbookPath(), std::string("PK\x03\x04\x14\x00", 6) + "xl/");
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    std::wstring code;
    for (int i = 0; i < int(table->GetVisibleRows().Size()) && code.empty(); ++i) {
        view::Row* r = table->GetVisibleRows().At(i);
        if (r && r->IsActivityRow() && TaskAt(i)->project->proj_id.value() == second.GetProjectId().value())
            code = TaskAt(i)->task_code.text();
    }
    ASSERT_FALSE(code.empty());
    {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(second.GetWorkbookPath()));
        auto sheet = book.GetSheet(0);
        std::map<std::wstring, int32_t> column;
        for (int32_t c = 0; c < sheet->ColumnCount(); ++c)
            column[sheet->GetCell(0, c)->GetWideText()] = c;
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"task_code")), code);
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"complete_pct")), L"150");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"act_start_date")),
                              L"2021-13-45");
        document::SetCellText(*sheet->GetOrCreateCell(3, column.at(L"task_code")), L"NO-SUCH");
        ASSERT_TRUE(book.WriteToStorage());
    }

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 367);
    const std::wstring& aside = g_shell->messages[0].second;
    EXPECT_NE(aside.find(first.GetProjectName()), std::wstring::npos) << aside;
    EXPECT_NE(aside.find(first.GetWorkbookPath().stem().wstring() + L" (unreadable).xls"),
              std::wstring::npos)
        << aside;
    EXPECT_NE(aside.find(L"It is not an .xls workbook"), std::wstring::npos) << aside;
    EXPECT_EQ(g_shell->messages[1].first, 369);
    const std::wstring& list = g_shell->messages[1].second;
    for (const std::wstring& line :
         {L"Workbook \"" + second.GetWorkbookPath().filename().wstring() + L"\":",
          L"  TASK, " + code + L", Activity % Complete(%): \"150\" is not a percentage from 0 to 100",
          L"  TASK, " + code + L", Actual Start: \"2021-13-45\" is not a date, or not a possible one",
          std::wstring(L"  TASK, row 4 (\"NO-SUCH\"): names no activity of the project")})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);

    // The date editor refuses an impossible date as it refuses an unreadable one: the editor
    // stays with the text, and a note beside it says why.
    ClickCell(row, document::kActivityActualStartField);
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditorKind(), EditorKind::Date);
    auto* editor = static_cast<wxTextCtrl*>(frame->GetTablePane()->GetCellEditor());
    editor->SelectAll();
    Type("2021-13-45 99:99");
    Key(WXK_RETURN);
    ASSERT_EQ(frame->GetTablePane()->GetCellEditor(), editor);
    EXPECT_EQ(editor->GetValue(), "2021-13-45 99:99");
    EXPECT_EQ(frame->GetTablePane()->GetCellEditorNoteText().rfind(
                  L"\"2021-13-45 99:99\" is not a date, or not a possible one.\n", 0),
              0u);
    Key(WXK_ESCAPE);
    EXPECT_EQ(Edited(row, document::kActivityActualStartField), nullptr);

    // The mode's rows keep their height, and the setting keeps the mode's height; leaving the
    // mode keeps it too, although the rows go back to their normal height.
    EXPECT_EQ(table->GetRowHeight(), 24.0f);
    EXPECT_EQ(SavedSettings().TableRowHeightInUpdateProgressMode, 24u);

    // The same, shown as the user sees it: the message boxes themselves.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    EXPECT_LT(table->GetRowHeight(), 24.0f);
    EXPECT_EQ(SavedSettings().TableRowHeightInUpdateProgressMode, 24u);
    test::WriteFile(first.GetWorkbookPath(), std::string("PK\x03\x04\x14\x00", 6) + "xl/");
    const int boxes = ScreensOfMessageBoxes(*frame, "progress_entry_messages", [&] {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    });
    // The set-aside workbook's notice alone: the other workbook's refused cells were told at the
    // last entry, and it has not changed since.
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(updates->IsModeOn());
}

// What an import did not take is listed whole, in a list that scrolls, once for each change of
// the workbook made elsewhere: not again after the program's own save or at the next entry.
TEST_F(ProgressTest, TheRefusalListShowsEveryLineOncePerChangeElsewhere) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    // Another program adds 25 rows that name no activity.
    const auto addUnknownRows = [&](const std::string& prefix) {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(second.GetWorkbookPath()));
        auto sheet = book.GetSheet(0);
        for (int i = 0; i < 25; ++i)
            sheet->GetOrCreateCell(2 + i, 0)->SetNarrowText(prefix + std::to_string(i + 1));
        ASSERT_TRUE(book.WriteToStorage());
    };
    addUnknownRows("NO-");

    frame->SetMessageSink(nullptr);
    size_t listed = 0;
    std::wstring last;
    const bool shown = WithModal<dialogs::RefusalListDialog>(
        [&] { ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE); },
        [&](dialogs::RefusalListDialog& dialog) {
            listed = size_t(dialog.Lines()->GetNumberOfLines());
            ScreenshotOf(&dialog, "progress_refusal_list");
            // Scrolled to its end, its last line shows.
            dialog.Lines()->ShowPosition(dialog.Lines()->GetLastPosition());
            last = dialog.Lines()->GetLineText(long(listed) - 1).ToStdWstring();
            PumpFor(300);
            ScreenshotOf(&dialog, "progress_refusal_list_end");
            Press(dialog.FindWindow(wxID_OK));
        });
    RecordMessages(*g_shell);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(updates->IsModeOn());
    EXPECT_EQ(listed, 26u);  // the workbook's own line and every row
    EXPECT_NE(last.find(L"NO-25"), std::wstring::npos) << Narrow(last);

    const auto refusalListShown = [&] {
        for (const auto& [id, text] : g_shell->messages)
            if (id == 369) return true;
        return false;
    };
    // The program's own save, and entering the mode again, tell nothing new.
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ClickCell(row, document::kActivityPercentCompleteField);
    Type("10");
    Key(WXK_RETURN);
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    EXPECT_FALSE(refusalListShown());
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    EXPECT_FALSE(refusalListShown());
    // Changed elsewhere again: told again.
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    addUnknownRows("GONE-");
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(refusalListShown());
}

// A workbook another program left with its TASK sheet alone, a column of notes without a field
// name, a percentage column without a title, and rows without a usable id: entering the mode
// takes its values and tells of the missing sheet and of each thing it did not take; a save
// writes the sheet anew and keeps the workbook as it was beside it.
TEST_F(ProgressTest, EntryTellsOfAMissingSheetAndOfColumnsAndRowsNotTaken) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    const int secondRow = FirstRowOf(second);
    ASSERT_GE(secondRow, 0);
    const std::wstring code = TaskAt(secondRow)->task_code.text();
    const fs::path workbook = second.GetWorkbookPath();
    {
        XlsKit::WorkbookFile book;
        book.CreateBlank(1);
        auto sheet = book.GetSheet(0);
        ASSERT_TRUE(sheet->SetName("TASK"));
        const std::vector<std::vector<std::wstring>> rows = {
            {L"task_code", L"status_code", L"wbs_id", L"complete_pct", L""},
            {L"Activity ID", L"Activity Status", L"WBS Code", L"", L"Comments"},
            {code, L"", L"", L"45", L"poured"},
            {L"", L"", L"", L"50"}};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                document::SetCellText(*sheet->GetOrCreateCell(int32_t(r), int32_t(c)), rows[r][c]);
        // An id given by a formula whose result was never stored.
        XlsKit::Cell* formula = sheet->GetOrCreateCell(4, 0);
        formula->type_ = XlsKit::Cell::FORMULA;
        formula->formula = std::make_shared<XlsKit::CellFormula>();
        const uint8_t noResult[8] = {3, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        std::memcpy(formula->formula->result, noResult, sizeof noResult);
        document::SetCellText(*sheet->GetOrCreateCell(4, 3), L"55");
        fs::remove(workbook);
        ASSERT_TRUE(book.SaveAsNewFile(workbook));
    }
    const std::string before = test::ReadFile(workbook);
    const std::wstring copy = workbook.stem().wstring() + L" (without TASKRSRC).xls";

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 373);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress-update workbook of project \"" + second.GetProjectName() +
                  L"\" has no sheet \"TASKRSRC\". The values of its sheet \"TASK\" were taken; "
                  L"the next save writes the sheet \"TASKRSRC\" anew and keeps the workbook as "
                  L"it is now beside it, as \"" + copy + L"\".");
    EXPECT_EQ(g_shell->messages[1].first, 369);
    const std::wstring& list = g_shell->messages[1].second;
    for (const std::wstring& line :
         {std::wstring(L"  TASK, column E: 1 value was not taken, as the column has no field "
                       L"name in row 1"),
          std::wstring(L"  TASK, row 4: its Activity ID cell is empty, so the row was not taken. "
                       L"It holds complete_pct \"50\""),
          std::wstring(L"  TASK, row 5: its Activity ID cell is a formula without a stored "
                       L"result, so the row was not taken. It holds complete_pct \"55\"")})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);
    // The percentage under the blank title is the activity's.
    const document::ProgressValue shown =
        updates->FindActivityValue(*TaskAt(secondRow), document::kActivityPercentCompleteField);
    ASSERT_NE(shown.value, nullptr);
    EXPECT_EQ(shown.value->to_string(), L"45%");

    // The notice as the user sees it, at the next entry (the list told nothing new).
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    const int boxes = ScreensOfMessageBoxes(*frame, "progress_missing_sheet", [&] {
        ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    });
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(updates->IsModeOn());

    // The project's rows may lie below the pane: edits go to the store as the editor's would.
    const auto edit = [&] {
        ASSERT_NE(updates->SetActivityValue(TaskAt(secondRow),
                                            document::kActivityPercentCompleteField, s_percent(10)),
                  nullptr);
        Pump();  // the ribbon enables Save and Discard All on its next idle
    };
    // Discard All reads the workbooks again: one changed elsewhere since is told of again.
    edit();
    fs::last_write_time(workbook, fs::last_write_time(workbook) + std::chrono::seconds(5));
    g_shell->messages.clear();
    g_shell->answer = wxOK;
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    ASSERT_FALSE(g_shell->messages.empty());
    EXPECT_EQ(g_shell->messages[0].first, 373);

    // A save writes the sheet anew and keeps the workbook as it was.
    edit();
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);  // saved, nothing else
    // The message says so, and where the workbook as it was went.
    EXPECT_EQ(g_shell->messages[0].first, document::kMessageUpdatesSaved);
    EXPECT_NE(g_shell->messages[0].second.find(L"had no sheet \"TASKRSRC\": the save wrote it "
                                               L"anew and kept the workbook as it was beside it, "
                                               L"as \"" + copy + L"\"."),
              std::wstring::npos)
        << Narrow(g_shell->messages[0].second);
    EXPECT_EQ(test::ReadFile(workbook.parent_path() / copy), before);
    XlsKit::WorkbookFile saved;
    ASSERT_TRUE(saved.OpenFromFile(workbook));
    ASSERT_EQ(saved.SheetCount(), 2u);
    EXPECT_EQ(saved.GetSheet(1)->GetName(), "TASKRSRC");
}

/// Row 3 of the workbook's TASK sheet given to the activity, with its percentage moved past
/// column IV (to KO) and a note moved onto its WBS cell, read before it, as another program might
/// leave them; `more` may first write other cells. The columns by field name; none on failure.
std::map<std::wstring, int32_t> PutCellsTheGridCannotHold(
    const fs::path& workbook, const std::wstring& code,
    const std::function<void(XlsKit::Sheet&, const std::map<std::wstring, int32_t>&)>& more = {}) {
    std::map<std::wstring, int32_t> column;
    {
        XlsKit::WorkbookFile book;  // closed before the records move
        if (!book.OpenFromFile(workbook) || book.GetSheet(0)->GetName() != "TASK") return {};
        auto sheet = book.GetSheet(0);
        for (int32_t c = 0; c < sheet->ColumnCount(); ++c)
            column[sheet->GetCell(0, c)->GetWideText()] = c;
        for (const wchar_t* field : {L"task_code", L"wbs_id", L"complete_pct", L"user_field_818"})
            if (!column.count(field)) return {};
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"task_code")), code);
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"wbs_id")), L"W1");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"complete_pct")), L"45");
        document::SetCellText(*sheet->GetOrCreateCell(2, column.at(L"user_field_818")), L"note");
        if (more) more(*sheet, column);
        if (!book.WriteToStorage()) return {};
    }
    if (!test::MoveCellRecord(workbook, 0, 2, uint16_t(column.at(L"complete_pct")), 300) ||
        !test::MoveCellRecord(workbook, 0, 2, uint16_t(column.at(L"user_field_818")),
                              uint16_t(column.at(L"wbs_id"))))
        return {};
    return column;
}

// Cells another program left where the grid cannot take them, one past column IV and a second
// record of a cell, are listed at entry with the row's activity; a save says that they stop it,
// lists them again and leaves the workbook as it was.
TEST_F(ProgressTest, CellsTheGridCannotHoldAreListedWithTheirActivityAndStopASave) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    const int secondRow = FirstRowOf(second);
    ASSERT_GE(secondRow, 0);
    const std::wstring code = TaskAt(secondRow)->task_code.text();
    const fs::path workbook = second.GetWorkbookPath();
    ASSERT_FALSE(PutCellsTheGridCannotHold(workbook, code).empty());
    const std::string before = test::ReadFile(workbook);

    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 369);
    const std::wstring& list = g_shell->messages[0].second;
    for (const std::wstring& line :
         {L"  TASK, row 3 (\"" + code + L"\"), column KO: \"45\" lies beyond column IV, the last "
          L"a sheet holds: the workbook cannot be saved until the cell is removed",
          L"  TASK, row 3 (\"" + code + L"\"), column C: \"note\" is a second value of a cell "
          L"already read, whose first value was taken: the workbook cannot be saved until one of "
          L"them is removed"})
        EXPECT_NE(list.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(list);

    ASSERT_NE(updates->SetActivityValue(TaskAt(secondRow), document::kActivityPercentCompleteField,
                                        s_percent(10)),
              nullptr);
    Pump();  // the ribbon enables Save on its next idle
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress updates of project \"" + second.GetProjectName() +
                  L"\" could not be saved.\nIt holds cells that a save could not keep; the list "
                  L"that follows names each of them.");
    // The list follows, each cell with its activity as the entry's list gave it.
    EXPECT_EQ(g_shell->messages[1].first, 419);
    const std::wstring& unkept = g_shell->messages[1].second;
    for (const std::wstring& line :
         {L"\n\nWorkbook \"" + workbook.filename().wstring() + L"\":\n",
          L"  TASK, row 3 (\"" + code + L"\"), column KO: \"45\" lies beyond column IV",
          L"  TASK, row 3 (\"" + code + L"\"), column C: \"note\" is a second value of a cell"})
        EXPECT_NE(unkept.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(unkept);
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_EQ(test::ReadFile(workbook), before);
}

// The list of the cells a workbook cannot keep wraps each line to its box: the end of a line
// longer than the box shows inside it, on a line of its own below the line's start, with no
// sideways scroll.
TEST_F(ProgressTest, TheListOfCellsAWorkbookCannotKeepWrapsItsLinesToTheBox) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const int row = FirstRowOf(*withWorkbook);
    ASSERT_GE(row, 0);
    ASSERT_FALSE(
        PutCellsTheGridCannotHold(withWorkbook->GetWorkbookPath(), TaskAt(row)->task_code.text())
            .empty());
    frame->SetMessageSink(nullptr);
    size_t checked = 0;
    const bool shown = WithModal<dialogs::RefusalListDialog>(
        [&] { ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE); },
        [&](dialogs::RefusalListDialog& dialog) {
            wxTextCtrl* lines = dialog.Lines();
            const int width = lines->GetClientSize().x;
            for (long line = 0; line < lines->GetNumberOfLines(); ++line) {
                const long length = lines->GetLineLength(line);
                if (lines->GetTextExtent(lines->GetLineText(line)).x < width) continue;
                // A line wider than the box: its last character below its first, and inside.
                SCOPED_TRACE(Narrow(lines->GetLineText(line).ToStdWstring()));
                const long start = lines->XYToPosition(0, line);
                lines->ShowPosition(start + length - 1);
                // The box scrolls as GTK next lays its text out.
                ASSERT_TRUE(WaitUntil(
                    [&] {
                        const int y = lines->PositionToCoords(start + length - 1).y;
                        return y >= 0 && y < lines->GetClientSize().y;
                    },
                    "the line's end scrolled into the box"));
                const wxPoint first = lines->PositionToCoords(start);
                const wxPoint last = lines->PositionToCoords(start + length - 1);
                EXPECT_GT(last.y, first.y);
                EXPECT_GE(last.x, 0);
                EXPECT_LT(last.x, width);
                ++checked;
            }
            lines->ShowPosition(0);
            PumpFor(100);
            ScreenshotOf(&dialog, "progress_unkept_cells_wrapped");
            Press(dialog.FindWindow(wxID_OK));
        });
    RecordMessages(*g_shell);
    ASSERT_TRUE(shown);
    EXPECT_EQ(checked, 2u) << "the two cells beyond the grid, each on a line wider than the box";
}

/// A workbook in place of the one at `path` whose TASK sheet lacks "wbs_id" and whose TASKRSRC
/// sheet lacks "rsrc_id", the columns that name their rows; with a TASK row of the activity
/// `code` when one is given. False when it could not be written.
bool PutKeylessWorkbook(const fs::path& path, const std::wstring& code = {}) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(2);
    // Field names, then titles.
    std::vector<std::pair<std::string, std::vector<std::vector<std::wstring>>>> sheets = {
        {"TASK",
         {{L"task_code", L"status_code", L"complete_pct"},
          {L"Activity ID", L"Activity Status", L"Activity % Complete(%)"}}},
        {"TASKRSRC",
         {{L"task_id", L"TASK__status_code", L"role_id", L"effort_complete_pct"},
          {L"Activity ID", L"(*)Activity Status", L"Role ID", L"Units % Complete"}}}};
    if (!code.empty()) sheets[0].second.push_back({code});
    for (size_t s = 0; s < sheets.size(); ++s) {
        auto sheet = book.GetSheet(s);
        if (!sheet->SetName(sheets[s].first)) return false;
        for (size_t r = 0; r < sheets[s].second.size(); ++r)
            for (size_t c = 0; c < sheets[s].second[r].size(); ++c)
                document::SetCellText(*sheet->GetOrCreateCell(int32_t(r), int32_t(c)),
                                      sheets[s].second[r][c]);
    }
    fs::remove(path);
    return book.SaveAsNewFile(path);
}

// A workbook whose two sheets each lack a column that names their rows gives nothing: entry tells
// so, naming each sheet's column once.
TEST_F(ProgressTest, AWorkbookWhoseSheetsBothLackAKeyColumnIsToldWithEachColumn) {
    const document::ProjectUpdate* withWorkbook = SecondProjectWithItsWorkbook();
    ASSERT_NE(withWorkbook, nullptr);
    const document::ProjectUpdate& second = *withWorkbook;
    ASSERT_TRUE(PutKeylessWorkbook(second.GetWorkbookPath()));
    g_shell->messages.clear();
    ClickCommand(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 366);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress-update workbook of project \"" + second.GetProjectName() +
                  L"\" could not be read.\nIts sheet \"TASK\" lacks the column \"wbs_id\", which "
                  L"names its rows.\nIts sheet \"TASKRSRC\" lacks the column \"rsrc_id\", which "
                  L"names its rows.");
}

/// The text of a cell of the workbook's first sheet, by the field name of its column.
std::wstring FirstSheetCell(const fs::path& workbook, int32_t row, const std::wstring& field) {
    XlsKit::WorkbookFile book;
    if (!book.OpenFromFile(workbook)) return L"(unreadable)";
    const auto sheet = book.GetSheet(0);
    for (int32_t c = 0; c < sheet->ColumnCount(); ++c) {
        const XlsKit::Cell* name = sheet->GetCell(0, c);
        if (name && name->GetWideText() == field) {
            const XlsKit::Cell* cell = sheet->GetCell(row, c);
            return cell ? cell->GetWideText() : std::wstring();
        }
    }
    return L"(no column)";
}

// A workbook whose sheets both lack a column that names their rows cannot be read, but an edit of
// an activity with a row in it is written there, the row being found by its activity id: Save says
// the updates were saved, where the edit went and why the table no longer shows it, and nothing
// else. An edit of an activity without a row needs a new row, which needs the missing column: that
// save is refused, names each such activity and says its edits are still pending, and the workbook
// stays as it was.
TEST_F(ProgressTest, ASaveIntoAWorkbookThatCannotBeReadBackSaysWhereTheEditWent) {
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    const int other = NotStartedRow(row + 1);
    ASSERT_GE(other, 0);
    ASSERT_EQ(TaskAt(other)->project, TaskAt(row)->project);
    const int third = NotStartedRow(other + 1);
    ASSERT_GE(third, 0);
    ASSERT_EQ(TaskAt(third)->project, TaskAt(row)->project);
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_FALSE(updates->IsModeOn());
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    ASSERT_NE(project, nullptr);
    const fs::path workbook = project->GetWorkbookPath();
    ASSERT_TRUE(PutKeylessWorkbook(workbook, TaskAt(row)->task_code.text()));
    const std::wstring why =
        L"Its sheet \"TASK\" lacks the column \"wbs_id\", which names its rows.\nIts sheet "
        L"\"TASKRSRC\" lacks the column \"rsrc_id\", which names its rows.";
    g_shell->messages.clear();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 366);

    // The activity with a row: written, saved, and told so with where it went.
    ASSERT_TRUE(TypePercent(row, "30"));
    g_shell->messages.clear();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 362);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress updates have been saved.\n\nThe edits of project \"" +
                  project->GetProjectName() + L"\" were saved into its workbook \"" +
                  workbook.wstring() + L"\", where they stay. That workbook cannot be read back, "
                  L"so the table does not show them:\n" + why);
    EXPECT_FALSE(updates->HasUnsavedEdits());
    EXPECT_EQ(FirstSheetCell(workbook, 2, L"complete_pct"), L"30");

    // The activities without a row: refused, each named, and the workbook stays as it was.
    const std::string before = test::ReadFile(workbook);
    ASSERT_TRUE(TypePercent(other, "40"));
    ASSERT_TRUE(TypePercent(third, "45"));
    g_shell->messages.clear();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_EQ(g_shell->messages[0].second,
              L"The progress updates of project \"" + project->GetProjectName() +
                  L"\" could not be saved.\nIts sheet \"TASK\" lacks the column \"wbs_id\", which "
                  L"names its rows.\nActivities \"" + TaskAt(other)->task_code.text() + L"\", \"" +
                  TaskAt(third)->task_code.text() + L"\" have no row there, and a new row needs "
                  L"that column: their edits were not saved and are still pending, as is every "
                  L"other edit of the project.");
    EXPECT_NE(Edited(other, document::kActivityPercentCompleteField), nullptr);
    EXPECT_NE(Edited(third, document::kActivityPercentCompleteField), nullptr);
    EXPECT_EQ(test::ReadFile(workbook), before);
    // The same in the box the planner reads, one box, the names wrapped within it.
    EXPECT_EQ(ScreensOfMessageBoxes(*frame, "progress_save_without_row",
                                    [&] { ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_SAVE); }),
              1);
    EXPECT_TRUE(updates->HasUnsavedEdits());
    // Yes at the question before the window closes: told alike, and nothing closes.
    g_shell->answer = wxYES;
    g_shell->messages.clear();
    frame->Close();
    Pump();
    ASSERT_FALSE(g_shell->messages.empty());
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_NE(g_shell->messages[0].second.find(L"\nActivities \"" + TaskAt(other)->task_code.text() +
                                                L"\", \"" + TaskAt(third)->task_code.text() +
                                                L"\" have no row there"),
              std::wstring::npos)
        << Narrow(g_shell->messages[0].second);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(updates->HasUnsavedEdits());

    // Saved on Yes before another file opens, the edit of the activity with a row is told where
    // it went, and the file opens.
    g_shell->answer = wxOK;
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL);
    ASSERT_FALSE(updates->HasUnsavedEdits());
    ASSERT_TRUE(TypePercent(row, "35"));
    g_shell->messages.clear();
    g_shell->answer = wxYES;
    EXPECT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
    updates = frame->GetProgressUpdates();
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 417);
    EXPECT_NE(g_shell->messages[0].second.find(workbook.wstring() + L"\", where they stay."),
              std::wstring::npos)
        << Narrow(g_shell->messages[0].second);
    EXPECT_EQ(FirstSheetCell(workbook, 2, L"complete_pct"), L"35");
}

// A workbook another program changed while the mode was on is read back by the next Save as
// news: what it holds that cannot be taken is listed after the save, once.
TEST_F(ProgressTest, ASaveOverAWorkbookChangedElsewhereListsWhatItDoesNotTake) {
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    ASSERT_NE(project, nullptr);
    {
        XlsKit::WorkbookFile book;
        ASSERT_TRUE(book.OpenFromFile(project->GetWorkbookPath()));
        auto sheet = book.GetSheet(0);
        ASSERT_EQ(sheet->GetName(), "TASK");
        document::SetCellText(*sheet->GetOrCreateCell(sheet->RowCount(), 0), L"NO-SUCH");
        ASSERT_TRUE(book.WriteToStorage());
    }
    // Told after the first save only: the second finds the workbook as the first left it.
    const struct {
        const char* percent;
        bool listed;
    } saves[] = {{"20", true}, {"25", false}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.percent);
        ASSERT_TRUE(TypePercent(row, save.percent));
        g_shell->messages.clear();
        ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_SAVE);
        ASSERT_EQ(g_shell->messages.size(), save.listed ? 2u : 1u);
        EXPECT_EQ(g_shell->messages[0].first, 362);
        if (save.listed) {
            EXPECT_EQ(g_shell->messages[1].first, 369);
            EXPECT_NE(g_shell->messages[1].second.find(L"(\"NO-SUCH\"): names no activity of the "
                                                       L"project"),
                      std::wstring::npos)
                << Narrow(g_shell->messages[1].second);
        }
    }
}

// In French, the list at entry and the list that follows a refused Save are French through and
// through: each cell with its sheet, row, column letters and activity, and a value a row without
// an id held quoted as the rest of its line.
TEST_F(ProgressTest, ARefusedSaveListsTheCellsThatStopItInTheInterfaceLanguage) {
    const InterfaceLanguage french(L"FRA");
    ASSERT_TRUE(french.Loaded());
    const int row = NotStartedRow();
    ASSERT_GE(row, 0);
    const std::wstring code = TaskAt(row)->task_code.text();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_FALSE(updates->IsModeOn());
    const document::ProjectUpdate* project = updates->FindProject(TaskAt(row)->project->proj_id);
    ASSERT_NE(project, nullptr);
    const fs::path workbook = project->GetWorkbookPath();
    // Besides, a row without an id that holds a WBS code.
    std::wstring idTitle, wbsTitle;
    const std::map<std::wstring, int32_t> column = PutCellsTheGridCannotHold(
        workbook, code, [&](XlsKit::Sheet& sheet, const std::map<std::wstring, int32_t>& at) {
            idTitle = sheet.GetCell(1, at.at(L"task_code"))->GetWideText();
            wbsTitle = sheet.GetCell(1, at.at(L"wbs_id"))->GetWideText();
            document::SetCellText(*sheet.GetOrCreateCell(3, at.at(L"wbs_id")), L"W2");
        });
    ASSERT_FALSE(column.empty());
    const std::string before = test::ReadFile(workbook);
    const std::wstring wbsLetter = std::wstring(1, wchar_t(L'A' + column.at(L"wbs_id")));
    const std::wstring beyond =
        L"  TASK, ligne 3 (« " + code + L" »), colonne KO : « 45 » se trouve au-delà de la "
        L"colonne IV, la dernière d'une feuille : le classeur ne pourra pas être enregistré tant "
        L"que la cellule n'aura pas été supprimée";
    const std::wstring repeated =
        L"  TASK, ligne 3 (« " + code + L" »), colonne " + wbsLetter + L" : « note » est une "
        L"seconde valeur d'une cellule déjà lue, dont la première valeur a été reprise : le "
        L"classeur ne pourra pas être enregistré tant que l'une des deux n'aura pas été supprimée";

    g_shell->messages.clear();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_MODE);
    ASSERT_TRUE(updates->IsModeOn());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 369);
    const std::wstring& entered = g_shell->messages[0].second;
    for (const std::wstring& line :
         {beyond, repeated,
          L"  TASK, ligne 4 : sa cellule " + idTitle + L" est vide, la ligne n'a donc pas été "
          L"reprise. Elle contient " + wbsTitle + L" « W2 »"})
        EXPECT_NE(entered.find(line), std::wstring::npos) << Narrow(line) << "\n" << Narrow(entered);

    ASSERT_TRUE(TypePercent(row, "10"));
    g_shell->messages.clear();
    ClickOnContextTab(IDC_BUTTON_PROGRESSUPDATE_SAVE);
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_EQ(g_shell->messages[0].second,
              L"Les mises à jour d'avancement du projet « " + project->GetProjectName() +
                  L" » n'ont pas pu être enregistrées.\nIl contient des cellules qu'un "
                  L"enregistrement ne pourrait pas garder ; la liste qui suit les nomme une à une.");
    EXPECT_EQ(g_shell->messages[1].first, 419);
    const std::wstring list = platform::Text(419) + L"\n\nClasseur « " +
                              workbook.filename().wstring() + L" » :\n" + beyond + L"\n" + repeated;
    EXPECT_EQ(g_shell->messages[1].second, list);
    EXPECT_TRUE(updates->HasUnsavedEdits());
    EXPECT_EQ(test::ReadFile(workbook), before);

    // The same on Yes before another file opens, which then stays closed.
    g_shell->messages.clear();
    g_shell->answer = wxYES;
    EXPECT_FALSE(Open(test::Fixture("two_projects_v23.12.xer")));
    ASSERT_EQ(g_shell->messages.size(), 2u);
    EXPECT_EQ(g_shell->messages[0].first, 361);
    EXPECT_EQ(g_shell->messages[1].second, list);
    EXPECT_EQ(frame->GetOpenPath(), file);
    EXPECT_TRUE(updates->HasUnsavedEdits());
}

}  // namespace
}  // namespace kestrel::app
