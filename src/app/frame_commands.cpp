// The main frame's category switching and ribbon commands: each handler takes the frame's state
// as it is, does nothing when what it needs is missing, and ends by redrawing the panes.
#include <wx/combobox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/slider.h>
#include <wx/splitter.h>

#include <algorithm>
#include <cmath>

#include "views/gantt_timescale.h"
#include "views/draw/display_scale.h"
#include "app/category_table.h"
#include "app/clipboard_copy.h"
#include "app/frame_routes.h"
#include "app/main_frame.h"
#include "app/ribbon_fit.h"
#include "app/pane_host.h"
#include "app/row_prebuild.h"
#include "app/style_button.h"
#include "app/print_page.h"
#include "app/view_access.h"
#include "app/view_factory.h"
#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "views/draw/code_page.h"

namespace kestrel::app {
namespace {

constexpr int kAllLevelsText = 321;
constexpr int kLevelText = 318;  // " (level %1)"

}  // namespace

void MainFrame::BindCommands() {
    for (const RibbonItem& item : RibbonItems()) {
        if (item.page == kPageFile) continue;
        const int id = item.id;
        switch (item.kind) {
        case ControlKind::Button:
        case ControlKind::Toggle:
            Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [this, id](wxRibbonButtonBarEvent& event) {
                OnCommand(id);
                ReturnFocus();
                ReleaseButtonHover(event.GetBar(), id);
            }, id);
            break;
        case ControlKind::Combo:
            Bind(wxEVT_COMBOBOX, [this, id](wxCommandEvent&) {
                OnCommand(id);
                ReturnFocus();
            }, id);
            break;
        case ControlKind::Slider:
            Bind(wxEVT_SLIDER, [this, id](wxCommandEvent&) { OnCommand(id); }, id);
            // Once the slider is let go: the keys go back to the panes without ending a drag.
            Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& event) {
                ReturnFocus();
                event.Skip();
            }, id);
            break;
        }
        Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdate, this, id);
    }
    // Copy has no ribbon element: Ctrl+C in the panes, and the accelerator for the frame.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCommand(ID_COPY_ACT); }, ID_COPY_ACT);
    Bind(EVT_COPY_FAILED, [this](wxCommandEvent& event) { ShowMessage(event.GetInt()); });
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnEscapeToEditor, this);
    // Ctrl+C belongs to the pane with the focus, which copies its own view.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, int('O'), ID_FILE_OPEN},
                                 {wxACCEL_CTRL, int('P'), ID_FILE_PRINT},
                                 {wxACCEL_CTRL, int('F'), ID_FIND_KEY},
                                 {wxACCEL_ALT, int('F'), ID_KEYTIP_FILE},
                                 {wxACCEL_ALT, int('S'), ID_KEYTIP_STYLE},
                                 {wxACCEL_ALT, int('A'), ID_KEYTIP_ABOUT}};
    // The tab row's key tips do what a click on their element does; each runs once the key is
    // handled, as a menu or page opened inside the key's handler would hold it.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallAfter([this] { SelectPage(kPageFile); }); },
         ID_KEYTIP_FILE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        CallAfter([this] {
            if (!IsBackstageShown()) m_styleButton->OpenMenu();
        });
    }, ID_KEYTIP_STYLE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallAfter([this] { ShowHelp(); }); },
         ID_KEYTIP_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCommand(ID_FILE_OPEN); }, ID_FILE_OPEN);
    // Printing runs once the key is handled, or the held key would repeat while the print lasts.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallAfter([this] { RunCommand(ID_FILE_PRINT); }); },
         ID_FILE_PRINT);
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
    BindFilterCommands();
    // The ribbon's button bars ask the update rules at idle time, as menus and tools do.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        for (wxWindow* bar : m_buttonBars) {
            if (bar->IsShownOnScreen()) bar->UpdateWindowUI(wxUPDATE_UI_NONE);
        }
        // A dialog or menu that a click opened took the pointer away unseen by its panel.
        m_ribbon->RecheckHover();
        event.Skip();
    });
}

void MainFrame::ReleaseButtonHover(wxRibbonButtonBar* bar, int id) {
    // A dialog the command showed held the pointer's leaving back from the bar (crossings under a
    // modal grab are dropped), so the button would stay lit, as if pressed, until the pointer
    // came back to it. After the bar's own click handling is over:
    CallAfter([this, bar, id] {
        if (!bar || std::find(m_buttonBars.begin(), m_buttonBars.end(), bar) == m_buttonBars.end())
            return;
        wxRect button = bar->GetItemRect(id);
        button.SetPosition(bar->ClientToScreen(button.GetPosition()));
        if (button.Contains(wxGetMousePosition())) return;
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(leave);
    });
}

