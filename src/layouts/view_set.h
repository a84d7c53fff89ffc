#pragma once
// The per-document object of the main window: the opened document, its four baseline slots, the
// layouts of each view type (layouts/view_types.h) with the current layout of each, and the
// activity, WBS and project filter catalogues. A new view set is made for every opened file.
//
//   ViewSet views(ViewSetFolders::FromPlatform());
//   views.OpenFile(path, EnumerateCustomLayouts(views.Folders().userData));
//   Layout* layout = views.GetActivityLayout();          // "Default Activities" when present
//   ...
//   auto saved = views.SaveColumnConfigs(SavedSettings().layout_rememberChanges);   // at close
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/filter.h"
#include "layouts/layout.h"
#include "values/result.h"

namespace kestrel::document {
class Document;
struct BaselineDocument;
class ScopedXlsDisplay;
}  // namespace kestrel::document

namespace kestrel::view {

/// Where a view set reads and writes its files.
struct ViewSetFolders {
    /// Holds "Layouts/" with the built-in files and "Layouts/VP_CUST/".
    std::filesystem::path program;
    /// Holds the per-view folders "VP_ACT/" and its siblings and "Layouts/VP_CUST/".
    std::filesystem::path userData;

    /// The executable's folder and the XDG data folder.
    static ViewSetFolders FromPlatform();
    /// Makes the user's folders that layouts and configuration files go to ("VP_ACT/" and its
    /// siblings, "Layouts/VP_CUST/"); nothing without a user data folder.
    void MakeUserFolders() const;
};

using LayoutList = std::vector<std::unique_ptr<Layout>>;
using FilterList = std::vector<std::unique_ptr<Filter>>;

/// The names of the .plf files in "Layouts/VP_CUST/" of a folder, sorted; empty when there is none.
std::vector<std::string> EnumerateCustomLayouts(const std::filesystem::path& folder);

class ViewSet {
public:
    /// An empty view set holding the 20 built-in filters.
    explicit ViewSet(ViewSetFolders folders);
    /// Stops and joins the document's worker, then destroys the document before anything that
    /// refers to it.
    ~ViewSet();
    ViewSet(const ViewSet&) = delete;
    ViewSet& operator=(const ViewSet&) = delete;

    // Documents. Replacing a document stops and joins its worker, then drops what was made for it
    // (layouts, filters read from layout files, baselines): the view set starts afresh. While a
    // workbook document is the open one, the display settings its settings sheet makes are laid
    // over the user's (working copy only); they go when it is replaced or the view set goes.
    // ------------
    /// Replaces the document by a new empty XER document and returns it.
    document::Document* CreateXerDocument();
    /// Replaces the document by a new empty workbook document; null when this build has no
    /// workbook reader.
    document::Document* CreateXlsDocument();
    /// Replaces the document by one made elsewhere.
    document::Document* SetDocument(std::unique_ptr<document::Document> document);
    document::Document* GetDocument() const noexcept { return m_document.get(); }

    /// Message shown when a file cannot be opened (unknown kind, unreadable, not an export).
    static constexpr int kOpenFailedMessage = 213;
    /// Message shown when a file is too large to load in the memory there is; it names the path.
    static constexpr int kOutOfMemoryMessage = 908;
    /// The view set's part of opening a file: loads a document of the extension's kind (".xer" or
    /// ".xls", any case) and, once it has loaded, makes it the open document and prepares the
    /// layouts. On failure the open document, its layouts and baselines stay as they were.
    Result<document::Document*> OpenFile(const std::filesystem::path& path,
                                         std::vector<std::string> customLayoutFiles);
    /// Built-in and custom layouts, "Lookahead...", fitting to the file, configuration files; and
    /// the display settings of a workbook document, now that it is loaded.
    void PrepareLayouts(std::vector<std::string> customLayoutFiles);
    /// The view set's part of opening a file loaded elsewhere (on a thread of its own): the
    /// document becomes the open one, an XER document's progress updates are set up for the file
    /// at its absolute path, and the layouts are prepared with the custom layout files of both
    /// folders (a name found in both is listed once: it is read from both anyway).
    document::Document* AdoptDocument(std::unique_ptr<document::Document> document,
                                      const std::filesystem::path& path);

