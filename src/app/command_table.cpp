// The frame's commands, one row per family: when its commands are enabled (and whether a toggle is
// down), what they do, and from which step of a narrowed ribbon they take their compact form. The
// ribbon table names a family for each control; the frame looks the row up for every id.
#include <optional>

#include "app/backstage.h"
#include "app/frame_routes.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/theme_switch.h"
#include "app/view_access.h"
#include "dialogs/options_sheet.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "update/progress_updates.h"

namespace kestrel::app {
namespace {

using Frame = MainFrame&;
using Cmd = const Command&;

CommandState Enabled(bool enabled) { return {enabled, std::nullopt}; }
CommandState Toggle(bool enabled, bool checked) { return {enabled, checked}; }

// The progress page's commands keep or drop an open editor's value themselves (Save keeps it,
// a discard drops it, each asking where it must), and so do those that close the file or open
// another, whose question counts it.
constexpr OpenEditor kOwnEditor = OpenEditor::LeftToTheCommand;

CommandState Always(Frame, Cmd) { return Enabled(true); }
CommandState WithDocument(Frame frame, Cmd) { return Enabled(frame.HasDocument()); }

}  // namespace

// The rules and handlers read and change the frame's own state.
class CommandTable {
public:
    static const CommandRow* Find(Family family);

private:
    static CommandState WithXer(Frame frame, Cmd) {
        return Enabled(frame.HasDocument() && frame.m_viewSet->GetDocument()->IsXer());
    }
    static bool ActivitiesShown(Frame frame) {
        return frame.HasDocument() && frame.m_category == kPageActivities;
    }
    // What is unsaved counts a change held by the open editor: Save takes it (or says why it
    // cannot), Discard All drops it.
    static CommandState WithUnsavedEdits(Frame frame, Cmd) {
        const document::ProgressUpdates* updates = frame.GetProgressUpdates();
        return Enabled(updates && updates->IsModeOn() && frame.HasUnsavedUpdates());
    }
    // The File page's entries show the page of their own id.
    static void ShowFilePage(Frame frame, Cmd command) {
        frame.ShowBackstage(true);
        frame.m_backstage->ShowPage(command.id);
    }

