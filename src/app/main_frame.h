#pragma once
// The main window: the ribbon with its File page (the backstage), the client area split into the
// table pane, the Gantt or spreadsheet pane and the detail pane, and the owner of everything that
// belongs to the open file (the view set and the model views). The frame asks and the model does
// the work: a failed open changes nothing on screen.
#include <wx/bitmap.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_routes.h"
#include "app/load_strip.h"
#include "app/open_target.h"
#include "app/print_context.h"
#include "app/ribbon_def.h"
#include "app/view_factory.h"
#include "dialogs/option_controls.h"
#include "views/draw/frame_theme.h"

class wxRibbonBar;
class wxRibbonBarEvent;
class wxRibbonButtonBar;
class wxSplitterWindow;
class wxComboBox;
class wxSlider;
class wxUpdateUIEvent;
class wxButton;
class wxFileHistory;
class wxPrintData;

namespace kestrel::document {
class Document;
struct BaselineDocument;
}  // namespace kestrel::document

namespace kestrel::view {
struct PrintSettings;
class ViewSet;
class View;
class Layout;
class Row;
class FindSettings;
}  // namespace kestrel::view

namespace kestrel::document {
class ProgressUpdates;
struct SaveOutcome;
struct WorkbookRefusals;
}

namespace kestrel::dialogs {
class BaselinesPage;
class ColumnChoiceDialog;
class FindDialog;
class InfoPage;
}  // namespace kestrel::dialogs

namespace kestrel::app {

class KestrelRibbon;
class StyleButton;

/// The program's web site, named on the File page.
wxString SiteAddress();

class Backstage;
class KestrelDoc;
class PaneHost;
class RowPrebuild;
class SetAsideEdits;
class StoreProgressSource;
class PrintPage;
class SchedulePrintout;

class MainFrame : public wxFrame, public OpenTarget, public PrintContext {
public:
    MainFrame();
    ~MainFrame() override;

    /// The document that opens files (borrowed; it outlives the frame's use of it).
    void SetOpener(KestrelDoc* opener) noexcept {
        m_opener = opener;
        m_loadStrip->SetOpener(opener);
    }
    /// Opens a file through the document, as the File page, the recent list (`fromRecent`) and
    /// drops do.
    void RequestOpen(const std::filesystem::path& path, bool fromRecent = false);
    /// Replaces the open schedule and its views by a loaded one.
    void ShowDocument(std::unique_ptr<document::Document> document,
                      const std::filesystem::path& path) override;
    /// The strip at the foot of the window while a file loads or a long save runs.
    LoadStrip& GetLoadStrip() override { return *m_loadStrip; }
    /// Puts a loaded baseline into the slot (1 to 4) of the open schedule and shows it.
    void ShowBaseline(int slot, std::unique_ptr<document::BaselineDocument> baseline) override;
    /// The baseline held in a slot (1 to 4) of the open schedule, or null.
    const document::BaselineDocument* GetBaseline(int slot) const override;
    bool IsLoadProgressShown() const { return m_loadStrip->IsShown(); }
    /// The same strip during a long save of progress updates: the project whose workbook is
    /// being saved and the share done, painted at once (the save runs on this thread); no Cancel.
    void ShowSaveProgress(const std::wstring& project, double fraction);
    /// Hides it again, unless a file is loading meanwhile (its next report shows there).
    void EndSaveProgress();
    /// Told each time the strip shows a save's progress; tests watch the strip with it.
    void SetSaveProgressWatcher(std::function<void()> watcher) {
        m_saveProgressWatcher = std::move(watcher);
    }
    /// The strip's text, gauge (0 to 1000) and Cancel button, for tests.
    wxStaticText* GetLoadLabel() const noexcept { return m_loadStrip->Label(); }
    wxGauge* GetLoadGauge() const noexcept { return m_loadStrip->Gauge(); }
    wxButton* GetLoadCancel() const noexcept { return m_loadStrip->CancelButton(); }

    /// How messages reach the user; tests replace the message box by a recorder.
    using MessageSink = std::function<void(int messageId, const std::wstring& text)>;
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    /// The message with its argument, and the text of `reasonId` on a line of its own when given.
    void ShowMessage(int messageId, const std::wstring& argument = {}, int reasonId = 0) override;
    /// A message that reports a success (information icon); through the same sink.
    void ShowNote(int messageId);
    /// How questions reach the user: answers wxYES, wxNO, wxOK or wxCANCEL for the buttons
    /// asked (wxYES_NO | wxCANCEL, or wxOK | wxCANCEL); tests answer in place of the user.
    using QuestionSink = std::function<int(int messageId, const std::wstring& text, long buttons)>;
    void SetQuestionSink(QuestionSink sink) { m_questionSink = std::move(sink); }
    int Ask(int messageId, long buttons);
    /// The window a message box belongs to: the modal dialog that runs (the innermost), else the
    /// window of ours the user works in, else the frame.
    wxWindow* MessageParent();

