// The filter list, the auto-filter popup and the find box on a display, each reached as a user
// reaches it: the ribbon's buttons, a column's filter button, Ctrl+F, and clicks and keys in them.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/backstage.h"
#include "app/kestrel_app.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "dialogs/auto_filter_popup.h"
#include "dialogs/display_pages.h"
#include "dialogs/filter_dialogs.h"
#include "dialogs/find_dialog.h"
#include "dialogs/options_sheet.h"
#include "gui_shell.h"
#include "modal_driver.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "platform/message_texts.h"
#include "platform/paths.h"
#include "test_files.h"
#include "update/update_workbook.h"
#include "update/workbook/workbook_file.h"
#include "values/text_convert.h"
#include "views/auto_filter.h"
#include "views/draw/display_scale.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

class FilterTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (!frame) return;
        ASSERT_TRUE(Open(test::Fixture("two_projects_v23.12.xer")));
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
    }
    size_t ActivityRows() const {
        size_t n = 0;
        for (view::Row* row : table->GetVisibleRows().rows) n += row->IsActivityRow() ? 1 : 0;
        return n;
    }
    view::Layout* Layout() const { return frame->GetViewSet()->GetActivityLayout(); }
    /// Auto Filter on by its ribbon button, and the table pane painted with the filter buttons.
    PaneHost* AutoFilterOn() {
        if (!frame->IsCommandChecked(IDC_BUTTON_ACT_AUTOFILTER))
            ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER);
        Pump();
        EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_ACT_AUTOFILTER));
        PaneHost* pane = frame->GetTablePane();
        pane->Update();
        Pump();
        return pane;
    }
    /// The popup of a column, opened by a click on the column's filter button at the right end of
    /// its header cell.
    dialogs::AutoFilterPopup* OpenColumnPopup(PaneHost* pane, uint32_t field) {
        const view::Column* column = Layout()->FindColumn(field);
        if (!column) return nullptr;
        const view::RectF header = column->GetHeaderRect();
        Click(pane,
              int(header.x + header.width - 10.0f * view::GetDisplayScale()) - pane->GetScrollX(),
              int(table->GetHeaderHeight() / 2));
        return pane->GetAutoFilterPopup();
    }
    /// The activities the table lists.
    std::set<const document::TaskRecord*> Listed() const {
        std::set<const document::TaskRecord*> listed;
        for (view::Row* row : frame->GetTablePane()->GetView()->GetVisibleRows().rows)
            if (row->IsActivityRow()) listed.insert(row->GetActivity());
        return listed;
    }

    view::View* table = nullptr;
};

TEST_F(FilterTest, TheFilterListNarrowsTheTableAndClearAllShowsEveryRow) {
    const size_t all = ActivityRows();
    ASSERT_EQ(all, 695u);
    EXPECT_TRUE(frame->IsCommandEnabled(IDC_BUTTON_ACT_FILTER));
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));

    // "Completed" and "In Progress", any of them.
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            EXPECT_FALSE(dialog.ClearAllButton()->IsEnabled());
            for (int id : {-6, -7}) {
                const int row = dialog.RowOf(id);
                ASSERT_GE(row, 0);
                ClickCell(dialog.Grid(), row, 0);
                EXPECT_TRUE(dialog.IsChecked(row));
            }
            EXPECT_TRUE(dialog.ClearAllButton()->IsEnabled());
            Click(dialog.AnyButton(), 8, dialog.AnyButton()->GetSize().y / 2);
            EXPECT_TRUE(dialog.AnyButton()->GetValue());
            // The details of the selected filter, read only.
            ClickCell(dialog.Grid(), dialog.RowOf(-6), 1);
            ASSERT_TRUE(dialog.DetailsButton()->IsEnabled());
            EXPECT_TRUE(WithModal<dialogs::FilterDetailDialog>(
                [&] { Press(dialog.DetailsButton()); },
                [&](dialogs::FilterDetailDialog& details) {
                    EXPECT_EQ(details.List()->GetItemCount(), 2);
                    EXPECT_EQ(details.List()->GetItemText(1, 3), "Completed");
                    ScreenshotOf(&details, "filter_details");
                    Press(details.FindWindow(wxID_OK));
                }));
            ScreenshotOf(&dialog, "filter_list");
            Press(dialog.FindWindow(wxID_OK));
        }));
    EXPECT_EQ(ActivityRows(), 94u);
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));
    Screenshot("filter_applied");

    // Checking and unchecking, then Cancel: nothing changes.
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            EXPECT_TRUE(dialog.AnyButton()->GetValue());
            EXPECT_TRUE(dialog.IsChecked(dialog.RowOf(-6)));
            ClickCell(dialog.Grid(), dialog.RowOf(-6), 0);
            EXPECT_FALSE(dialog.IsChecked(dialog.RowOf(-6)));
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
    EXPECT_EQ(ActivityRows(), 94u);

    // Clear All and OK in "any" mode: every row again, not none.
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            Press(dialog.ClearAllButton());
            EXPECT_FALSE(dialog.IsChecked(dialog.RowOf(-6)));
            EXPECT_FALSE(dialog.ClearAllButton()->IsEnabled());
            Press(dialog.FindWindow(wxID_OK));
        }));
    EXPECT_EQ(ActivityRows(), all);
    ASSERT_NE(Layout()->GetFilterSet(), nullptr);
    EXPECT_EQ(Layout()->GetFilterSet()->Mode(), view::kAny);
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_FILTER));

    // Only over the activity table.
    frame->SelectPage(kPageWbs);
    Pump();
    EXPECT_FALSE(frame->IsCommandEnabled(IDC_BUTTON_ACT_FILTER));
}