bool MainFrame::RunCommand(int id, int value) {
    if (!IsCommandEnabled(id)) return false;
    if (value != -1) {
        if (wxComboBox* combo = FindCombo(id)) {
            if (value < 0 || unsigned(value) >= combo->GetCount()) return false;
            combo->SetSelection(value);
        } else if (wxSlider* slider = FindSlider(id)) {
            slider->SetValue(value);
        }
    }
    OnCommand(id);
    return true;
}

CommandState MainFrame::CommandStateOf(int id) {
    const Route route = RouteOf(id);
    const CommandRow* row = FindCommandRow(route.family);
    return row ? row->state(*this, {id, route.category}) : CommandState{};
}

bool MainFrame::IsCommandEnabled(int id) { return CommandStateOf(id).enabled; }

bool MainFrame::IsCommandChecked(int id) { return CommandStateOf(id).checked.value_or(false); }

void MainFrame::OnUpdate(wxUpdateUIEvent& event) {
    const CommandState state = CommandStateOf(event.GetId());
    event.Enable(state.enabled);
    // Only toggles are checked: a plain button given a check would turn into one.
    if (state.checked) event.Check(*state.checked);
}

void MainFrame::OnCommand(int id) {
    // Rows built on the worker read the layouts and the document a command may change.
    m_prebuild->Settle();
    const Route route = RouteOf(id);
    const CommandRow* row = FindCommandRow(route.family);
    // Whatever a command lists anew or moves, an open editor's value goes first to its own cell,
    // as before a click in the pane; a value that cannot be read holds the command back.
    const bool ownEditor = row && row->openEditor == OpenEditor::LeftToTheCommand;
    if (!ownEditor && !m_tablePane->CommitEditorFirst()) {
        const RibbonItem* item = FindRibbonItem(id);
        if (item && (item->kind == ControlKind::Combo || item->kind == ControlKind::Slider))
            RestoreCategoryControls(route.category ? route.category : m_category);
        return;
    }
    // A layout switch orders its own rows after the first paint; any other command needs them all.
    if (route.family != Family::Layout) FinishPendingRows();
    if (row) row->run(*this, {id, route.category});
}

// Views of the categories ------------------------------------------------------------------------

view::View* MainFrame::ViewIn(Slot slot) const {
    return m_views && slot != Slot::Count ? m_views->Get(slot) : nullptr;
}

view::View* MainFrame::TableViewOf(int category) const {
    return ViewIn(CategoryRow(category).table);
}

view::View* MainFrame::ChartViewOf(int category) const {
    return HasChart(category) ? ViewIn(CategoryRow(category).chart) : nullptr;
}

view::View* MainFrame::GetActiveTableView() const {
    return CategoryRow(m_category).printable ? TableViewOf(m_category) : nullptr;
}

view::View* MainFrame::GetActiveGanttView() const { return ChartViewOf(m_category); }

view::Layout* MainFrame::CurrentLayout(int category) const {
    const auto type = CategoryRow(category).viewType;
    if (!m_viewSet || !type) return nullptr;
    return m_viewSet->GetCurrentLayout(*type);
}

void MainFrame::CreateViews() {
    if (!HasDocument()) return;
    m_views = CreateModelViews(*m_viewSet);
    ConnectProgressSource();
    for (const Category& category : Categories()) {
        if (view::View* table = TableViewOf(category.page)) ApplyScale(*table);
        FillLayoutCombo(category.page);
        FillTimescaleCombo(category.page);
        SetTimescaleSlider(category.page);
    }
}

void MainFrame::DestroyViews() {
    m_prebuild->Aim(nullptr, nullptr);
    CloseFindDialog();
    // The preview's printouts point at the views.
    if (m_printPage) m_printPage->Clear();
    for (PaneHost* pane : {m_tablePane, m_rightPane, m_detailPane})
        if (pane) {
            pane->SetView(nullptr);
            pane->ForgetPlaces();
        }
    for (PaneHost* child : m_detailChildren)
        if (child) {
            child->SetView(nullptr);
            child->ForgetPlaces();
            child->Hide();
        }
    m_views.reset();
}

