#pragma once
// The view types, one row each: everything the view set, the layout files and the configuration
// files need to know of a type. Whatever lists the types loops over this table.
//
//   for (const ViewTypeRow& row : ViewTypes()) views.CurrentName(row.type) = row.defaultLayout;
//   if (const ViewTypeRow* row = FindViewType(L"VP_WBS")) row->build(views, root, L"Mine");
//   ViewTypeRowOf(layout.GetViewType()).mainTable;        // FieldTable::Wbs for a WBS layout
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "layouts/column_config.h"

namespace kestrel {
class data_node;
}

namespace kestrel::document {
enum class FieldTable : uint8_t;
}

namespace kestrel::view {

class Layout;
class ViewSet;

/// The view types; the numbers are their places in the table.
enum class ViewType : int32_t { Activity = 0, Wbs = 1, Project = 2, Resource = 3, Assignment = 4 };
inline constexpr int kViewTypeCount = 5;

struct ViewTypeRow {
    ViewType type;
    /// The "view_type" of its layout files, which is also the name of its folder under
    /// "Layouts/" and of its configuration folder in the user data folder.
    const char* token;
    /// The current layout a view set starts with.
    const wchar_t* defaultLayout;
    /// Makes a layout of the type from a layout file's node tree, listed under the name given, and
    /// appends it to the view set's list of the type.
    Layout* (*build)(ViewSet& views, const data_node& root, std::wstring name);
    /// The catalogue table of its rows, which its main columns show.
    document::FieldTable mainTable;
    /// Its built-in layout files in "Layouts/<token>/", in the order their layouts enter the list.
    std::span<const char* const> builtInFiles;
    /// The column files each of its layouts keeps in the configuration folder.
    std::span<const ColumnFile> columnFiles;
    /// Each of its layouts also keeps its selected filters there.
    bool filtersFile = false;
    /// Resetting the layouts leaves its layouts and its configuration folder as they are; only
    /// for a type whose layouts hold no filters, as the filter lists are made afresh.
    bool keptAtReset = false;
};

/// Every view type, in the order of their numbers.
std::span<const ViewTypeRow> ViewTypes();
/// The row of a view type; the activity row for a number outside the table.
const ViewTypeRow& ViewTypeRowOf(ViewType type);
/// The row whose token is the text (a layout file's "view_type"); null when none is.
const ViewTypeRow* FindViewType(std::wstring_view token);

}  // namespace kestrel::view