TEST_F(FilterTest, TwoValuesCheckedInTheAutoFilterMakeAFilterNamedAfterTheColumn) {
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_AUTOFILTER));
    PaneHost* pane = AutoFilterOn();
    view::Column* column = Layout()->GetColumn(0);
    ASSERT_NE(column, nullptr);
    const std::wstring caption = column->GetCaption(0);
    // The column's filter button sits at the right end of its header cell.
    const view::RectF header = column->GetHeaderRect();
    const float scale = view::GetDisplayScale();
    const int buttonX = int(header.x + header.width - 10.0f * scale) - pane->GetScrollX();
    const int buttonY = int(table->GetHeaderHeight() / 2);
    const view::Row* selected = table->GetSelectedRow();
    Click(pane, buttonX, buttonY);
    dialogs::AutoFilterPopup* popup = pane->GetAutoFilterPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(table->GetSelectedRow(), selected);  // the click went to the button only
    // Under the header, at the click.
    EXPECT_EQ(popup->GetScreenPosition().y,
              pane->GetScreenPosition().y + int(table->GetHeaderHeight()));
    EXPECT_EQ(popup->GetScreenPosition().x, pane->ClientToScreen(wxPoint(buttonX, 0)).x);
    EXPECT_EQ(popup->Session().Caption(), caption);

    auto clickCheck = [&](size_t line) { ClickCheckBox(*popup, line); };
    clickCheck(0);  // select all off: every value off, OK disabled
    EXPECT_FALSE(popup->IsChecked(1));
    EXPECT_FALSE(popup->OkButton()->IsEnabled());
    clickCheck(1);
    clickCheck(2);
    EXPECT_TRUE(popup->OkButton()->IsEnabled());
    EXPECT_TRUE(popup->IsChecked(2));
    EXPECT_FALSE(popup->IsChecked(0));
    ScreenshotOf(popup, "auto_filter_popup");
    Screenshot("auto_filter_open");
    Press(popup->OkButton());
    EXPECT_TRUE(WaitUntil([pane] { return !pane->GetAutoFilterPopup(); }, "the popup to close"));
    const view::FilterSet* set = Layout()->GetAutoFilterSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Filters().size(), 1u);
    EXPECT_EQ(set->Filters()[0]->Name(), caption);
    EXPECT_EQ(ActivityRows(), 2u);
    EXPECT_TRUE(column->HasAutoFilter());
    // The chart follows at once: it shows what a fresh paint of it shows, not the rows before.
    PaneHost* chart = frame->GetRightPane();
    const wxImage shown = OnScreen(chart);
    chart->Refresh(false);
    const wxImage fresh = OnScreen(chart);
    ASSERT_EQ(shown.GetSize(), fresh.GetSize());
    EXPECT_TRUE(std::equal(shown.GetData(),
                           shown.GetData() + 3 * shown.GetWidth() * shown.GetHeight(),
                           fresh.GetData()));
    Screenshot("auto_filter_applied");

    // Opened again and closed by a change of category: the filter stays in force.
    Click(pane, buttonX, buttonY);
    ASSERT_NE(pane->GetAutoFilterPopup(), nullptr);
    EXPECT_TRUE(pane->GetAutoFilterPopup()->Session().IsFiltered());
    frame->SelectPage(kPageWbs);
    Pump();
    EXPECT_EQ(pane->GetAutoFilterPopup(), nullptr);
    frame->SelectPage(kPageActivities);
    Pump();
    ASSERT_EQ(Layout()->GetAutoFilterSet()->Filters().size(), 1u);
    EXPECT_EQ(ActivityRows(), 2u);

    // Near the screen's right edge the popup is pushed left to end at it.
    const int display = wxDisplay::GetFromWindow(pane);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    pane->OpenAutoFilter(column->FieldId(), area.GetRight() - pane->GetScreenPosition().x - 5);
    popup = pane->GetAutoFilterPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetScreenPosition().x + popup->GetSize().x, area.GetRight() + 1);
    // The band clears the column.
    ClickMiddle(popup->Band());
    EXPECT_TRUE(WaitUntil([pane] { return !pane->GetAutoFilterPopup(); }, "the popup to close"));
    EXPECT_TRUE(Layout()->GetAutoFilterSet()->Filters().empty());
    EXPECT_EQ(ActivityRows(), 695u);

    // Switched off: no buttons, no column filters left.
    ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER);
    Pump();
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_ACT_AUTOFILTER));
    EXPECT_EQ(Layout()->GetAutoFilterSet(), nullptr);
}

