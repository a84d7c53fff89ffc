// shell_bench FILE: the viewer as a user meets it, on a display (run under xvfb-run). Each click
// is an event given to the window that takes it (a pane, a ribbon button, a combo) and timed from
// there to the end of the repaint of the panes it changed; work deferred to idle time comes after
// and is not counted. Prints JSON:
//   window_shown_s          process start to the empty viewer's first painted frame
//   first_painted_screen_s  the open (a load on its own thread) to the file's first painted screen
//   sort_click_ms, collapse_all_ms, expand_all_ms, collapse_to_ms, layout_switch_ms,
//   layout_switch_selected_ms, sort_click_selected_ms (a row selected mid-pane, kept),
//   page_scroll_repaint_ms, arrow_key_ms, wheel_ms   {"median", "max"} of several
//   theme_switch_ms         a visual theme chosen, to the end of the whole window's repaint
//   category_first_visit_ms the first switch to each category (Assignments once its worker is done)
//   auto_filter_popup       per column: its values, the popup opened from the column's filter
//                           button to the popup painted with them (open_ms), and its OK with the
//                           first value unticked to the panes painted with the rows left (ok_ms)
//   enter_update_mode_s     progress-update mode switched on (an XER file: its workbooks go
//                           into "<name>/" beside it)
//   editor_open_ms          an in-place editor opened over a percent-complete cell
//   save                    1,000 edits spread over the projects, saved
//   save_all_projects_s     one edit in every project, saved, once every activity has a row in
//                           its project's workbook (set up by an untimed save of an edit of each)
//   rss_empty_viewer_mb, rss_after_load_mb, rss_after_all_categories_mb, peak_rss_mb
#include <time.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/ribbon/buttonbar.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/category_table.h"
#include "dialogs/auto_filter_popup.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/ribbon_def.h"
#include "bench_util.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/task_record.h"
#include "update/progress_updates.h"
#include "values/s_number.h"
#include "views/auto_filter.h"
#include "viewer_session.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/view.h"

namespace {

using namespace kestrel;
using bench::PaintPanes;
using bench::WaitForWorker;
namespace fs = std::filesystem;

// Seconds since this process started (the kernel counts in clock ticks since boot).
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i != 22) continue;
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
    }
    return -1;
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Paints what the frame asked to repaint, as the screen's next frame would.
void PaintInvalidated(app::MainFrame& frame) {
    frame.Update();
    for (app::PaneHost* pane : {frame.GetTablePane(), frame.GetRightPane(), frame.GetDetailPane()})
        if (pane->IsShownOnScreen()) pane->Update();
}


// Milliseconds from giving the event to the end of the repaint; idle work runs afterwards.
double TimedMs(app::MainFrame& frame, const std::function<void()>& input) {
    bench::PumpEvents();
    bench::Stopwatch watch;
    input();
    PaintInvalidated(frame);
    const double ms = watch.Seconds() * 1000.0;
    bench::PumpEvents();
    return ms;
}

struct Figures {
    std::vector<double> ms;
    std::string Json() const {
        if (ms.empty()) return "null";
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        char text[96];
        std::snprintf(text, sizeof text, "{\"median\": %.1f, \"max\": %.1f}",
                      sorted[sorted.size() / 2], sorted.back());
        return text;
    }
};

// A click on a ribbon button as the button bar reports it.
void PressRibbonButton(app::MainFrame& frame, int id) {
    wxRibbonButtonBar* bar = frame.FindButtonBar(id);
    if (!bar) {
        std::fprintf(stderr, "no ribbon button %d\n", id);
        return;
    }
    wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id, bar);
    event.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(event);
}

// A choice in a ribbon combo as the combo reports it.
void ChooseInCombo(app::MainFrame& frame, int id, int item) {
    wxComboBox* combo = frame.FindCombo(id);
    if (!combo || item < 0 || unsigned(item) >= combo->GetCount()) {
        std::fprintf(stderr, "no item %d in combo %d\n", item, id);
        return;
    }
    combo->SetSelection(item);
    wxCommandEvent event(wxEVT_COMBOBOX, id);
    event.SetEventObject(combo);
    event.SetInt(item);
    event.SetString(combo->GetString(unsigned(item)));
    combo->GetEventHandler()->ProcessEvent(event);
}

void Mouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftDown);
    window->GetEventHandler()->ProcessEvent(event);
}