void MainFrame::RebuildViews() {
    DestroyViews();
    CreateViews();
    UpdateRowHeights();
    ShowCategoryViews(m_category, true);
}

void MainFrame::UpdateRowHeights() {
    // Outside progress-update mode: a loaded baseline, or a workbook's date pairs, shows each
    // activity, project and WBS row on two lines.
    bool baseline = false;
    for (int slot = 1; m_viewSet && slot <= 4; ++slot) baseline = baseline || m_viewSet->Baseline(slot);
    SetTableRowHeights(baseline || (m_viewSet && view::HasDatePairFields(*m_viewSet)));
    ApplyProgressRowHeights();
    // Taller or lower rows keep the selected row on its row position in the pane; a table not
    // shown does so when it shows again.
    m_tablePane->HoldAnchors();
}

void MainFrame::ShowCategoryViews(int category, bool rebuilding) {
    m_tablePane->CloseEditorKeepingValue();
    m_category = category;
    const bool timePhased = CategoryRow(category).timePhased;
    if (m_waitingForWorker && !timePhased) EndWorkerWait();
    if (timePhased) {
        ShowTimePhasedViewsWhenReady(category);
    } else {
        ShowTableViews(category);
    }
    if (!rebuilding) {
        FillTimescaleCombo(category);
        SetTimescaleSlider(category);
    }
    RedrawPanes();
}

void MainFrame::ShowTimePhasedViewsWhenReady(int category) {
    const document::Document* document = HasDocument() ? m_viewSet->GetDocument() : nullptr;
    // The views read the worker's time-phased values: until it reports, the panes stay empty
    // under a busy cursor and the report shows them. Nothing sleeps.
    if (document && (!m_workerDone || document->busy.load(std::memory_order_acquire))) {
        // The tables left keep their places for when they show again.
        m_tablePane->ShowAtItsPlace(nullptr);
        m_rightPane->ShowAtItsPlace(nullptr);
        m_detailPane->SetView(nullptr);
        if (!m_waitingForWorker) {
            m_waitingForWorker = true;
            wxBeginBusyCursor();
        }
        return;
    }
    ShowTableViews(category);
}

bool MainFrame::HasChart(int category) const {
    const Category& row = CategoryRow(category);
    if (row.chart == Slot::Count) return false;
    // A workbook has no time-phased values: its assignments show without the spreadsheet.
    return !(row.timePhased && HasDocument() && m_viewSet->GetDocument()->IsXls());
}

void MainFrame::ShowTableViews(int category) {
    // The right pane follows the category even before a file is open.
    const bool chartShown = HasChart(category) && m_rightWanted;
    ShowRightPane(chartShown);
    if (!m_viewSet) return;
    const Category& row = CategoryRow(category);
    view::View* table = TableViewOf(category);
    view::Layout* layout = CurrentLayout(category);
    if (table) {
        if (row.timePhased) m_prebuild->Adopt(*table, layout);
        // The OBS and role tables have no layout and are rebuilt on every show. Freeing 100,000
        // rows costs more than a frame: the rows replaced go once the panes have painted.
        // A layout switch builds first what the pane shows where it stands; the selected row
        // takes its place once the rest are in order (PaneHost::HoldAnchors).
        const size_t firstRows =
            m_switchingLayout ? RowsShown(*table, m_tablePane->GetScrollY(),
                                          m_tablePane->GetClientSize().y)
                              : 0;
        if (std::unique_ptr<view::RootRow> replaced =
                ShowWithLayout(*table, layout, row.listsAfresh, firstRows))
            CallAfter([rows = std::shared_ptr<view::RootRow>(std::move(replaced))] {});
    }
    // Each table and chart shows where it was left while the file is open; linked only once
    // both are in, so that neither moves the other's kept place.
    m_tablePane->SetPartner(nullptr);
    m_rightPane->SetPartner(nullptr);
    m_tablePane->ShowAtItsPlace(table);

    view::View* chart = chartShown ? ChartViewOf(category) : nullptr;
    if (chart && table) LinkChart(*chart, *table, layout);
    m_rightPane->ShowAtItsPlace(chart);
    m_tablePane->SetPartner(chart ? m_rightPane : nullptr);
    m_rightPane->SetPartner(chart ? m_tablePane : nullptr);
    // The chart's rows stay level with the table's.
    m_tablePane->LevelPartner();

    view::View* detail = ViewIn(row.detail);
    m_detailPane->ScrollTo(0, 0);
    m_detailPane->SetView(detail);
    LayoutDetail();

    FillLayoutCombo(category);
    FillCollapseToCombo(category);
}