    static const CommandRow kRows[];
};

const CommandRow CommandTable::kRows[] = {
    // The File page.
    {Family::Open, Always, [](Frame f, Cmd) { f.GetBackstage()->ChooseAndOpen(); }, 0, kOwnEditor},
    {Family::Recent, Always, ShowFilePage, 0, kOwnEditor},
    {Family::Info, Always, ShowFilePage},
    // A baseline is an XER file applied to the open XER file.
    {Family::Baselines, WithXer, ShowFilePage},
    {Family::Options, Always, [](Frame f, Cmd) { f.ShowOptionsDialog(dialogs::kUnitsPage); }},
    {Family::Exit, Always, [](Frame f, Cmd) { f.Close(); }, 0, kOwnEditor},
    {Family::Print, WithDocument, [](Frame f, Cmd) { f.Print(true); }},
    {Family::PrintPreview, WithDocument, [](Frame f, Cmd) { f.ShowPrintPage(); }},
    {Family::PrintSetup, Always, [](Frame f, Cmd) { f.ShowPrintSettings(); }},

    // The panes and the views of a category. The panes' large buttons turn medium last, after the
    // layout box, the most used, has narrowed.
    {Family::Layout, WithDocument, [](Frame f, Cmd c) { f.OnLayoutChosen(c.category); }, 5},
    {Family::Details, [](Frame f, Cmd) { return Toggle(f.HasDocument(), f.IsDetailShown()); },
     [](Frame f, Cmd) { f.OnToggleDetails(); }, 6},
    {Family::Right,
     [](Frame f, Cmd c) {
         // A workbook has no time-phased values: its assignments have no spreadsheet.
         const bool enabled = f.HasDocument() && f.HasChart(c.category);
         return Toggle(enabled,
                       enabled && f.IsRightShown() && f.m_rightPane->GetClientSize().x >= 1);
     },
     [](Frame f, Cmd) { f.OnToggleRight(); }, 6},
    {Family::ExpandAll, WithDocument, [](Frame f, Cmd c) { f.OnExpandAll(c.category); }, 3},
    {Family::CollapseAll, WithDocument, [](Frame f, Cmd c) { f.OnCollapseAll(c.category); }, 3},
    {Family::CollapseTo, WithDocument, [](Frame f, Cmd c) { f.OnCollapseTo(c.category); }, 3},
    {Family::GoTo, WithDocument, [](Frame f, Cmd c) { f.OnGoTo(c.category); }, 2},
    {Family::RelationshipLines,
     [](Frame f, Cmd) {
         view::View* chart = f.m_rightPane->GetView();
         const bool enabled = f.IsRightShown() && f.HasDocument() && chart;
         return Toggle(enabled, enabled && HasRelationshipLines(*chart));
     },
     [](Frame f, Cmd) { f.OnRelationshipLines(); }, 2},
    {Family::HideEmptyGroups,
     [](Frame f, Cmd) {
         return Toggle(f.m_tablePane->GetView() != nullptr, SavedSettings().HideEmptyGroup);
     },
     [](Frame f, Cmd) { f.OnHideEmptyGroups(); }, 2},
    {Family::Timescale, WithDocument, [](Frame f, Cmd c) { f.OnTimescale(c.category); }, 4},
    {Family::Slider, WithDocument, [](Frame f, Cmd c) { f.OnTimescaleSlider(c.category); }},
    {Family::Copy, WithDocument, [](Frame f, Cmd) { f.OnCopy(); }},

    // Progress-update mode.
    {Family::ProgressMode,
     [](Frame f, Cmd) {
         const document::ProgressUpdates* updates = f.GetProgressUpdates();
         return Toggle(updates != nullptr, updates && updates->IsModeOn());
     },
     [](Frame f, Cmd) { f.OnProgressMode(); }, 0, kOwnEditor},
    {Family::HideUpdates,
     [](Frame f, Cmd) {
         const document::ProgressUpdates* updates = f.GetProgressUpdates();
         const bool enabled = updates && updates->IsModeOn() &&
                              (updates->HasUnsavedEdits() || updates->HasWorkbookValues());
         return Toggle(enabled, enabled && updates->HidesUpdates());
     },
     [](Frame f, Cmd) { f.OnHideUpdates(); }, 0, kOwnEditor},
    {Family::DiscardRow,
     [](Frame f, Cmd) {
         const document::ProgressUpdates* updates = f.GetProgressUpdates();
         view::Row* row = f.SelectedProgressRow();
         return Enabled(updates && updates->IsModeOn() && row && RowHasEdits(*updates, *row));
     },
     [](Frame f, Cmd) { f.OnDiscardRow(); }, 0, kOwnEditor},
    {Family::DiscardAll, WithUnsavedEdits, [](Frame f, Cmd) { f.OnDiscardAll(); }, 0, kOwnEditor},
    {Family::SaveUpdates, WithUnsavedEdits, [](Frame f, Cmd) { f.OnSaveUpdates(); }, 0,
     kOwnEditor},

    // Dialogs on the open file (frame_dialogs.cpp).
    {Family::Columns,
     [](Frame f, Cmd c) { return Enabled(f.HasDocument() && f.CurrentLayout(c.category)); },
     [](Frame f, Cmd c) { f.ShowColumnsDialog(c.category); }},
    // The link tables' columns, seldom changed, are the first to go compact.
    {Family::LinkColumns, [](Frame f, Cmd c) { return Enabled(f.IsLinkTabShowing(c.id)); },
     [](Frame f, Cmd c) { f.ShowLinkColumnsDialog(c.id); }, 1},
    {Family::SpreadsheetFields,
     [](Frame f, Cmd) {
         return Enabled(f.HasDocument() && f.m_viewSet->GetAssignmentLayout() &&
                        !f.m_viewSet->GetDocument()->IsXls());
     },
     [](Frame f, Cmd) { f.ShowSpreadsheetFieldsDialog(); }},
    {Family::Calendar, WithXer, [](Frame f, Cmd) { f.ShowCalendarDialog(); }},
    {Family::Shifts, WithDocument, [](Frame f, Cmd) { f.ShowShiftsDialog(); }},

    // Filters and find (frame_filters.cpp): the filters act on the activity table.
    {Family::Filter,
     [](Frame f, Cmd) {
         const bool enabled = ActivitiesShown(f);
         view::Layout* layout = f.CurrentLayout(kPageActivities);
         const view::FilterSet* set = layout ? layout->GetFilterSet() : nullptr;
         return Toggle(enabled, enabled && set && !set->Filters().empty());
     },
     [](Frame f, Cmd) { f.OnFilter(); }},
    {Family::AutoFilter,
     [](Frame f, Cmd) {
         const bool enabled = ActivitiesShown(f);
         return Toggle(enabled,
                       enabled && f.m_viewSet->GetDocument()->activity_auto_filter != 0);
     },
     [](Frame f, Cmd) { f.OnAutoFilter(); }},
    {Family::Find, [](Frame f, Cmd) { return Toggle(f.HasDocument(), f.m_findDialog != nullptr); },
     [](Frame f, Cmd) { f.OnFind(); }},

    // The Style menu: the theme in force is checked.
    {Family::Theme,
     [](Frame, Cmd c) { return Toggle(true, view::CurrentFrameTheme() == ThemeOfCommand(c.id)); },
     [](Frame f, Cmd c) { f.ChooseTheme(ThemeOfCommand(c.id)); }},
};

const CommandRow* CommandTable::Find(Family family) {
    for (const CommandRow& row : kRows)
        if (row.family == family) return &row;
    return nullptr;
}

const CommandRow* FindCommandRow(Family family) { return CommandTable::Find(family); }

int CompactStep(const RibbonItem& item) {
    const CommandRow* row = FindCommandRow(item.family);
    const int step = row ? row->compactStep : 0;
    // The last step turns large buttons medium; a small one of such a family keeps its caption.
    return step == kCompactSteps && !item.large ? 0 : step;
}

}  // namespace kestrel::app
