#pragma once
// What the find dialog decides, apart from its window: the fields it offers for each table, the
// values offered for a field with a fixed set of them, the match rule of its two options, the
// options remembered per table kind, and the search itself, which steps through the listed rows
// of a table (no wrap-around) and opens the collapsed bands and nodes that hide a match.
//
//   FindSettings settings;                                  // the frame keeps one
//   FindOptions& options = settings.For(FindTable::Activity);
//   if (FindNextRow(table, 122, L"pump", options) == FindOutcome::NoMatch) ShowMessage(kNoMatchMessage);
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::document {
class FieldCatalog;
class FieldDef;
}  // namespace kestrel::document

namespace kestrel::view {

class View;
class TableView;
class Row;

/// The tables the dialog searches.
enum class FindTable : uint8_t { Activity, Wbs, Project, Resource };
inline constexpr size_t kFindTableCount = 4;
/// The kind of a table view; false for a view the dialog does not search.
bool FindTableOf(const View& view, FindTable& out) noexcept;

/// What the dialog remembers of its last use over one kind of table.
struct FindOptions {
    uint32_t fieldId = 0;
    bool wholeValue = false;
    bool matchCase = false;
    bool down = true;
};

/// The options of each table kind, kept by the kind, for the life of the main window.
class FindSettings {
public:
    FindSettings();
    FindOptions& For(FindTable table) noexcept { return m_options[size_t(table)]; }

private:
    std::array<FindOptions, kFindTableCount> m_options;
};

/// A kind the dialog offers (flags, texts and the enumerated codes).
bool IsFindableKind(uint32_t valueKind) noexcept;
/// The available fields of the table's catalogue of a findable kind, in catalogue order.
std::vector<const document::FieldDef*> FindableFields(const document::FieldCatalog& catalogue,
                                                      FindTable table);
/// The field of a table's catalogue with this caption, or null.
const document::FieldDef* FindFieldByTitle(const document::FieldCatalog& catalogue,
                                           FindTable table, std::wstring_view title);
const document::FieldDef* FindFieldById(const document::FieldCatalog& catalogue, FindTable table,
                                        uint32_t fieldId);
/// The texts a field of a fixed set of values offers, in the dialog's order; empty for text.
std::vector<std::wstring> FindValueChoices(uint32_t valueKind);

/// The text matches: equal (whole value) or containing, with or without letter case.
bool FindMatches(std::wstring_view text, std::wstring_view search, bool matchCase,
                 bool wholeValue);
/// A row's text for the field as the search reads it: notes stored as HTML as their plain text.
std::wstring FindRowText(Row& row, uint32_t fieldId);

enum class FindOutcome : uint8_t {
    Found,     ///< the match is the selected row, listed
    NoMatch,   ///< no match up to the end (or start) of the table; the selection is unchanged
};
/// From the row after the selected one (down; the first row when none is selected) or before it
/// (up; the last row), finds the next row whose field text matches. A collapsed band, and in the
/// WBS and resource tables a collapsed node, is searched inside: a match there opens the path to
/// it, and the table lists its rows again.
FindOutcome FindNextRow(TableView& table, uint32_t fieldId, std::wstring_view search,
                        const FindOptions& options);

}  // namespace kestrel::view