    // Layouts -----------------------------------------------------------------------------------
    LayoutList& Layouts(ViewType type) { return m_layouts[size_t(type)]; }
    const LayoutList& Layouts(ViewType type) const { return m_layouts[size_t(type)]; }
    /// The name selecting the current layout of a view type; the frame writes it.
    std::wstring& CurrentName(ViewType type) { return m_currentNames[size_t(type)]; }
    const std::wstring& CurrentName(ViewType type) const { return m_currentNames[size_t(type)]; }
    /// The first layout of the type whose view name equals the current name, or null.
    Layout* GetCurrentLayout(ViewType type) const;
    Layout* GetActivityLayout() const { return GetCurrentLayout(ViewType::Activity); }
    Layout* GetWbsLayout() const { return GetCurrentLayout(ViewType::Wbs); }
    Layout* GetProjectLayout() const { return GetCurrentLayout(ViewType::Project); }
    Layout* GetResourceLayout() const { return GetCurrentLayout(ViewType::Resource); }
    Layout* GetAssignmentLayout() const { return GetCurrentLayout(ViewType::Assignment); }
    /// The first layout read from exactly this path, searching the types in order; null if none.
    Layout* FindLayout(std::string_view path) const;
    /// Takes the layout out of every list (and its file name out of the custom list); the caller
    /// owns it from then on. Null when the view set did not hold it.
    std::unique_ptr<Layout> RemoveLayout(Layout* layout);

    // Layout files ------------------------------------------------------------------------------
    /// The built-in files beside the program: those of each view type, in the table's order.
    void LoadBuiltInLayouts();
    /// Reads one .plf file and appends at most one layout; returns it, or null. The layout is
    /// listed under the name given, or else under its own name, told apart from the names its
    /// list holds already as "<name> (2)", "(3)" … (a layout of the same name could never be
    /// chosen, and would share the other's remembered columns).
    Layout* ReadLayoutFile(const std::string& path, std::optional<std::wstring> name = {});
    /// As ReadLayoutFile, from bytes already read; the path is recorded in the layout.
    Layout* ReadLayoutText(std::string_view bytes, const std::string& path,
                           std::optional<std::wstring> name = {});
    /// Every name of the custom list: from the user data folder, then from the program folder,
    /// each layout under the name NameCustomLayouts gives it.
    void LoadCustomLayouts();
    /// A layout file the user has just added to the custom layouts: read under the name
    /// NameCustomLayouts gives it, fitted to the open file as at an open, and named in the custom
    /// list. The layout, or null when the file gives none that fits.
    Layout* AddCustomLayout(const std::string& path);
    /// Every layout but the assignment layouts read again from its files, as at an open (the
    /// current names, the document, the baselines and the assignment layouts stay): undoes every
    /// other change made to the layouts in memory. Views that point into the old layouts must be
    /// gone first.
    void ReloadLayouts();
    const std::vector<std::string>& CustomLayoutFiles() const noexcept {
        return m_customLayoutFiles;
    }
    void SetCustomLayoutFiles(std::vector<std::string> names) {
        m_customLayoutFiles = std::move(names);
    }

    // Filters -----------------------------------------------------------------------------------
    FilterList& ActivityFilters() noexcept { return m_activityFilters; }
    FilterList& WbsFilters() noexcept { return m_wbsFilters; }
    FilterList& ProjectFilters() noexcept { return m_projectFilters; }
    Filter* FindActivityFilter(int32_t id) const;
    Filter* FindWbsFilter(int32_t id) const;
    Filter* FindProjectFilter(int32_t id) const;
    /// The 16 activity, 2 WBS and 2 project filters every view set starts with.
    void BuildDefaultFilters();
    /// "Lookahead...": activities not completed that start by the earliest data date plus three
    /// months. Added once the document is loaded.
    void AddLookaheadFilter();

