#include "layouts/custom_layouts.h"

#include <cctype>
#include <system_error>
#include <utility>

#include "layouts/layout_reader.h"
#include "layouts/view_types.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "values/data_parser.h"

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
    if (!FindViewType(type->get_value())) return kUnknownLayoutKindMessage;
    const data_props* name = root.find_prop(L"view_name");
    if (!name || name->get_value().empty()) return kUnnamedLayoutMessage;
    return 0;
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
    const fs::path file(CustomLayoutPath(userData, name));
    return !fs::is_directory(file, ec) && fs::remove(file, ec) && !ec;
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

}  // namespace kestrel::view