// A schedule whose values differ underneath while they show one text, beside rows of 0:
// remaining durations of 14 and 13.875 days ("14") and of 5 and 5.125 ("5"); physical
// percentages of 44.9951 and 45.0049 ("45%") and costs of 1,199.9951 and 1,200.0049, each pair
// farther apart than the values' own equality allows.
std::string RoundedValuesXer() {
    std::string text =
        "ERMHDR\t19.12\t2024-03-01\tProject\tadmin\tAdmin\tdb\tProject Management\tUSD\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\t"
        "wbs_name\n%R\t100\t10\t\tY\tP1\tRounded\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code\t"
        "remain_drtn_hr_cnt\tphys_complete_pct\n";
    const char* rows[][3] = {{"0", "0", "0"},
                             {"112", "44.9951", "1199.9951"},
                             {"111", "45.0049", "1200.0049"},
                             {"0", "0", "0"},
                             {"40", "12.4951", "7.4951"},
                             {"41", "12.5049", "7.5049"}};
    std::string values;
    for (int i = 0; i < 6; ++i) {
        const std::string id = std::to_string(1000 + i);
        text += "%R\t" + id + "\t10\t100\tA" + std::to_string(i + 1) + "\tTask " + id +
                "\tTK_NotStart\t" + rows[i][0] + "\t" + rows[i][1] + "\n";
        values += "%R\t901\t" + id + "\t10\t" + rows[i][2] + "\n";
    }
    return text +
           "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\t"
           "logical_data_type\n%R\t901\tTASK\tuser_cost\tAllowance\tFT_MONEY\n"
           "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tproj_id\tudf_number\n" +
           values + "%E\n";
}

// A workbook export whose date cells hold seconds, as day numbers do, beside the minutes the
// table shows: 12:00:00 and 12:00:20 show one text, so do 06:00:00 and 06:00:50.
void WriteRoundedDatesWorkbook(const fs::path& file) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(2);
    const std::vector<std::vector<std::wstring>> sheets[] = {
        {{L"user_data"}, {L"User Data"}, {L"DurationQtyType=QT_Day"}},
        {{L"task_code", L"task_name", L"target_start_date"},
         {L"Activity ID", L"Activity Name", L"Planned Start"},
         {L"D1", L"Midnight", L"45355"},
         {L"D2", L"Noon", L"45355.5"},
         {L"D3", L"Noon and 20 s", L"45355.50023148148"},
         {L"D4", L"Midnight again", L"45355"},
         {L"D5", L"Six", L"45356.25"},
         {L"D6", L"Six and 50 s", L"45356.25057870370"}}};
    const char* names[] = {"USERDATA", "TASK"};
    for (size_t s = 0; s < 2; ++s) {
        auto sheet = book.GetSheet(s);
        ASSERT_TRUE(sheet->SetName(names[s]));
        for (size_t r = 0; r < sheets[s].size(); ++r)
            for (size_t c = 0; c < sheets[s][r].size(); ++c)
                document::SetCellText(*sheet->GetOrCreateCell(int32_t(r), int32_t(c)),
                                      sheets[s][r][c]);
    }
    fs::remove(file);
    ASSERT_TRUE(book.SaveAsNewFile(file)) << book.LastError();
}

