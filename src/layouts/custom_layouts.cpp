#include "layouts/custom_layouts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "layouts/column_config.h"
#include "layouts/detail/config_text.h"
#include "layouts/layout_builders.h"
#include "layouts/layout_reader.h"
#include "layouts/view_set.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "values/data_parser.h"
#include "values/text_convert.h"

namespace kestrel::view {
namespace {

namespace fs = std::filesystem;

bool IsLayoutFile(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".plf";
}

// A name from the list or a file dialog: one that could leave the folder is never used.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Why the view set would make no layout of the text, or a layout no one could choose; 0 when it
// would make one. The test is the one the view set reads layout files with.
int LayoutRefusal(std::string_view bytes) {
    std::wstring text = WidenLayoutBytes(bytes);
    // A file cut short or otherwise damaged still reads in part, as a layout missing pieces.
    if (!IsWholeNodeText(text)) return kNoLayoutInFileMessage;
    data_parser parser(std::move(text));
    data_node root(&parser);
    root.parse();
    const data_props* type = root.find_prop(L"view_type");
    if (!type) return kNoLayoutInFileMessage;
    const ViewTypeRow* row = FindViewType(type->get_value());
    if (!row) return kUnknownLayoutKindMessage;
    const data_props* name = root.find_prop(L"view_name");
    if (!name || name->get_value().empty()) return kUnnamedLayoutMessage;
    // Chosen, it would show a table without columns.
    if (!GivesTableColumns(root, row->type)) return kNoLayoutInFileMessage;
    return 0;
}

// What the view set reads of a file before it builds its layout: its view type and own name.
struct LayoutHeader {
    ViewType type;
    std::wstring name;
};

std::optional<LayoutHeader> ReadLayoutHeader(const std::string& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, kMaxLayoutFileBytes)) return std::nullopt;
    data_parser parser(WidenLayoutBytes(bytes));
    data_node root(&parser);
    root.parse();
    const data_props* type = root.find_prop(L"view_type");
    const ViewTypeRow* row = type ? FindViewType(type->get_value()) : nullptr;
    if (!row) return std::nullopt;
    return LayoutHeader{row->type, PropText(root.find_prop(L"view_name"))};
}

using NameRecord = std::map<std::string, std::wstring>;

NameRecord ReadNameRecord(const fs::path& userData) {
    NameRecord record;
    std::string bytes;
    if (userData.empty() ||
        !platform::ReadWholeFile(LayoutNamesFile(userData), bytes, kMaxConfigFileBytes))
        return record;
    ForEachLine(bytes, [&](std::string_view line) {
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos && tab > 0)
            record.emplace(std::string(line.substr(0, tab)),
                           WidenLayoutBytes(line.substr(tab + 1)));
    });
    return record;
}

void WriteNameRecord(const fs::path& userData, const NameRecord& record) {
    std::string bytes;
    for (const auto& [file, name] : record) {
        const std::string narrow = ToNarrow(name);
        // A line could not hold it, or the name has characters a file byte cannot be.
        if (file.find_first_of("\t\n") != std::string::npos ||
            narrow.find_first_of("\t\n") != std::string::npos || narrow.size() != name.size())
            continue;
        bytes += file + '\t' + narrow + '\n';
    }
    std::error_code ec;
    const fs::path target = LayoutNamesFile(userData);
    if (bytes.empty())
        fs::remove(target, ec);
    else
        platform::ReplaceFile(target, bytes);
}

