#include "layouts/view_set.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "layouts/column_config.h"
#include "layouts/custom_layouts.h"
#include "layouts/layout_reader.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_document.h"
#include "model/document.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "update/progress_updates.h"
#include "values/data_parser.h"
#ifdef KESTREL_HAVE_XLS
#include "loading/xls/xls_document.h"
#else
namespace kestrel::document {
class ScopedXlsDisplay {};  // never made: without a workbook reader no document is a workbook
}  // namespace kestrel::document
#endif

namespace kestrel::view {
namespace {

namespace fs = std::filesystem;

Filter* FindById(const FilterList& filters, int32_t id) {
    for (const auto& f : filters)
        if (f->Id() == id) return f.get();
    return nullptr;
}

std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

ViewSetFolders ViewSetFolders::FromPlatform() {
    return {platform::ProgramFolder(), platform::UserDataFolder()};
}

void ViewSetFolders::MakeUserFolders() const {
    if (userData.empty()) return;
    for (const ViewTypeRow& row : ViewTypes()) platform::EnsureFolder(userData / row.token);
    platform::EnsureFolder(CustomLayoutFolder(userData));
}

std::vector<std::string> EnumerateCustomLayouts(const fs::path& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(CustomLayoutFolder(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && LowerExtension(it->path()) == ".plf")
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ViewSet::ViewSet(ViewSetFolders folders) : m_folders(std::move(folders)) {
    for (const ViewTypeRow& row : ViewTypes()) CurrentName(row.type) = row.defaultLayout;
    BuildDefaultFilters();
}

ViewSet::~ViewSet() {
    // The document goes first, its worker stopped and joined; nothing below touches it on the way
    // out.
    if (m_document) m_document->StopPrecompute();
    m_document.reset();
    m_workbookDisplay.reset();
}

void ViewSet::ShowDocumentSettings() {
    // The previous overlay ends first, so the new one starts from the user's own settings.
    m_workbookDisplay.reset();
    // A document loaded beside the open one left the process's number formats alone.
    if (m_document) m_document->ApplyNumberFormats();
#ifdef KESTREL_HAVE_XLS
    if (const auto* workbook = dynamic_cast<const document::Document_xls*>(m_document.get()))
        m_workbookDisplay = std::make_unique<document::ScopedXlsDisplay>(*workbook);
#endif
}

void ViewSet::ReleaseDocument() {
    m_workbookDisplay.reset();
    if (!m_document) return;
    // Its worker reads the whole document: stop and join it before anything is freed.
    m_document->StopPrecompute();
    // Layouts, filters read from layout files and baseline values were made for this document
    // and point into it: a replaced document takes them along, and the view set starts afresh.
    for (LayoutList& list : m_layouts) list.clear();
    for (auto& baseline : m_baselines) baseline.reset();
    m_activityFilters.clear();
    m_wbsFilters.clear();
    m_projectFilters.clear();
    m_document.reset();
    for (const ViewTypeRow& row : ViewTypes()) CurrentName(row.type) = row.defaultLayout;
    BuildDefaultFilters();
}

// Documents
// ----------------------------------------------------------------------------------------

document::Document* ViewSet::CreateXerDocument() {
    ReleaseDocument();
    m_document = std::make_unique<document::Document_xer>();
    return m_document.get();
}

document::Document* ViewSet::CreateXlsDocument() {
#ifdef KESTREL_HAVE_XLS
    ReleaseDocument();
    m_document = std::make_unique<document::Document_xls>();
    return m_document.get();
#else
    return nullptr;
#endif
}

document::Document* ViewSet::SetDocument(std::unique_ptr<document::Document> document) {
    ReleaseDocument();
    m_document = std::move(document);
    ShowDocumentSettings();
    return m_document.get();
}

Result<document::Document*> ViewSet::OpenFile(const fs::path& path,
                                              std::vector<std::string> customLayoutFiles) {
    const std::string ext = LowerExtension(path);
    std::unique_ptr<document::Document> document;
    try {
        if (ext == ".xer") document = std::make_unique<document::Document_xer>();
#ifdef KESTREL_HAVE_XLS
        if (ext == ".xls") document = std::make_unique<document::Document_xls>();
#endif
    } catch (const std::bad_alloc&) {
        return Error{kOutOfMemoryMessage, path.wstring()};
    }
    // Loaded aside first: a file that cannot be read leaves the open document and its layouts.
    if (!document || !document->LoadFromFile(path)) {
        const bool memory = document && document->LastLoadFailure() ==
                                            document::Document::LoadFailure::OutOfMemory;
        return Error{memory ? kOutOfMemoryMessage : kOpenFailedMessage, path.wstring()};
    }
    // Not SetDocument: PrepareLayouts lays a workbook's display settings over the user's, once.
    ReleaseDocument();
    m_document = std::move(document);
    PrepareLayouts(std::move(customLayoutFiles));
    return m_document.get();
}

document::Document* ViewSet::AdoptDocument(std::unique_ptr<document::Document> document,
                                           const fs::path& path) {
    if (document && document->IsXer()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(path, ec);
        document::ProgressUpdates::Of(*document).Setup(*document, ec ? path : absolute);
    }
    SetDocument(std::move(document));
    PrepareLayouts(ListCustomLayoutFiles(m_folders));
    return m_document.get();
}

void ViewSet::PrepareLayouts(std::vector<std::string> customLayoutFiles) {
    ShowDocumentSettings();  // a document made by CreateXlsDocument has only now been loaded
    m_customLayoutFiles = std::move(customLayoutFiles);
    LoadBuiltInLayouts();
    LoadCustomLayouts();
    AddLookaheadFilter();
    PruneLayouts();
    AdjustGanttBars();
    PruneWbsGanttEntries();
    PruneProjectGanttEntries();
    LoadFilterConfigs();
}

// Layouts
// ------------------------------------------------------------------------------------------

Layout* ViewSet::GetCurrentLayout(ViewType type) const {
    const std::wstring& name = CurrentName(type);
    for (const auto& layout : Layouts(type))
        if (layout->ViewName() == name) return layout.get();
    return nullptr;
}

Layout* ViewSet::FindLayout(std::string_view path) const {
    for (const LayoutList& list : m_layouts)
        for (const auto& layout : list)
            if (layout->GetFilePath() == path) return layout.get();
    return nullptr;
}

std::unique_ptr<Layout> ViewSet::RemoveLayout(Layout* layout) {
    if (!layout) return nullptr;
    const std::string path = layout->GetFilePath();
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::erase(m_customLayoutFiles, name);
    std::unique_ptr<Layout> owned;
    for (LayoutList& list : m_layouts) {
        for (auto it = list.begin(); it != list.end();) {
            if (it->get() == layout) {
                owned = std::move(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    return owned;
}

void ViewSet::LoadBuiltInLayouts() {
    for (const ViewTypeRow& row : ViewTypes())
        for (const char* file : row.builtInFiles)
            ReadLayoutFile((m_folders.program / "Layouts" / row.token / file).string());
}

Layout* ViewSet::ReadLayoutFile(const std::string& path, std::optional<std::wstring> name) {
    std::string bytes;
    // A file that cannot be read parses as empty text and yields no layout.
    if (!platform::ReadWholeFile(path, bytes, kMaxLayoutFileBytes)) bytes.clear();
    return ReadLayoutText(bytes, path, std::move(name));
}

Layout* ViewSet::ReadLayoutText(std::string_view bytes, const std::string& path,
                                std::optional<std::wstring> name) {
    data_parser parser(WidenLayoutBytes(bytes));
    data_node root(&parser);
    root.parse();
    const data_props* type = root.find_prop(L"view_type");
    if (!type) return nullptr;
    const ViewTypeRow* row = FindViewType(type->get_value());
    if (!row) return nullptr;
    if (!name) {
        const LayoutList& list = Layouts(row->type);
        name = FreeLayoutName(
            PropText(root.find_prop(L"view_name")), [&list](const std::wstring& candidate) {
                return std::any_of(list.begin(), list.end(),
                                   [&](const auto& l) { return l && l->ViewName() == candidate; });
            });
    }
    Layout* layout = row->build(*this, root, std::move(*name));
    if (layout) layout->SetFilePath(path);
    return layout;
}

void ViewSet::LoadCustomLayouts() {
    for (NamedLayout& layout : NameCustomLayouts(m_folders, m_customLayoutFiles))
        ReadLayoutFile(layout.path, std::move(layout.name));
}

Layout* ViewSet::AddCustomLayout(const std::string& path) {
    std::vector<std::string> files = m_customLayoutFiles;
    const std::string name = fs::path(path).filename().string();
    if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    // Named as the lists name it, so that it keeps the name at the next open.
    std::optional<std::wstring> listed;
    for (NamedLayout& named : NameCustomLayouts(m_folders, files))
        if (named.path == path) listed = std::move(named.name);
    Layout* layout = ReadLayoutFile(path, std::move(listed));
    if (!layout) return nullptr;
    m_customLayoutFiles = std::move(files);
    // Fitted as at an open: a layout that groups by a field the file lacks goes again.
    const ViewType type = layout->GetViewType();
    PruneLayouts(type);
    for (const auto& kept : Layouts(type))
        if (kept.get() == layout) return layout;
    return nullptr;
}

void ViewSet::ReloadLayouts() {
    // The types a reset leaves alone keep their layouts as they are.
    std::array<LayoutList, kViewTypeCount> kept;
    for (const ViewTypeRow& row : ViewTypes())
        if (row.keptAtReset) kept[size_t(row.type)] = std::move(Layouts(row.type));
    // Layouts hold filters of the lists: both go, and both come back from the files.
    for (LayoutList& list : m_layouts) list.clear();
    m_activityFilters.clear();
    m_wbsFilters.clear();
    m_projectFilters.clear();
    BuildDefaultFilters();
    PrepareLayouts(m_customLayoutFiles);
    for (const ViewTypeRow& row : ViewTypes())
        if (row.keptAtReset) Layouts(row.type) = std::move(kept[size_t(row.type)]);
}

// Filters
// ------------------------------------------------------------------------------------------

Filter* ViewSet::FindActivityFilter(int32_t id) const { return FindById(m_activityFilters, id); }
Filter* ViewSet::FindWbsFilter(int32_t id) const { return FindById(m_wbsFilters, id); }
Filter* ViewSet::FindProjectFilter(int32_t id) const { return FindById(m_projectFilters, id); }

// Configuration files ----------------------------------------------------------------------------

fs::path ViewSet::ConfigFolder(ViewType type) const {
    if (m_folders.userData.empty()) return {};
    return m_folders.userData / ViewTypeRowOf(type).token;
}

fs::path ViewSet::ConfigFile(ViewType type, std::wstring_view viewName,
                             std::string_view suffix) const {
    const fs::path folder = ConfigFolder(type);
    if (folder.empty()) return {};
    return folder / ConfigFileName(viewName, suffix);
}

void ViewSet::LoadFilterConfigs() {
    for (const ViewTypeRow& row : ViewTypes()) {
        if (!row.filtersFile) continue;
        for (const auto& layout : Layouts(row.type))
            ReadFilterConfig(*this, *layout,
                             ConfigFile(row.type, layout->ViewName(), kFilterFileSuffix));
    }
}

Result<size_t> ViewSet::SaveColumnConfigs(bool rememberChanges) const {
    if (!rememberChanges || m_folders.userData.empty()) return size_t(0);
    // Every file is tried, so that one that fails costs no other; each replaces its old file
    // whole or not at all. The first folder that failed is the one the message names.
    size_t written = 0;
    std::optional<fs::path> failed;
    auto note = [&](bool ok, const fs::path& folder) {
        if (ok)
            ++written;
        else if (!failed)
            failed = folder;
    };
    for (const ViewTypeRow& row : ViewTypes()) {
        const fs::path folder = ConfigFolder(row.type);
        for (const auto& layout : Layouts(row.type)) {
            for (ColumnFile kind : row.columnFiles)
                note(WriteColumnConfig(*layout, kind, folder), folder);
            if (row.filtersFile) note(WriteFilterConfig(*layout, folder), folder);
        }
    }
    if (failed) return Error{kSaveFailedMessage, failed->wstring()};
    return written;
}

}  // namespace kestrel::view