// Unticking one text in a column's auto-filter hides the rows that show it and no other: a row
// whose value differs underneath from the first row of its text, but shows that text, stays
// listed while the text stays ticked. Durations, percentages, costs and dates alike.
TEST_F(FilterTest, UntickingATextHidesExactlyTheRowsThatShowIt) {
    const fs::path dates = fs::path(::testing::TempDir()) / "kestrel_rounded_dates.xls";
    WriteRoundedDatesWorkbook(dates);
    struct Case {
        const char* what;
        bool workbook;
        uint32_t field;
    };
    const Case cases[] = {
        {"remaining duration", false, 80},
        {"physical % complete", false, 175},
        {"cost user field", false, 100901},
        {"planned start", true, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.workbook) {
            ASSERT_TRUE(Open(dates));
        } else {
            ASSERT_TRUE(OpenText("kestrel_rounded_values.xer", RoundedValuesXer()));
        }
        frame->SelectPage(kPageActivities);
        Pump();
        table = frame->GetTablePane()->GetView();
        ASSERT_NE(table, nullptr);
        // The column third from the left, in view.
        view::Layout* layout = Layout();
        if (!layout->FindColumn(c.field)) {
            ASSERT_NE(layout->AddColumn(c.field, 120.0f), nullptr);
        }
        for (int j = 0; j < layout->GetColumnCount(); ++j)
            if (layout->GetColumn(uint32_t(j))->FieldId() == c.field)
                layout->MoveColumn(uint32_t(j), 2);
        table->Regroup();
        frame->RedrawPanes();
        PaneHost* pane = AutoFilterOn();

        // What each activity shows in the list, and the text of A1 (D1), which is unticked.
        document::Document* document = frame->GetViewSet()->GetDocument();
        std::map<const document::TaskRecord*, std::wstring> texts;
        for (const auto& task : document->activities)
            texts[task.get()] = view::AutoFilterText(*task->GetColumnValue(int(c.field)));
        const std::wstring unticked = texts.at(document->activities.front().get());
        // The fixture holds what the filter must tell apart: a text shown by two values that
        // are not equal.
        bool sharedText = false;
        for (const auto& a : document->activities)
            for (const auto& b : document->activities)
                sharedText = sharedText || (texts[a.get()] == texts[b.get()] &&
                                            texts[a.get()] != unticked &&
                                            !a->GetColumnValue(int(c.field))
                                                 ->equals(*b->GetColumnValue(int(c.field))));
        std::wstring shown;
        for (const auto& [task, text] : texts) shown += text + L" | ";
        ASSERT_TRUE(sharedText) << ToNarrow(shown);

        dialogs::AutoFilterPopup* popup = OpenColumnPopup(pane, c.field);
        ASSERT_NE(popup, nullptr);
        const auto& values = popup->Session().Values();
        size_t item = 0;
        for (size_t i = 0; i < values.size() && item == 0; ++i)
            if (values[i].text == unticked) item = i + 1;
        ASSERT_GT(item, 0u) << "no line of the unticked text";
        ClickCheckBox(*popup, item);
        ASSERT_FALSE(popup->IsChecked(item));
        Press(popup->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return pane->GetAutoFilterPopup() == nullptr; },
                              "the popup closed"));

        // Listed: every activity that shows another text; hidden: those that show it.
        const std::set<const document::TaskRecord*> listed = Listed();
        for (const auto& [task, text] : texts)
            EXPECT_EQ(listed.count(task), text == unticked ? 0u : 1u)
                << ToNarrow(task->task_code.text()) << " shows " << ToNarrow(text);
        Screenshot(std::string("auto_filter_rounded_") + (c.workbook ? "dates" : "values"));
    }
}