    /// The progress-update store of the open XER file, or null.
    document::ProgressUpdates* GetProgressUpdates() const;
    /// What is unsaved of the progress updates: the store's pending edits, or an open editor
    /// holding a change. The one answer every question about them and Save go by.
    bool HasUnsavedUpdates() const;
    /// Before the open file goes (close, another file): asks whether what is unsaved is to be
    /// saved, and saves it on Yes, an open editor's value with it. False when the user cancelled,
    /// the editor's value cannot be read or a save failed: the close or open must not go on, and
    /// the edits stay. No before another file sets the edits aside until it replaces the
    /// schedule (TakeBackDeclinedEdits). `closing` reports a full success too, and asks about
    /// the edits set aside as well: a close stops the load of the file they were set aside for.
    bool PromptSavePendingUpdates(bool closing) override;
    void TakeBackDeclinedEdits() override;
    bool IsAskingAboutEdits() const override { return m_asking > 0; }
    /// Drops the recent list's entry of the file, in any form that tidies to it, and has the
    /// list written (SetRecentListWriter).
    void ForgetRecentFile(const std::filesystem::path& path) override;
    void SetRecentListWriter(std::function<void()> writer) { m_recentWriter = std::move(writer); }
    /// A message whose text is already made (several texts in one box), with the error icon
    /// when `error`.
    void ShowMessageText(int messageId, const std::wstring& text, bool error = false) override;

    /// Opens the help page installed with the program in the desktop's browser; a message when
    /// it is missing or no browser starts. Tests replace the browser by a recorder.
    void ShowHelp();
    using BrowserLauncher = std::function<bool(const wxString& url)>;
    void SetBrowserLauncher(BrowserLauncher launcher) { m_browser = std::move(launcher); }

    /// Selects a ribbon page as a click on its tab does (0 opens the backstage).
    void SelectPage(int page);
    /// The data category shown (its page).
    int GetCategory() const noexcept { return m_category; }

    /// Runs a command as its ribbon control does; combos and sliders first take `value` (an item
    /// index or a slider position) when it is not -1. False when the command is disabled.
    bool RunCommand(int id, int value = -1);
    /// The command's update rule.
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id);

    view::ViewSet* GetViewSet() const noexcept { return m_viewSet.get(); }
    const std::filesystem::path& GetOpenPath() const noexcept override { return m_openPath; }
    /// True while a schedule is open.
    bool HasDocument() const override;
    PaneHost* GetTablePane() const noexcept { return m_tablePane; }
    PaneHost* GetRightPane() const noexcept { return m_rightPane; }
    PaneHost* GetDetailPane() const noexcept { return m_detailPane; }
    /// The detail pane's child panes (tab tables and texts), null until first needed.
    PaneHost* GetDetailChild(int index) const { return m_detailChildren.at(size_t(index)); }
    bool IsDetailShown() const;
    bool IsRightShown() const;
    /// The File page, made the first time it is needed.
    Backstage* GetBackstage();
    void ShowBackstage(bool show) override;
    bool IsBackstageShown() const;
    /// True while the Assignments category waits for the document's worker.
    bool IsWaitingForWorker() const noexcept { return m_waitingForWorker; }

    /// The control of a combo or slider command on the ribbon (its page made first if it has
    /// not shown yet), or null.
    wxComboBox* FindCombo(int id);
    wxSlider* FindSlider(int id);
    /// The button bar of the ribbon page shown that holds the button `id`, or null.
    wxRibbonButtonBar* FindButtonBar(int id) const;

    /// The table view of the category shown, or null (no file, or a category without one).
    view::View* GetActiveTableView() const override;
    /// The chart or spreadsheet view of the category shown, or null.
    view::View* GetActiveGanttView() const override;
    /// The table pane's width in pixels.
    int GetTablePaneWidth() const override;

    /// Row heights of the activity, project and WBS tables from the settings, doubled for a
    /// workbook that carries date pairs.
    void SetTableRowHeights(bool doubled);
    /// Applies the row-height rules after an open or a baseline change.
    void UpdateRowHeights();
    /// The row height of the tables that take progress edits while the mode is on, and the
    /// activity table's height kept in the settings.
    void ApplyProgressRowHeights();