// Combos and sliders -------------------------------------------------------------------------

void MainFrame::FillLayoutCombo(int category) {
    const Category& row = CategoryRow(category);
    wxComboBox* combo = row.controls.layoutCombo ? BuiltCombo(row.controls.layoutCombo) : nullptr;
    if (!combo || !m_viewSet || !row.viewType) return;
    const view::ViewType type = *row.viewType;
    combo->Clear();
    int selected = -1;
    for (const auto& layout : m_viewSet->Layouts(type)) {
        if (layout->ViewName() == m_viewSet->CurrentName(type) && selected < 0)
            selected = int(combo->GetCount());
        combo->Append(wxString(layout->ViewName()));
    }
    if (selected >= 0) combo->SetSelection(selected);
    FitComboToItems(*combo, category);  // a category's page has its number
}

void MainFrame::RestoreCategoryControls(int category) {
    // A combo or slider shows its new choice before the command runs.
    FillLayoutCombo(category);
    FillTimescaleCombo(category);
    SetTimescaleSlider(category);
}

void MainFrame::FitComboToItems(wxComboBox& combo, int page) {
    // As wide as its longest name ("Grouped by Primary Resource"), never narrower than the
    // ribbon's table gives it, and within bounds that a long name of the user's cannot push.
    const RibbonItem* item = FindRibbonItem(combo.GetId());
    if (!item || page <= 0) return;
    const int least = int(float(item->width) * view::GetDisplayScale());
    int widest = 0;
    for (unsigned i = 0; i < combo.GetCount(); ++i)
        widest = std::max(widest, combo.GetTextExtent(combo.GetString(i)).x);
    // Its compact form on a narrow window keeps its own width.
    m_ribbon->SetBoxWidth(&combo,
                          std::clamp(combo.GetSizeFromTextSize(widest).x, least, 2 * least));
}

void MainFrame::FillTimescaleCombo(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxComboBox* combo = ids.timescaleCombo ? BuiltCombo(ids.timescaleCombo) : nullptr;
    if (!combo || !m_viewSet) return;
    combo->Clear();
    for (int i = 0; i < 7; ++i) combo->Append(wxString(platform::Text(kTimescaleFirstText + i)));
    if (view::Layout* layout = CurrentLayout(category)) {
        if (const view::DateRange* range = layout->GetDateRange()) {
                        for (int i = 0; i < 7; ++i)
                if (kTimescaleUnits[i] == range->unit) combo->SetSelection(i);
        }
    }
}

void MainFrame::SetTimescaleSlider(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxSlider* slider = ids.slider ? BuiltSlider(ids.slider) : nullptr;
    view::Layout* layout = CurrentLayout(category);
    if (!slider || !layout || !layout->GetDateRange()) return;
    const float width = layout->GetDateRange()->periodWidth * view::GetDisplayScale();
    if (std::isfinite(width)) slider->SetValue(int(width));
}

void MainFrame::FillCollapseToCombo(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxComboBox* combo = ids.collapseTo ? BuiltCombo(ids.collapseTo) : nullptr;
    if (!combo) return;
    combo->Clear();
    view::View* table = TableViewOf(category);
    if (!table) return;
    combo->Append(wxString(platform::Text(kAllLevelsText)));
    const int deepest = DeepestLevel(*table);
    view::Layout* layout = CurrentLayout(category);
    view::GroupSortBy* grouping = layout ? layout->GetGroupSortBy() : nullptr;
    const document::FieldCatalog* catalogue =
        HasDocument() ? m_viewSet->GetDocument()->fields.get() : nullptr;
    for (int level = 1; grouping && level <= deepest; ++level) {
        if (size_t(level) > grouping->GroupBys().size()) break;
        const uint32_t field = grouping->GroupBys()[size_t(level - 1)]->fieldId;
        const document::FieldDef* def = catalogue ? catalogue->FindById(field) : nullptr;
        // Captions of the file's own fields and codes are the file's text, in its code page.
        const int codePage = def && document::HasFileText(field)
                                 ? int(m_viewSet->GetDocument()->text_code_page)
                                 : 0;
        const wxString title = def ? wxString(view::DecodeCodePage(def->GetTitle(), codePage))
                                   : wxString();
        if (field != 0 && field == ids.expandingField) {
            // A nesting field (WBS, resource) spans the remaining levels one by one.
            for (int j = 1; j <= deepest - level + 1; ++j)
                combo->Append(title + wxString(platform::MessageTexts::Instance().Format(
                                          kLevelText, std::to_wstring(j))));
            break;
        }
        combo->Append(title);
    }
    combo->SetSelection(0);
}