// A column's filter keeps the rows it kept through a change of the durations' decimals, then of
// their unit, in Options: when a switch of layouts and back lists the table anew, and when the
// popup's OK does so without a change. The popup shows checked exactly the texts the kept rows
// show. Remaining durations of 14 and 13.875 days both show "14" in whole days, "14.00" and
// "13.88" in two decimals, "112" and "111" in hours.
TEST_F(FilterTest, ADisplayChangeInOptionsKeepsTheRowsAColumnFilterKeeps) {
    constexpr uint32_t kRemaining = 80;
    const StoredSettings stored = SavedSettings();
    ASSERT_TRUE(OpenText("kestrel_rounded_values.xer", RoundedValuesXer()));
    frame->SelectPage(kPageActivities);
    Pump();
    table = frame->GetTablePane()->GetView();
    ASSERT_NE(table, nullptr);
    PaneHost* pane = AutoFilterOn();
    // "0" unticked: the two activities with none left go.
    dialogs::AutoFilterPopup* popup = OpenColumnPopup(pane, kRemaining);
    ASSERT_NE(popup, nullptr);
    size_t zero = 0;
    for (size_t i = 0; i < popup->Session().Values().size() && zero == 0; ++i)
        if (popup->Session().Values()[i].text == L"0") zero = i + 1;
    ASSERT_GT(zero, 0u);
    ClickCheckBox(*popup, zero);
    Press(popup->OkButton());
    ASSERT_TRUE(WaitUntil([&] { return pane->GetAutoFilterPopup() == nullptr; }, "closed"));
    const std::set<const document::TaskRecord*> kept = Listed();
    ASSERT_EQ(kept.size(), 4u);

    struct Change {
        const char* what;
        wxChoice* (dialogs::UnitsPage::*choice)() const;
        const char* line;
    };
    const Change changes[] = {{"decimals", &dialogs::UnitsPage::DurationDecimals, "2"},
                              {"unit", &dialogs::UnitsPage::DurationUnit, "Hours"}};
    wxComboBox* layouts = frame->FindCombo(IDC_COMBO_ACTIVITY_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    const wxString home = layouts->GetStringSelection();
    const wxString other = layouts->GetString(home == layouts->GetString(0) ? 1 : 0);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        frame->SelectPage(kPageFile);
        ASSERT_TRUE(WaitUntilPlaced(frame));
        ASSERT_TRUE(WithModal<dialogs::OptionsSheet>(
            [&] { Press(frame->GetBackstage()->GetEntry(ID_TOOLS_OPTIONS)); },
            [&](dialogs::OptionsSheet& sheet) {
                auto* units =
                    static_cast<dialogs::UnitsPage*>(sheet.GetOptionPage(dialogs::kUnitsPage));
                wxChoice* choice = (units->*c.choice)();
                choice->SetFocus();
                Pump();
                wxUIActionSimulator().Select(c.line);
                EXPECT_TRUE(WaitUntil([&] { return choice->GetStringSelection() == c.line; },
                                      "the unit chosen"));
                Press(sheet.FindWindow(wxID_OK));
            }));
        frame->GetBackstage()->SetFocus();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !frame->IsBackstageShown(); }, "the File page gone"));

        ChooseLayout(layouts, other);
        ChooseLayout(layouts, home);
        table = frame->GetTablePane()->GetView();
        EXPECT_EQ(Listed(), kept);

        popup = OpenColumnPopup(pane, kRemaining);
        ASSERT_NE(popup, nullptr);
        std::set<std::wstring> keptTexts;
        for (const auto& task : frame->GetViewSet()->GetDocument()->activities)
            if (kept.count(task.get()))
                keptTexts.insert(view::AutoFilterText(*task->GetColumnValue(int(kRemaining))));
        const auto& values = popup->Session().Values();
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(popup->IsChecked(i + 1), keptTexts.count(values[i].text) == 1)
                << ToNarrow(values[i].text);
        ScreenshotOf(popup, std::string("auto_filter_after_") + c.what);
        Press(popup->OkButton());
        ASSERT_TRUE(WaitUntil([&] { return pane->GetAutoFilterPopup() == nullptr; }, "closed"));
        EXPECT_EQ(Listed(), kept);
    }
    SavedSettings() = stored;
    ApplyWorkingSettings(stored);
    frame->RedrawPanes();
}