    /// Writes the per-view configuration files and the settings (the close path).
    void SaveStateOnClose();

    // Options and the File page's pages.
    /// Runs the options sheet on `page` (a dialogs::OptionsPageIndex); after OK stores the
    /// settings file, gives the chosen code page to the open file and shows every change at once.
    void ShowOptionsDialog(int page);
    /// The ribbon's request to customise it: the options, on the date format when `param` is 0.
    void OnRibbonCustomize(int param);
    /// Stands in for the system's file dialog of the options, the File page's Open and its pages
    /// (tests).
    void SetFileChooser(dialogs::FileChooser chooser);
    /// A layout file copied into the user's layouts: its layout joins the lists and combos.
    void AddImportedLayout(const std::string& path);
    /// A custom layout file deleted: the layout read from exactly that path leaves them.
    void RemoveLayout(const std::string& path);
    /// Remembered layout changes forgotten: every layout back as its files have it.
    void ResetLayouts();
    /// The File page's own pages (the File page made first when it has not been).
    dialogs::InfoPage* GetInfoPage();
    dialogs::BaselinesPage* GetBaselinesPage();

    // Printing.
    /// The print choices of this run of the program; never saved.
    view::PrintSettings& GetPrintSettings() noexcept override { return *m_printSettings; }
    /// The printer and paper last chosen, for the next print and the preview.
    wxPrintData& GetPrintData() noexcept override { return *m_printData; }
    std::wstring& ToldPrintLayout() noexcept override { return m_toldPrintLayout; }
    /// The print-settings dialog; true when the user applied it.
    bool ShowPrintSettings() override;
    /// Prints the category shown, through the system's print dialog when `prompt`; false when
    /// nothing was printed (no file, cancelled, or the printer failed).
    bool Print(bool prompt) override;
    /// Where a print goes; tests replace the system's printer (a PDF file in its place).
    using PrintRunner = std::function<bool(SchedulePrintout& printout, bool prompt)>;
    void SetPrintRunner(PrintRunner runner) { m_printRunner = std::move(runner); }
    /// The File page's print page with its preview, and showing it.
    PrintPage* GetPrintPage();
    void ShowPrintPage();
    /// Sizes and paints the panes again (after a command, or a print, which drew at its own
    /// scale); the table pane first holds its anchors (PaneHost::HoldAnchors), so a command that
    /// listed the rows anew needs nothing more to keep the selection, the cursor and the place.
    void RedrawPanes() override;

    /// The recent-file list the File page shows and every successful open extends (borrowed).
    void SetFileHistory(wxFileHistory* history) noexcept { m_history = history; }
    std::vector<std::wstring> RecentFiles() const;

    /// The open find box, or null.
    dialogs::FindDialog* GetFindDialog() const noexcept { return m_findDialog; }
    /// Orders the rows a layout switch left for after its first paint, in every table, and
    /// repaints; nothing when none are left. Any input does it first.
    void FinishPendingRows();
    /// True while a layout switch has left rows to order.
    bool HasPendingRows() const noexcept { return m_rowsPending; }

    /// Shows the whole frame in a visual theme at once and keeps the choice for the next start.
    /// The open file, its views with their selection and scroll positions, an open dialog and
    /// the pending progress edits stay as they are; nothing is read again.
    void ChooseTheme(view::FrameTheme theme);
    /// The tab row's Style button, which opens the menu of themes.
    StyleButton* GetStyleButton() const noexcept { return m_styleButton; }

private:
    void BuildRibbon();
    /// The File tab's caption, text 283; set again after a change of theme.
    void SetFileTabText();
    /// Paints every part of the frame that the theme in force colours, and lays the ribbon out
    /// again (frame_theme.cpp).
    void ApplyTheme();
    /// Draws the pictures of every ribbon button made so far again, in the theme's ink.
    void RedrawButtonPictures();
    /// Makes the controls of a ribbon page (1 to 14) the first time it is needed.
    void BuildRibbonPage(int page);
    /// The combo or slider when its page has been made, or null.
    wxComboBox* BuiltCombo(int id) const;
    wxSlider* BuiltSlider(int id) const;
    void BuildClient();
    /// The load strip below the panes, and what it asks of the frame.
    void BuildLoadStrip();
    /// Makes the File page and its pages; nothing once made.
    void BuildBackstage();
    /// Gives the keys back to the pane that had them last (the table pane at first).
    void ReturnFocus();
    /// Takes the hover off the button `id` of `bar` once its command is done, when the pointer
    /// has left it meanwhile.
    void ReleaseButtonHover(wxRibbonButtonBar* bar, int id);
    void BindCommands();
    void ShowContextPage(int category);