void MainFrame::SetTableRowHeights(bool doubled) {
    const float height = float(SavedSettings().tableFormat.rowHeight) * (doubled ? 2.0f : 1.0f) *
                         view::GetDisplayScale();
    for (const Category& category : Categories())
        if (view::View* table = TableViewOf(category.page); table && category.baselineRows)
            SetRowHeight(*table, height, doubled ? 2 : 1);
}

// Commands ------------------------------------------------------------------------------------

void MainFrame::OnLayoutChosen(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxComboBox* combo = FindCombo(ids.layoutCombo);
    const auto viewType = CategoryRow(category).viewType;
    if (!combo || !m_viewSet || !viewType || combo->GetSelection() == wxNOT_FOUND) return;
    const std::wstring name = combo->GetStringSelection().ToStdWstring();
    const view::ViewType type = *viewType;
    for (const auto& layout : m_viewSet->Layouts(type)) {
        if (layout->ViewName() != name) continue;
        m_viewSet->CurrentName(type) = layout->ViewName();
        if (category == m_category) {
            m_switchingLayout = true;
            ShowCategoryViews(category, false);
            m_switchingLayout = false;
            ScheduleRowFinish();
        }
        return;
    }
}

namespace {

/// Before any input reaches a window, the rows a layout switch left are put in order, so that
/// keys, clicks and commands all meet the whole tree.
class PendingRowsFilter final : public wxEventFilter {
public:
    explicit PendingRowsFilter(MainFrame& frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~PendingRowsFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (m_frame.HasPendingRows() && IsInput(event)) m_frame.FinishPendingRows();
        return Event_Skip;
    }

private:
    /// What a user does: keys, clicks, the wheel, the scroll bars and the controls' commands
    /// (focus and text changes, which the program makes too, are left out).
    static bool IsInput(const wxEvent& event) {
        const wxEventType type = event.GetEventType();
        // Another choice of layout drops the tree anyway: it is not ordered first.
        if (type == wxEVT_COMBOBOX) {
            for (const Category& category : Categories())
                if (event.GetId() == category.controls.layoutCombo && event.GetId() != 0)
                    return false;
            return true;
        }
        return type == wxEVT_BUTTON || type == wxEVT_MENU || type == wxEVT_CHOICE ||
               type == wxEVT_CHECKBOX || type == wxEVT_RADIOBUTTON || type == wxEVT_SLIDER ||
               type == wxEVT_LISTBOX || type == wxEVT_TEXT_ENTER ||
               type == wxEVT_RIBBONBUTTONBAR_CLICKED || type == wxEVT_RIBBONBAR_PAGE_CHANGING ||
               type == wxEVT_KEY_DOWN || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK ||
               type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
               type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP ||
               type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL ||
               (type >= wxEVT_SCROLLWIN_TOP && type <= wxEVT_SCROLLWIN_THUMBRELEASE) ||
               type == wxEVT_CLOSE_WINDOW;
    }

    MainFrame& m_frame;
};

}  // namespace

void MainFrame::ScheduleRowFinish() {
    bool pending = false;
    for (const Category& category : Categories())
        if (auto* table = dynamic_cast<view::TableView*>(TableViewOf(category.page)))
            pending = pending || table->IsBuildPending();
    if (!pending || m_rowsPending) return;
    m_rowsPending = true;
    if (!m_rowFilter) m_rowFilter = std::make_unique<PendingRowsFilter>(*this);
    // Posted: it runs once the panes have painted the first rows.
    CallAfter([this] { FinishPendingRows(); });
}

void MainFrame::FinishPendingRows() {
    if (!m_rowsPending) return;
    m_rowsPending = false;
    bool finished = false;
    for (const Category& category : Categories())
        if (view::View* table = TableViewOf(category.page))
            finished = FinishRows(*table) || finished;
    // The rows shown stay; the chart's lines to rows further down may move.
    if (finished) RedrawPanes();
}

void MainFrame::OnToggleDetails() {
    ShowDetailPane(!IsDetailShown());
    RedrawPanes();
}