TEST_F(FilterTest, FilterDetailsShowEveryTextWholeUnderHeadersOfTheTextTables) {
    // In French, whose headers are longer; the English texts come back however the test ends.
    const InterfaceLanguage french(L"FRA");
    ASSERT_TRUE(french.Loaded());
    ASSERT_TRUE(WithModal<dialogs::ActivityFiltersDialog>(
        [&] { ClickRibbonButton(frame, IDC_BUTTON_ACT_FILTER); },
        [&](dialogs::ActivityFiltersDialog& dialog) {
            // Eight conditions under "(Any of the following)".
            ClickCell(dialog.Grid(), dialog.RowOf(-14), 1);
            EXPECT_TRUE(WithModal<dialogs::FilterDetailDialog>(
                [&] { Press(dialog.DetailsButton()); },
                [&](dialogs::FilterDetailDialog& details) {
                    wxListCtrl* list = details.List();
                    ASSERT_EQ(list->GetItemCount(), 9);
                    EXPECT_EQ(list->GetItemText(0, 1), "(Any of the following)");
                    int total = 0;
                    for (int col = 0; col < list->GetColumnCount(); ++col) {
                        SCOPED_TRACE(col);
                        wxListItem header;
                        header.SetMask(wxLIST_MASK_TEXT);
                        ASSERT_TRUE(list->GetColumn(col, header));
                        EXPECT_EQ(header.GetText(), wxString(platform::Text(3420 + col)));
                        const int width = list->GetColumnWidth(col);
                        EXPECT_GT(width, list->GetTextExtent(header.GetText()).x);
                        for (int item = 0; item < list->GetItemCount(); ++item)
                            EXPECT_GT(width, list->GetTextExtent(list->GetItemText(item, col)).x)
                                << list->GetItemText(item, col);
                        total += width;
                    }
                    wxListItem first;
                    first.SetMask(wxLIST_MASK_TEXT);
                    list->GetColumn(0, first);
                    EXPECT_EQ(first.GetText(), wxString::FromUTF8("Afficher toutes les lignes"));
                    // No column runs past the list's right edge.
                    EXPECT_LE(total, list->GetClientSize().x);
                    ScreenshotOf(&details, "filter_details_wide");
                    Press(details.FindWindow(wxID_OK));
                }));
            Press(dialog.FindWindow(wxID_CANCEL));
        }));
}

TEST_F(FilterTest, TheAutoFilterPopupIsFramedAndWideEnoughForItsLongestValue) {
    PaneHost* pane = AutoFilterOn();
    // The activity names, the longest values of the table.
    view::Column* names = Layout()->FindColumn(122);
    ASSERT_NE(names, nullptr);
    const view::RectF header = names->GetHeaderRect();
    const int buttonX =
        int(header.x + header.width - 10.0f * view::GetDisplayScale()) - pane->GetScrollX();
    ASSERT_LT(buttonX, pane->GetClientSize().x);
    Click(pane, buttonX, int(table->GetHeaderHeight() / 2));
    dialogs::AutoFilterPopup* popup = pane->GetAutoFilterPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(popup));
    wxListCtrl* list = popup->List();
    // Every value with its check box fits the list's column, which the list shows whole:
    // nothing to scroll to, nothing cut.
    const int box = wxRendererNative::Get().GetCheckBoxSize(list).x;
    int widest = 0;
    for (long line = 0; line < list->GetItemCount(); ++line)
        widest = std::max(widest, box + list->GetTextExtent(list->GetItemText(line)).x);
    EXPECT_GT(widest, 300);  // names longer than the popup once was wide
    EXPECT_LT(widest, list->GetColumnWidth(0));
    EXPECT_LE(list->GetColumnWidth(0), list->GetClientSize().x);
    // Still on the screen.
    const int display = wxDisplay::GetFromWindow(pane);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    EXPECT_LE(popup->GetScreenPosition().x + popup->GetSize().x, area.GetRight() + 1);
    // A grey line all round sets it off from the white table beneath.
    const wxImage shown = OnScreen(popup);
    ASSERT_TRUE(shown.IsOk());
    // Grey, neither the white of the popup nor the black of a window not painted yet.
    auto grey = [&](int x, int y) {
        for (unsigned char c : {shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)})
            if (c < 64 || c > 200) return false;
        return true;
    };
    const int w = shown.GetWidth(), h = shown.GetHeight();
    // The margin inside the line is the popup's own white.
    EXPECT_EQ(shown.GetRed(2, h / 2), 255);
    for (int x = 0; x < w; x += 7) {
        EXPECT_TRUE(grey(x, 0)) << x;
        EXPECT_TRUE(grey(x, h - 1)) << x;
    }
    for (int y = 0; y < h; y += 7) {
        EXPECT_TRUE(grey(0, y)) << y;
        EXPECT_TRUE(grey(w - 1, y)) << y;
    }
    ScreenshotOf(popup, "auto_filter_popup_names");
    Press(popup->CancelButton());
    ClickRibbonButton(frame, IDC_BUTTON_ACT_AUTOFILTER);
    Pump();
}