    // Category switching and the model views.
    void ShowCategoryViews(int category, bool rebuilding);
    void ShowTableViews(int category);
    /// A category whose views read the worker's values shows them once the worker has reported.
    void ShowTimePhasedViewsWhenReady(int category);
    void OnWorkerDone(unsigned generation);
    void EndWorkerWait();
    void AddRecentFile(const std::filesystem::path& path);
    /// Keeps the open editor's value as Save does; false, with message 430 and the editor given
    /// the keys, when it cannot be read.
    bool KeepEditorValue();
    /// What Save and a Yes to the question about pending edits share: the open editor's value
    /// kept, every project's edits saved, the panes redrawn, and what failed and the cells not
    /// kept told; each caller tells the rest. False, with nothing saved, when there is no store
    /// or the editor's value cannot be read.
    bool SaveEdits(document::SaveOutcome& saved);
    void CreateViews();
    void DestroyViews();
    void RebuildViews();
    void FillLayoutCombo(int category);
    /// The category's layout and timescale combos and slider back to what its views show, after
    /// a choice in them that did not run.
    void RestoreCategoryControls(int category);
    /// Widens a combo of the page to its longest entry and lays the page out again.
    void FitComboToItems(wxComboBox& combo, int page);
    void FillTimescaleCombo(int category);
    void SetTimescaleSlider(int category);
    void FillCollapseToCombo(int category);
    void UpdateTitle();

    // Panes.
    void ShowRightPane(bool show);
    void ShowDetailPane(bool show);
    /// Gives the detail pane the height the user left it at, as far as the window has room beside
    /// the table's header and selected row.
    void KeepDetailHeight();
    /// Puts the detail form's tab tables into the detail pane's child panes for the current tab.
    /// A child's view lists afresh when it comes into its pane or, with `resync`, always (the
    /// table's selection may have changed); otherwise it keeps its rows and their selection.
    void LayoutDetail(bool resync = true);
    /// Lists the activity table afresh after a filter changed (the filter dialog, a column's
    /// auto-filter, auto-filter off); the chart follows. The table pane keeps the selection
    /// (PaneHost::HoldAnchors, at RedrawPanes): where the record is no longer listed the detail
    /// pane's form and tabs go empty, and a later listing that has it selects it again.
    void RelistActivities(const std::function<void()>& change);
    void OnGoToRelated();

    // Commands: the frame looks each id's family up in the command table (command_table.cpp),
    // whose rows read and change the frame's state.
    friend class CommandTable;
    CommandState CommandStateOf(int id);
    void OnCommand(int id);
    void OnUpdate(wxUpdateUIEvent& event);
    void OnLayoutChosen(int category);
    /// After a layout switch: the rows it left are ordered once the panes have painted.
    void ScheduleRowFinish();
    void OnToggleDetails();
    void OnToggleRight();
    void OnExpandAll(int category);
    void OnCollapseAll(int category);
    void OnCollapseTo(int category);
    void OnGoTo(int category);
    void OnRelationshipLines();
    void OnHideEmptyGroups();
    void OnTimescale(int category);
    void OnTimescaleSlider(int category);
    void OnCopy();
    void ResyncDetail();
    // Progress-update mode.
    void OnProgressMode();
    void OnHideUpdates();
    void OnDiscardRow();
    void OnDiscardAll();
    void OnSaveUpdates();
    /// The one list of what the imports did not take, every line of it; nothing when they took
    /// all.
    void ShowRefusedValues(const std::vector<document::WorkbookRefusals>& refused);
    /// The list of the cells that stopped a save, as the refused values are listed.
    void ShowUnkeptCells(const std::vector<document::WorkbookRefusals>& unkept);
    void ShowRefusalList(const std::vector<document::WorkbookRefusals>& refused, int headerId);
    /// The selected record row of the table pane in the mode, or null.
    view::Row* SelectedProgressRow() const;
    void ConnectProgressSource();
    /// Escape in the window while a cell editor is open: the editor goes, storing nothing.
    void OnEscapeToEditor(wxKeyEvent& event);

    // Dialogs on the open file (column choice, calendars, shifts).
    /// The activity detail form shows the tab of a link table's column command.
    bool IsLinkTabShowing(int id) const;
    void ShowColumnsDialog(int category);
    void ShowLinkColumnsDialog(int id);
    void ShowSpreadsheetFieldsDialog();
    void ShowCalendarDialog();
    void ShowShiftsDialog();
    /// Runs a column dialog; once it has gone, the views of the layout it changed show the change.
    void RunColumnDialog(std::unique_ptr<dialogs::ColumnChoiceDialog> dialog, bool mainColumns);
    /// Shows the columns of a layout a dialog changed: the tables of the layout list their rows
    /// again when its main columns changed; the detail tabs and the spreadsheet in any case.
    void ShowChangedColumns(view::Layout* layout, bool mainColumns);
    // Filters and find (frame_filters.cpp).
    void BindFilterCommands();
    void OnFilter();
    void OnAutoFilter();
    void OnFind();
    void CloseFindDialog();