    // Fitting the layouts to the opened file -----------------------------------------------------
    /// Every view type's layouts: those grouped by a field the file lacks go, columns of missing
    /// fields move into the kept entries, and a current name that names no layout is repaired.
    void PruneLayouts();
    void PruneLayouts(ViewType type);
    /// Workbooks without schedule fields: replaces the schedule bars of activity layouts.
    void AdjustGanttBars();
    void PruneWbsGanttEntries();
    void PruneProjectGanttEntries();

    // Per-view configuration files ----------------------------------------------------------------
    /// "<user data>/<the view type's token>"; empty without a user data folder.
    std::filesystem::path ConfigFolder(ViewType type) const;
    /// The configuration file of a layout: config folder, view name as a safe stem, suffix; empty
    /// without a user data folder.
    std::filesystem::path ConfigFile(ViewType type, std::wstring_view viewName,
                                     std::string_view suffix) const;
    void LoadFilterConfigs();
    /// Message shown when configuration files cannot be saved; it names the folder.
    static constexpr int kSaveFailedMessage = 909;
    /// Writes the files each layout keeps (its view type's row), atomically; nothing unless
    /// `rememberChanges`. The number of files written, or kSaveFailedMessage naming the first
    /// folder where one could not be (disk full, no permission): files already there then stay
    /// as they were.
    Result<size_t> SaveColumnConfigs(bool rememberChanges) const;

    // Baseline slots 1 to 4 -----------------------------------------------------------------------
    /// Message shown when a file cannot be used as a baseline.
    static constexpr int kBaselineRefusedMessage = 307;
    /// The baseline page's load: a file whose extension is not ".xer" (in any case), or that does
    /// not load as an XER schedule, is refused with kBaselineRefusedMessage naming the path, and
    /// the slot keeps what it held.
    Result<document::BaselineDocument*> OpenBaseline(int slot, const std::filesystem::path& path);
    /// Loads the file into the slot and applies it. Choosing the slot's own file again changes
    /// nothing. A file that cannot be loaded returns null and leaves the slot and its values as
    /// they were.
    document::BaselineDocument* SetBaseline(int slot, const std::filesystem::path& path);
    /// What OpenBaseline checks before it reads anything: a slot of 1 to 4 and a path ending in
    /// ".xer" (any case).
    static bool IsBaselineCandidate(int slot, const std::filesystem::path& path);
    /// Puts a baseline loaded elsewhere (a load on a thread of its own) into the slot and applies
    /// it; null, changing nothing, for a bad slot or an empty load.
    document::BaselineDocument* PutBaseline(int slot,
                                            std::unique_ptr<document::BaselineDocument> loaded);
    /// Copies the slot's loaded schedule into the document; nothing once it has been released.
    void ApplyBaseline(int slot);
    /// Empties the slot's values in every record of the document.
    void ClearBaseline(int slot);
    /// Clears the values, then empties the slot.
    void RemoveBaseline(int slot);
    document::BaselineDocument* Baseline(int slot) const;

    const ViewSetFolders& Folders() const noexcept { return m_folders; }

private:
    void ReleaseDocument();
    /// Lays the open workbook document's display settings over the user's, afresh.
    void ShowDocumentSettings();

    ViewSetFolders m_folders;
    std::unique_ptr<document::Document> m_document;
    std::array<std::unique_ptr<document::BaselineDocument>, 4> m_baselines;
    std::array<LayoutList, kViewTypeCount> m_layouts;
    std::array<std::wstring, kViewTypeCount> m_currentNames;
    FilterList m_activityFilters;
    FilterList m_wbsFilters;
    FilterList m_projectFilters;
    std::vector<std::string> m_customLayoutFiles;
    /// Held while the open document is a workbook.
    std::unique_ptr<document::ScopedXlsDisplay> m_workbookDisplay;
};

/// True for a workbook document that carries both dates of at least one baseline pair; the frame
/// then doubles the table row heights.
bool HasDatePairFields(const ViewSet& views);

}  // namespace kestrel::view