TEST_F(FilterTest, CtrlFFindsRowByRowAndSaysWhenThereIsNoMore) {
    EXPECT_EQ(frame->GetFindDialog(), nullptr);
    dialogs::FindDialog* find = OpenFindByKeys(*frame);
    ASSERT_NE(find, nullptr);
    wxUIActionSimulator sim;
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    EXPECT_EQ(find->FieldChoice()->GetStringSelection(), "Activity Name");
    EXPECT_FALSE(find->FindNextButton()->IsEnabled());
    Click(find->WholeValue(), 8, find->WholeValue()->GetSize().y / 2);
    ASSERT_TRUE(find->WholeValue()->GetValue());
    find->TextEdit()->SetFocus();
    Pump();
    sim.Text("conclude conform agreement");
    ASSERT_TRUE(WaitUntil([find] { return find->FindNextButton()->IsEnabled(); }, "Find Next"));
    std::set<const view::Row*> found;
    for (int i = 0; i < 3; ++i) {
        Press(find->FindNextButton());
        const view::Row* row = table->GetSelectedRow();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->IsActivityRow());
        EXPECT_EQ(row->GetActivity()->task_name.text(), L"Conclude conform agreement");
        found.insert(row);
    }
    EXPECT_EQ(found.size(), 3u);
    ScreenshotOf(find, "find_dialog");
    Screenshot("find_found");
    g_shell->messages.clear();
    Press(find->FindNextButton());
    ASSERT_EQ(g_shell->messages.size(), 1u);
    EXPECT_EQ(g_shell->messages[0].first, 247);
    // Over the find box that asked, not behind it.
    EXPECT_EQ(g_shell->messageParents.back(), find);
    EXPECT_EQ(found.count(table->GetSelectedRow()), 1u);  // the last match stays selected

    // Closing it tells the frame, which lets it go; its options are there the next time.
    Press(find->CloseButton());
    EXPECT_TRUE(WaitUntil([this] { return !frame->GetFindDialog(); }, "the find box to go"));
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    ASSERT_TRUE(frame->RunCommand(IDC_BUTTON_FIND));
    find = frame->GetFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->WholeValue()->GetValue());
    // A click on another category's tab closes it: it searched the table that was shown. The
    // Find button works again on the new page.
    ASSERT_TRUE(ClickPageTab(frame, kPageWbs));
    ASSERT_EQ(frame->GetCategory(), kPageWbs);
    EXPECT_EQ(frame->GetFindDialog(), nullptr);
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    ASSERT_TRUE(ClickRibbonButton(frame, IDC_BUTTON_FIND));
    ASSERT_TRUE(WaitUntil([this] { return frame->GetFindDialog(); }, "the find box"));
    EXPECT_TRUE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    // A category without a searchable table closes it, and Ctrl+F does nothing there.
    ASSERT_TRUE(ClickPageTab(frame, kPageAssignments));
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(frame->GetFindDialog(), nullptr);
    EXPECT_FALSE(frame->IsCommandChecked(IDC_BUTTON_FIND));
    frame->GetTablePane()->SetFocus();
    sim.Char('f', wxMOD_CONTROL);
    Pump();
    EXPECT_EQ(frame->GetFindDialog(), nullptr);
}

}  // namespace
}  // namespace kestrel::app
