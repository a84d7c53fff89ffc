#pragma once
// The per-view configuration files: which columns a layout shows, in which order and how wide,
// and which filters an activity layout has selected. They live in "VP_ACT/" and its siblings of
// the user data folder, named after the layout, and are replaced atomically when written.
//
//   ReadColumnConfig(layout, ColumnFile::Main, folder / ConfigFileName(layout.ViewName(),
//   ColumnFile::Main)); WriteColumnConfig(layout, ColumnFile::Main, folder);
//
// Column files hold "key:width" entries (the width after the key's last colon), one per line or
// several separated by TABs. Entries whose field the opened file lacks are kept with their
// position, so that they survive a write.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::view {

class Layout;
class ViewSet;

/// The column lists that have a file.
enum class ColumnFile { Main, Predecessor, Successor, ActivityResources, Spreadsheet };

/// Configuration files larger than this are not read.
inline constexpr size_t kMaxConfigFileBytes = size_t(4) << 20;

/// "_columns.cfg", "_pred_columns.cfg", "_succ_columns.cfg", "_act_rsrc_columns.cfg",
/// "_spreadsheet_columns.cfg".
std::string_view ColumnFileSuffix(ColumnFile kind);
inline constexpr std::string_view kFilterFileSuffix = "_filters.cfg";

/// The view name as a file-name stem: separators, reserved characters, control characters and
/// characters beyond one byte become "_", and so do runs of dots. The displayed name is untouched.
std::string SafeFileStem(std::wstring_view viewName);
/// Stem of the view name followed by the suffix.
std::string ConfigFileName(std::wstring_view viewName, std::string_view suffix);
inline std::string ConfigFileName(std::wstring_view viewName, ColumnFile kind) {
    return ConfigFileName(viewName, ColumnFileSuffix(kind));
}

/// Fills the list from the file. False, changing nothing, when the file cannot be read, is empty
/// or cut short (no final line feed), or holds no entry: the layout then keeps its own list.
bool ReadColumnConfig(Layout& layout, ColumnFile kind, const std::filesystem::path& file);
/// As ReadColumnConfig, from the file's bytes.
bool ParseColumnConfig(Layout& layout, ColumnFile kind, std::string_view bytes);
/// The file's bytes for the list as it stands, kept entries back at their positions.
std::string FormatColumnConfig(Layout& layout, ColumnFile kind);
/// Replaces folder / ConfigFileName(view name, kind); false when it cannot be written, true
/// when the layout has no such list to write.
bool WriteColumnConfig(Layout& layout, ColumnFile kind, const std::filesystem::path& folder);

/// Replaces an activity layout's selected filters by those the file names, with their parameters.
/// False, changing nothing, when the layout is not an activity layout or the file cannot be read.
bool ReadFilterConfig(ViewSet& views, Layout& layout, const std::filesystem::path& file);
bool ParseFilterConfig(ViewSet& views, Layout& layout, std::string_view bytes);
/// The filters file of the selected set; nothing when the layout has none.
std::optional<std::string> FormatFilterConfig(Layout& layout);
/// Replaces folder / ConfigFileName(view name, kFilterFileSuffix); an older file stays when the
/// layout has no selected set. False when it cannot be written.
bool WriteFilterConfig(Layout& layout, const std::filesystem::path& folder);

}  // namespace kestrel::view