    void BindCustomizeRequest();
    void ShowChangedSettings();
    dialogs::MessageSink PageMessages();
    void BuildBackstagePages();
    void RefreshBackstagePages();
    void TakeScreenshot();
    void OnBaselineChanged(int slot);

    void OnPageChanging(wxRibbonBarEvent& event);
    void OnClose(wxCloseEvent& event);

    view::Layout* CurrentLayout(int category) const;
    /// The view in a slot of the open file's views; null for Slot::Count or without views.
    view::View* ViewIn(Slot slot) const;
    view::View* TableViewOf(int category) const;
    view::View* ChartViewOf(int category) const;
    bool HasChart(int category) const;

    KestrelRibbon* m_ribbon = nullptr;
    StyleButton* m_styleButton = nullptr;
    wxSplitterWindow* m_outer = nullptr;  // table area above, detail pane below
    wxSplitterWindow* m_inner = nullptr;  // table pane left, chart pane right
    PaneHost* m_tablePane = nullptr;
    PaneHost* m_rightPane = nullptr;
    PaneHost* m_detailPane = nullptr;
    std::array<PaneHost*, 3> m_detailChildren{};  // the tab tables of the detail pane
    wxButton* m_goTo = nullptr;                   // goes to a relationship's other activity
    std::unique_ptr<LoadStrip> m_loadStrip;       // below the panes while a file loads
    KestrelDoc* m_opener = nullptr;
    PaneHost* m_keyPane = nullptr;  // the pane that had the keys last
    Backstage* m_backstage = nullptr;
    dialogs::InfoPage* m_infoPage = nullptr;
    dialogs::BaselinesPage* m_baselinesPage = nullptr;
    wxBitmap m_screenshot;  // the window when the File page last opened
    dialogs::FileChooser m_fileChooser;
    std::array<bool, kPageCount> m_pageBuilt{};
    std::vector<wxRibbonButtonBar*> m_buttonBars;  // every page's, as they are built

    std::unique_ptr<view::ViewSet> m_viewSet;
    std::unique_ptr<ModelViews> m_views;
    // The assignment rows the document's worker builds; shared with the worker's last step.
    std::shared_ptr<RowPrebuild> m_prebuild;
    std::filesystem::path m_openPath;
    int m_category = kPageActivities;
    int m_rightWidth = 600;     // the table pane's width while the right pane shows
    int m_detailHeight = 0;     // the detail pane's height as the user left it (0: never shown)
    bool m_sashDragged = false;  // the user moves the split above the detail pane
    bool m_rightWanted = true;  // the user's Gantt toggle, kept across categories
    bool m_waitingForWorker = false;
    unsigned m_generation = 0;  // counts opens, so a late report of an old worker is ignored
    bool m_workerDone = true;
    MessageSink m_messageSink;
    QuestionSink m_questionSink;
    int m_asking = 0;  // questions up, and saves after them (see IsAskingAboutEdits)
    std::function<void()> m_saveProgressWatcher;
    // What the activity and assignment tables read of the open file's progress updates.
    std::unique_ptr<StoreProgressSource> m_progressSource;
    // The edits a No declined as another file was to open, until that file replaces them.
    std::unique_ptr<SetAsideEdits> m_declined;
    BrowserLauncher m_browser;
    std::unique_ptr<view::PrintSettings> m_printSettings;
    std::unique_ptr<wxPrintData> m_printData;
    PrintPage* m_printPage = nullptr;
    PrintRunner m_printRunner;
    bool m_printing = false;
    std::wstring m_toldPrintLayout;
    wxFileHistory* m_history = nullptr;
    std::function<void()> m_recentWriter;
    dialogs::FindDialog* m_findDialog = nullptr;  // a top-level window: destroyed, never deleted
    std::unique_ptr<view::FindSettings> m_findSettings;
    bool m_switchingLayout = false;  // a table rebuilt now builds first what the pane shows
    bool m_rowsPending = false;
    // Sees every event while rows are pending; last, so that it goes first.
    std::unique_ptr<wxEventFilter> m_rowFilter;
};

}  // namespace kestrel::app