void Key(wxWindow* window, int code) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(window);
    event.m_keyCode = code;
    window->GetEventHandler()->ProcessEvent(event);
}

void WheelDown(wxWindow* window) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(100, 200));
    event.m_wheelRotation = -120;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.m_columnsPerAction = 3;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    window->GetEventHandler()->ProcessEvent(event);
}

// The client x of the middle of a column's header cell, left of its filter button.
int HeaderX(view::View& table, int column) {
    view::Layout* layout = table.GetLayout();
    if (!layout) return 40;
    const float scale = view::GetDisplayScale();
    float left = 0;
    for (int i = 0; i < column && i < layout->GetColumnCount(); ++i)
        left += view::ScaledColumnWidth(layout->GetColumn(i)->Width(), scale);
    const float width = column < layout->GetColumnCount()
                            ? view::ScaledColumnWidth(layout->GetColumn(column)->Width(), scale)
                            : 40.0f;
    return int(left + std::min(width / 3, 30.0f));
}

struct PopupFigures {
    PopupFigures(const char* columnName, uint32_t fieldId) : name(columnName), field(fieldId) {}
    const char* name;
    uint32_t field;
    size_t values = 0;
    Figures open, ok;
};

// Each column's auto-filter popup opened from its filter button, a value unticked and OK, three
// times; the band then clears the column's filter (untimed). Auto Filter is on meanwhile.
void TimeAutoFilterPopups(app::MainFrame& frame, app::PaneHost& pane,
                          std::vector<PopupFigures>& columns) {
    view::View* table = pane.GetView();
    view::Layout* layout = table ? table->GetLayout() : nullptr;
    if (!layout || !frame.RunCommand(app::IDC_BUTTON_ACT_AUTOFILTER)) return;
    bench::PumpEvents();
    const float scale = view::GetDisplayScale();
    for (PopupFigures& column : columns) {
        const view::Column* shown = layout->FindColumn(column.field);
        if (!shown) continue;
        const view::RectF header = shown->GetHeaderRect();
        const int x = std::min(int(header.x + header.width - 10.0f * scale) - pane.GetScrollX(),
                               pane.GetClientSize().x - 20);
        for (int run = 0; run < 3; ++run) {
            dialogs::AutoFilterPopup* popup = nullptr;
            column.open.ms.push_back(TimedMs(frame, [&] {
                pane.OpenAutoFilter(column.field, x);
                popup = pane.GetAutoFilterPopup();
                if (!popup) return;
                bench::PumpEvents();
                popup->Update();
                popup->List()->Update();
            }));
            if (!popup || popup->LineCount() < 3) {
                pane.CloseAutoFilter();
                break;
            }
            column.values = popup->LineCount() - 1;
            popup->Toggle(1);
            wxButton* ok = popup->OkButton();
            column.ok.ms.push_back(TimedMs(frame, [&] {
                wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
                event.SetEventObject(ok);
                ok->GetEventHandler()->ProcessEvent(event);
                bench::PumpEvents();
            }));
            pane.OpenAutoFilter(column.field, x);
            if (dialogs::AutoFilterPopup* again = pane.GetAutoFilterPopup()) {
                Mouse(again->Band(), wxEVT_LEFT_DOWN, 5, 5, true);
                bench::PumpEvents();
            }
        }
    }
    frame.RunCommand(app::IDC_BUTTON_ACT_AUTOFILTER);
    bench::PumpEvents();
}


}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_bench FILE   (needs a display: xvfb-run)\n");
        return 2;
    }
    const fs::path file = fs::absolute(argv[1]);
    bench::ViewerSession session("shell_bench", argv);
    if (!session.Started()) return 1;
    app::MainFrame& frame = session.Frame();
    frame.SetMessageSink([](int id, const std::wstring&) { std::fprintf(stderr, "message %d\n", id); });
    bench::PumpEvents();
    frame.Update();
    PaintPanes(frame);
    const double windowShown = SecondsSinceProcessStart();
    const double rssEmpty = ResidentMb();
    bench::PumpEvents();

    bench::Stopwatch watch;
    if (!session.Open(file)) return 1;
    PaintPanes(frame);
    const double firstPaint = watch.Seconds();
    bench::PumpEvents();
    const double rssAfterLoad = ResidentMb();

    app::PaneHost* pane = frame.GetTablePane();
    view::View* table = pane->GetView();
    if (!table) {
        std::fprintf(stderr, "no table after the open\n");
        return 1;
    }
    pane->SetFocus();

    // Scrolling: Page Down and the wheel with nothing selected move the view.
    Figures pageScroll, wheel, arrows;
    for (int i = 0; i < 20; ++i)
        pageScroll.ms.push_back(TimedMs(frame, [&] { Key(pane, WXK_PAGEDOWN); }));
    for (int i = 0; i < 20; ++i) wheel.ms.push_back(TimedMs(frame, [&] { WheelDown(pane); }));

    // A header click sorts by the column, a second one the other way round.
    const int headerY = int(table->GetHeaderHeight() / 2);
    const auto sortClicks = [&](Figures& figures) {
        for (int column : {1, 1, 2, 2, 3}) {
            const int x = HeaderX(*table, column);
            figures.ms.push_back(TimedMs(frame, [&] {
                Mouse(pane, wxEVT_LEFT_DOWN, x, headerY, true);
                Mouse(pane, wxEVT_LEFT_UP, x, headerY, false);
            }));
        }
    };
    Figures sort;
    sortClicks(sort);

    // A row clicked, then the arrows move the selection.
    pane->ScrollTo(0, 0);
    TimedMs(frame, [&] {
        const int y = int(table->GetHeaderHeight() + table->GetRowHeight() * 2.5f);
        Mouse(pane, wxEVT_LEFT_DOWN, 60, y, true);
        Mouse(pane, wxEVT_LEFT_UP, 60, y, false);
    });
    for (int i = 0; i < 20; ++i)
        arrows.ms.push_back(TimedMs(frame, [&] { Key(pane, i < 15 ? WXK_DOWN : WXK_UP); }));

    Figures collapseAll, expandAll, collapseTo;
    for (int i = 0; i < 3; ++i) {
        collapseAll.ms.push_back(TimedMs(frame, [&] { PressRibbonButton(frame, app::IDC_BUTTON_ACT_COLL_ALL); }));
        expandAll.ms.push_back(TimedMs(frame, [&] { PressRibbonButton(frame, app::IDC_BUTTON_ACT_EXP_ALL); }));
    }
    if (wxComboBox* levels = frame.FindCombo(app::IDC_COMBO_ACT_COLL_TO)) {
        const int count = int(levels->GetCount());
        for (int item : {1, 2, 0, 1, count - 1})
            if (item >= 0 && item < count)
                collapseTo.ms.push_back(
                    TimedMs(frame, [&] { ChooseInCombo(frame, app::IDC_COMBO_ACT_COLL_TO, item); }));
    }

    // Another layout of the Activities page and back, twice.
    const auto switchLayouts = [&](Figures& figures) {
        wxComboBox* layouts = frame.FindCombo(app::IDC_COMBO_ACTIVITY_LAYOUT);
        if (!layouts || layouts->GetCount() < 2) return;
        const int home = std::max(layouts->GetSelection(), 0);
        const int other = home == 0 ? 1 : 0;
        for (int item : {other, home, other, home})
            figures.ms.push_back(TimedMs(
                frame, [&] { ChooseInCombo(frame, app::IDC_COMBO_ACTIVITY_LAYOUT, item); }));
    };
    Figures layoutSwitch;
    switchLayouts(layoutSwitch);

    // The same with a row selected in the middle of the pane, which both layouts keep selected
    // and in view; then header clicks that move it.
    Figures layoutSwitchSelected, sortSelected;
    pane->ScrollTo(0, pane->GetRangeY() / 2);
    TimedMs(frame, [&] {
        const int y = pane->GetClientSize().y / 2;
        Mouse(pane, wxEVT_LEFT_DOWN, 60, y, true);
        Mouse(pane, wxEVT_LEFT_UP, 60, y, false);
    });
    switchLayouts(layoutSwitchSelected);
    sortClicks(sortSelected);

    // A text, a date and two duration columns of the layout.
    std::vector<PopupFigures> popups = {
        {"activity_name", document::kActivityNameField},
        {"start", document::kActivityStartField},
        {"remaining_duration", document::kActivityRemainingDurationField},
        {"total_float", document::kActivityTotalFloatField}};
    TimeAutoFilterPopups(frame, *pane, popups);

    // The three themes in turn, twice, and back to the first; each repaints the whole window.
    Figures themeSwitch;
    for (int id : {app::ID_VIEW_THEME_DARK_GRAY, app::ID_VIEW_THEME_WHITE,
                   app::ID_VIEW_THEME_COLORFUL, app::ID_VIEW_THEME_DARK_GRAY,
                   app::ID_VIEW_THEME_WHITE, app::ID_VIEW_THEME_COLORFUL})
        themeSwitch.ms.push_back(TimedMs(frame, [&] { frame.RunCommand(id); }));

    // Every other category once, Assignments once its worker is done, as a user who waits.
    bench::Stopwatch waited;
    WaitForWorker(frame);
    const double workerWait = waited.Seconds();
    std::string visits;
    for (const app::Category& category : app::Categories()) {
        if (category.page == app::kPageActivities) continue;  // shown since the open
        const double ms = TimedMs(frame, [&] {
            frame.SelectPage(category.page);
            PaintPanes(frame);
        });
        // Keyed by the tab's caption in lower case ("wbs", "obs", "roles").
        std::string name;
        for (const wchar_t* c = category.caption; *c; ++c)
            name += char(*c >= L'A' && *c <= L'Z' ? *c - L'A' + L'a' : *c);
        char entry[80];
        std::snprintf(entry, sizeof entry, "%s\"%s\": %.1f", visits.empty() ? "" : ", ",
                      name.c_str(), ms);
        visits += entry;
    }
    Figures returns;
    for (int category : {1, 5, 1, 2, 1})
        returns.ms.push_back(TimedMs(frame, [&] {
            frame.SelectPage(category);
            PaintPanes(frame);
        }));
    const double rssAfterAll = ResidentMb();

    // Progress-update mode, then the editor of a percent-complete cell opened on ten rows.
    frame.SelectPage(app::kPageActivities);
    bench::PumpEvents();
    watch.Restart();
    const bool modeOn = frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_MODE);
    PaintPanes(frame);
    const double enterMode = watch.Seconds();
    std::vector<double> opens;
    view::View* activities = pane->GetView();
    pane->ScrollTo(0, 0);
    int column = -1;
    if (view::Layout* layout = activities ? activities->GetLayout() : nullptr)
        for (int32_t k = 0; k < layout->GetColumnCount(); ++k)
            if (layout->GetColumn(uint32_t(k))->FieldId() ==
                document::kActivityPercentCompleteField)
                column = k;
    view::CellCursor* cursor = activities ? activities->GetCellCursor() : nullptr;
    for (int row = 0; modeOn && cursor && column >= 0 && opens.size() < 10 &&
                      row < int(activities->GetVisibleRows().Size());
         ++row) {
        const view::Row* listed = activities->GetVisibleRows().At(row);
        if (!listed || !listed->IsActivityRow()) continue;
        cursor->SetPosition(column, row);
        watch.Restart();
        const bool opened = pane->BeginCellEditByKey(app::EditKey::Enter, 0);
        PaintPanes(frame);
        if (opened) opens.push_back(watch.Seconds() * 1000.0);
        pane->CancelCellEdit();
        bench::PumpEvents();
    }
    std::sort(opens.begin(), opens.end());

    // 1,000 percent edits, as many per project as the projects share, then Save.
    document::ProgressUpdates* updates = frame.GetProgressUpdates();
    size_t edits = 0, editedProjects = 0;
    double saveSeconds = -1.0;
    if (modeOn && updates && activities && !updates->Projects().empty()) {
        const size_t perProject = 1000 / updates->Projects().size() + 1;
        std::map<const document::ProjectRecord*, size_t> byProject;
        view::VisibleRowList& rows = activities->GetVisibleRows();
        for (size_t i = 0; i < rows.Size() && edits < 1000; ++i) {
            view::Row* row = rows.At(int32_t(i));
            if (!row || !row->IsActivityRow()) continue;
            size_t& count = byProject[row->GetActivity()->project];
            if (count >= perProject) continue;
            if (app::StoreCellEdit(*updates, app::EditTarget::Of(*row), 162,
                                   s_percent(double(1 + edits % 99)))) {
                ++count;
                ++edits;
            }
        }
        for (const auto& entry : byProject) editedProjects += entry.second > 0 ? 1 : 0;
        watch.Restart();
        frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_SAVE);
        saveSeconds = watch.Seconds();
    }
    // The figures above end here; the set-up below holds an edit of every activity for a while.
    const double peakRssMb = double(bench::PeakRssKb()) / 1024.0;

    // A save that rewrites every workbook at full size: first every activity gets a row in its
    // project's workbook (an untimed save), then one edit in each project is saved.
    document::Document* document = frame.GetViewSet() ? frame.GetViewSet()->GetDocument() : nullptr;
    double saveAllSeconds = -1.0;
    size_t saveAllProjects = 0;
    if (modeOn && updates && document) {
        for (const auto& activity : document->activities)
            updates->SetActivityValue(activity.get(), document::kActivityPercentCompleteField,
                                      s_percent(10));
        frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_SAVE);
        bench::PumpEvents();
        // Projects count once an edit of theirs is taken: a refused one leaves its project out.
        std::set<const document::ProjectRecord*> edited;
        for (const auto& activity : document->activities)
            if (!edited.count(activity->project) &&
                updates->SetActivityValue(activity.get(), document::kActivityPercentCompleteField,
                                          s_percent(20)))
                edited.insert(activity->project);
        saveAllProjects = edited.size();
        watch.Restart();
        frame.RunCommand(app::IDC_BUTTON_PROGRESSUPDATE_SAVE);
        saveAllSeconds = watch.Seconds();
    }

    std::printf("{\n  \"file\": %s,\n", bench::Json(file.wstring()).c_str());
    std::printf("  \"window_shown_s\": %.3f,\n", windowShown);
    std::printf("  \"first_painted_screen_s\": %.3f,\n", firstPaint);
    std::printf("  \"sort_click_ms\": %s,\n", sort.Json().c_str());
    std::printf("  \"collapse_all_ms\": %s,\n", collapseAll.Json().c_str());
    std::printf("  \"expand_all_ms\": %s,\n", expandAll.Json().c_str());
    std::printf("  \"collapse_to_ms\": %s,\n", collapseTo.Json().c_str());
    std::printf("  \"layout_switch_ms\": %s,\n", layoutSwitch.Json().c_str());
    std::printf("  \"layout_switch_selected_ms\": %s,\n", layoutSwitchSelected.Json().c_str());
    std::printf("  \"sort_click_selected_ms\": %s,\n", sortSelected.Json().c_str());
    std::printf("  \"theme_switch_ms\": %s,\n", themeSwitch.Json().c_str());
    std::printf("  \"category_first_visit_ms\": {%s},\n", visits.c_str());
    std::printf("  \"category_return_ms\": %s,\n", returns.Json().c_str());
    std::printf("  \"auto_filter_popup\": {");
    for (size_t i = 0; i < popups.size(); ++i)
        std::printf("%s\"%s\": {\"values\": %zu, \"open_ms\": %s, \"ok_ms\": %s}", i ? ", " : "",
                    popups[i].name, popups[i].values, popups[i].open.Json().c_str(),
                    popups[i].ok.Json().c_str());
    std::printf("},\n");
    std::printf("  \"page_scroll_repaint_ms\": %s,\n", pageScroll.Json().c_str());
    std::printf("  \"arrow_key_ms\": %s,\n", arrows.Json().c_str());
    std::printf("  \"wheel_ms\": %s,\n", wheel.Json().c_str());
    std::printf("  \"worker_wait_s\": %.3f,\n", workerWait);
    std::printf("  \"enter_update_mode_s\": %.3f,\n", modeOn ? enterMode : -1.0);
    std::printf("  \"editor_open_ms\": {\"median\": %.2f, \"max\": %.2f, \"count\": %zu},\n",
                opens.empty() ? -1.0 : opens[opens.size() / 2], opens.empty() ? -1.0 : opens.back(),
                opens.size());
    std::printf("  \"save\": {\"edits\": %zu, \"projects\": %zu, \"seconds\": %.3f},\n", edits,
                editedProjects, saveSeconds);
    std::printf("  \"save_all_projects_s\": %.3f,\n", saveAllSeconds);
    std::printf("  \"save_all_projects_count\": %zu,\n", saveAllProjects);
    std::printf("  \"rss_empty_viewer_mb\": %.0f,\n", rssEmpty);
    std::printf("  \"rss_after_load_mb\": %.0f,\n", rssAfterLoad);
    std::printf("  \"rss_after_all_categories_mb\": %.0f,\n", rssAfterAll);
    std::printf("  \"peak_rss_mb\": %.0f\n}\n", peakRssMb);
    return 0;
}