// A name given before is kept while the file's own name is still what it was given for.
bool StillFits(const std::wstring& given, const std::wstring& own) {
    if (given == own) return true;
    const std::wstring prefix = own + L" (";
    if (own.empty() || !given.starts_with(prefix) || !given.ends_with(L")")) return false;
    const std::wstring_view number(given.data() + prefix.size(), given.size() - prefix.size() - 1);
    return !number.empty() && number.size() < 10 && number[0] >= L'2' && number[0] <= L'9' &&
           std::all_of(number.begin(), number.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The remembered configuration files of a layout of the type and name.
std::vector<fs::path> ConfigFilesOf(const fs::path& userData, ViewType type,
                                    const std::wstring& name) {
    const ViewTypeRow& row = ViewTypeRowOf(type);
    const fs::path folder = userData / row.token;
    std::vector<fs::path> files;
    for (ColumnFile kind : row.columnFiles) files.push_back(folder / ConfigFileName(name, kind));
    if (row.filtersFile) files.push_back(folder / ConfigFileName(name, kFilterFileSuffix));
    return files;
}

}  // namespace

fs::path CustomLayoutFolder(const fs::path& base) { return base / "Layouts" / "VP_CUST"; }

std::string CustomLayoutPath(const fs::path& base, std::string_view name) {
    return (CustomLayoutFolder(base) / name).string();
}

Result<std::string> ImportCustomLayout(const fs::path& userData, const fs::path& source) {
    if (source.empty() || !IsLayoutFile(source))
        return Error{kNotALayoutFileMessage, source.wstring()};
    const std::string name = source.filename().string();
    const Error notCopied{kLayoutNotCopiedMessage, source.filename().wstring()};
    std::string bytes;
    if (userData.empty() || !IsPlainName(name) ||
        !platform::ReadWholeFile(source, bytes, kMaxLayoutFileBytes))
        return notCopied;
    // Copied, it would be listed among the user's layouts and never show as one.
    if (const int refusal = LayoutRefusal(bytes)) return Error{refusal, source.filename().wstring()};
    const std::string target = CustomLayoutPath(userData, name);
    if (!platform::EnsureFolder(CustomLayoutFolder(userData)) ||
        !platform::CreateNewFile(target, bytes))
        return notCopied;
    return target;
}

bool DeleteCustomLayout(const fs::path& userData, std::string_view name) {
    if (userData.empty() || !IsPlainName(name)) return false;
    std::error_code ec;
    const std::string path = CustomLayoutPath(userData, name);
    const std::optional<LayoutHeader> header = ReadLayoutHeader(path);
    if (fs::is_directory(path, ec) || !fs::remove(path, ec) || ec) return false;
    // What was remembered under the name it was given would otherwise pass to the next layout
    // given that name. A name never given to it may be another layout's: that one's stays.
    NameRecord record = ReadNameRecord(userData);
    const auto given = record.find(std::string(name));
    if (header && given != record.end() && StillFits(given->second, header->name))
        for (const fs::path& file : ConfigFilesOf(userData, header->type, given->second))
            fs::remove(file, ec);
    if (given != record.end()) {
        record.erase(given);
        WriteNameRecord(userData, record);
    }
    return true;
}

bool ResetLayoutConfigs(const fs::path& userData) {
    if (userData.empty()) return false;
    bool emptied = true;
    for (const ViewTypeRow& row : ViewTypes()) {
        if (row.keptAtReset) continue;
        const fs::path folder = userData / row.token;
        std::error_code ec;
        fs::remove_all(folder, ec);
        emptied = !ec && emptied;
        // Made again even when emptying failed: the views write their files here at close.
        emptied = platform::EnsureFolder(folder) && emptied;
    }
    return emptied;
}

// Names -----------------------------------------------------------------------------------------

std::wstring FreeLayoutName(const std::wstring& name,
                            const std::function<bool(const std::wstring&)>& taken) {
    if (name.empty() || !taken(name)) return name;
    for (size_t n = 2;; ++n) {
        std::wstring candidate = name + L" (" + std::to_wstring(n) + L")";
        if (!taken(candidate)) return candidate;
    }
}

fs::path LayoutNamesFile(const fs::path& userData) { return userData / "Layouts" / "names.cfg"; }

std::vector<std::string> ListCustomLayoutFiles(const ViewSetFolders& folders) {
    std::vector<std::string> files = EnumerateCustomLayouts(folders.userData);
    for (std::string& name : EnumerateCustomLayouts(folders.program))
        if (std::find(files.begin(), files.end(), name) == files.end())
            files.push_back(std::move(name));
    return files;
}

std::vector<NamedLayout> NameCustomLayouts(const ViewSetFolders& folders,
                                           std::span<const std::string> files) {
    std::vector<NamedLayout> layouts;  // in the order the view set reads them
    for (const std::string& file : files) {
        if (!IsPlainName(file)) continue;
        for (const bool own : {true, false}) {
            const fs::path& base = own ? folders.userData : folders.program;
            if (own && base.empty()) continue;
            const std::string path = CustomLayoutPath(base, file);
            if (const std::optional<LayoutHeader> header = ReadLayoutHeader(path))
                layouts.push_back({path, file, own, header->type, header->name});
        }
    }
    if (layouts.empty()) return layouts;
    std::array<std::set<std::wstring>, kViewTypeCount> taken;
    auto give = [&](ViewType type, const std::wstring& own) {
        std::set<std::wstring>& names = taken[size_t(type)];
        std::wstring name = FreeLayoutName(
            own, [&names](const std::wstring& candidate) { return names.contains(candidate); });
        names.insert(name);
        return name;
    };
    for (const ViewTypeRow& row : ViewTypes())
        for (const char* file : row.builtInFiles)
            if (auto header =
                    ReadLayoutHeader((folders.program / "Layouts" / row.token / file).string()))
                give(header->type, header->name);

    // A layout keeps the name it was given; the others are named in file-name order, the user's
    // file before the one of the same name beside the program (the order of a fresh start), and
    // keep theirs from then on. No import, deletion or restart then renames another layout.
    std::vector<NamedLayout*> order;
    for (NamedLayout& layout : layouts) order.push_back(&layout);
    std::sort(order.begin(), order.end(), [](const NamedLayout* a, const NamedLayout* b) {
        return std::pair(a->file, !a->own) < std::pair(b->file, !b->own);
    });
    // The user's files by name, so that the folder can move; those beside the program by path.
    auto key = [](const NamedLayout& layout) { return layout.own ? layout.file : layout.path; };
    const NameRecord given = ReadNameRecord(folders.userData);
    std::vector<NamedLayout*> fresh;
    for (NamedLayout* layout : order) {
        const auto it = given.find(key(*layout));
        std::set<std::wstring>& names = taken[size_t(layout->type)];
        if (it != given.end() && StillFits(it->second, layout->name) &&
            names.insert(it->second).second)
            layout->name = it->second;
        else
            fresh.push_back(layout);
    }
    for (NamedLayout* layout : fresh) layout->name = give(layout->type, layout->name);

    if (folders.userData.empty()) return layouts;
    NameRecord record = given;
    for (const NamedLayout& layout : layouts) record[key(layout)] = layout.name;
    std::erase_if(record, [&](const auto& entry) {
        std::error_code ec;
        const fs::path file = entry.first.find('/') == std::string::npos
                                  ? fs::path(CustomLayoutPath(folders.userData, entry.first))
                                  : fs::path(entry.first);
        return !fs::exists(file, ec);
    });
    if (record != given) WriteNameRecord(folders.userData, record);
    return layouts;
}

}  // namespace kestrel::view