void MainFrame::OnToggleRight() {
    const bool show = !(IsRightShown() && m_rightPane->GetClientSize().x >= 1);
    m_rightWanted = show;
    if (show && !HasChart(m_category)) return;
    ShowRightPane(show);
    if (show) ShowTableViews(m_category);
    RedrawPanes();
}

void MainFrame::ResyncDetail() {
    // The form reads the selection at every paint; the tab table beside it lists its rows once,
    // so it lists them again (and the memo text that follows it reads them again).
    if (!m_detailPane->GetView()) return;
    PaneHost* first = m_detailChildren[0];
    view::View* tab = first ? first->GetView() : nullptr;
    if (!tab) return;
    Rebuild(*tab);
    if (PaneHost* text = first->GetPartner(); text && text->GetView()) Rebuild(*text->GetView());
    LayoutDetail(false);
}

void MainFrame::OnExpandAll(int category) {
    view::View* table = TableViewOf(category);
    if (!table) return;
    ExpandAll(*table);
    FillCollapseToCombo(category);
    RedrawPanes();
}

void MainFrame::OnCollapseAll(int category) {
    view::View* table = TableViewOf(category);
    if (!table) return;
    CollapseAll(*table);
    RedrawPanes();
}

void MainFrame::OnCollapseTo(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxComboBox* combo = FindCombo(ids.collapseTo);
    view::View* table = TableViewOf(category);
    if (!combo || !table) return;
    const int selection = combo->GetSelection();
    const auto level = uint16_t(selection < 0 ? 0 : selection);
    ExpandAll(*table);
    if (level != 0) CollapseToLevel(*table, level);
    RedrawPanes();
}

void MainFrame::OnGoTo(int category) {
    view::View* table = m_tablePane->GetView();
    view::View* chart = m_rightPane->GetView();
    if (!table || !chart || table != TableViewOf(category)) return;
    const int64_t start = SelectedStart(*table, CategoryRow(category).startField);
    if (start == 0) return;
    int x = DateToX(*chart, start);
    if (x < 0) return;
    if (x > 100) x -= 100;
    m_rightPane->ScrollTo(x, m_rightPane->GetScrollY());
    RedrawPanes();
}

void MainFrame::OnRelationshipLines() {
    view::View* chart = m_rightPane->GetView();
    if (!HasDocument() || !chart) return;
    SetRelationshipLines(*chart, !HasRelationshipLines(*chart));
    RedrawPanes();
}

void MainFrame::OnHideEmptyGroups() {
    SavedSettings().HideEmptyGroup = !SavedSettings().HideEmptyGroup;
    if (view::View* table = m_tablePane->GetView(); table && table == TableViewOf(kPageActivities))
        Rebuild(*table);
    RedrawPanes();
}

void MainFrame::OnTimescale(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxComboBox* combo = FindCombo(ids.timescaleCombo);
    view::Layout* layout = CurrentLayout(category);
    if (combo && layout && layout->GetDateRange()) {
                const int index = combo->GetSelection();
        if (index >= 0 && index < 7) layout->GetDateRange()->unit = kTimescaleUnits[index];
    }
    if (view::View* chart = m_rightPane->GetView()) Rebuild(*chart);
    RedrawPanes();
}

void MainFrame::OnTimescaleSlider(int category) {
    const CategoryControls& ids = CategoryRow(category).controls;
    wxSlider* slider = FindSlider(ids.slider);
    view::Layout* layout = CurrentLayout(category);
    if (slider && layout && layout->GetDateRange()) {
        view::DateRange& range = *layout->GetDateRange();
        const float scale = view::GetDisplayScale();
        const float before = view::TimescaleColumnWidth(range.periodWidth, scale);
        range.periodWidth = float(slider->GetValue()) / scale;
        const float after = view::TimescaleColumnWidth(range.periodWidth, scale);
        // Every column widens alike, so the date at the chart's left edge stays there when the
        // position scales with the columns.
        if (m_rightPane->GetView() == ChartViewOf(category) && before > 0.0f) {
            const double x = double(m_rightPane->GetScrollX()) * after / before;
            m_rightPane->UpdateScrollRanges();
            m_rightPane->ScrollTo(int(std::lround(x)), m_rightPane->GetScrollY());
        }
    }
    RedrawPanes();
}

void MainFrame::OnCopy() {
    // As Ctrl+C in the table pane: the text written once, a failure told.
    m_tablePane->CopySelectionToClipboard();
}

}  // namespace kestrel::app
