#pragma once
// What the column-choice dialogs decide: which fields a column list of a layout may take, under
// which group header each is offered, and the add, remove and move steps on the list. Every step
// changes the layout at once and lists both sides again; the dialog only shows the lines.
//
//   ColumnChoice choice(viewSet, ColumnListKind::Predecessors);
//   choice.Add({2, 5});                  // the fields of available lines 2 and 5, in that order
//   int line = choice.MoveUp(3);         // the shown line now holding the moved column
//
// Each shown line carries the index of the column it shows, so a layout column that no line shows
// (a field the file lacks) never shifts what Remove, Up and Down act on.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layouts/layout.h"

namespace kestrel::view {

class ViewSet;

/// The header text of each of the 29 column groups (0 to 28) in the label language now; group 0
/// has the empty header.
std::map<int, std::wstring> BuildColumnGroups();

/// Ordinal order of titles (code unit by code unit, case counts).
bool FieldTitleLess(const document::FieldDef* a, const document::FieldDef* b) noexcept;

/// The column list a dialog edits.
enum class ColumnListKind : uint8_t {
    Main,          ///< the main columns of a given layout
    Resources,     ///< the activity-resources columns of the current activity layout
    Predecessors,  ///< the predecessor columns of the current activity layout
    Successors,    ///< the successor columns of the current activity layout
    Spreadsheet,   ///< the spreadsheet fields of the current assignment layout
};

/// One line of either list: a group header of the available list, or a field.
struct ChoiceLine {
    /// The catalogue title as stored (file text not yet decoded); an activity code whose title
    /// another field bears too is followed by its project's short name: "Work Front (P1)".
    std::wstring title;
    int group = 0;
    bool header = false;
    /// The field the line stands for; null on a header line.
    const document::FieldDef* field = nullptr;
    /// Shown list: the index of the line's column in the edited list.
    uint32_t column = 0;
};

class ColumnChoice {
public:
    /// `mainLayout` is the layout a Main list edits (null: nothing to edit); the other kinds find
    /// the current layout of the view set at every step.
    ColumnChoice(ViewSet& viewSet, ColumnListKind kind, Layout* mainLayout = nullptr);

    ColumnListKind Kind() const noexcept { return m_kind; }
    /// The layout edited now, or null (no document, no such layout, or no such list).
    Layout* EditedLayout() const;
    const document::Document* GetDocument() const;

    /// Lists both sides again from the layout and the catalogue.
    void Fill();
    /// Fields by group header (ordinal, the empty header first), each group's fields by title;
    /// a header line opens every group that has a field, except the unnamed group 0.
    const std::vector<ChoiceLine>& Available() const noexcept { return m_available; }
    /// The columns the catalogue offers, in layout order.
    const std::vector<ChoiceLine>& Shown() const noexcept { return m_shown; }

    /// Appends a column 120 wide for the field of each available line, in line order (headers
    /// and lines out of range add nothing). False when nothing changed.
    bool Add(std::vector<int> availableLines);
    /// Removes the columns of the shown lines. False when nothing changed.
    bool Remove(std::vector<int> shownLines);
    /// Moves the column of a shown line one line up or down; the line that then shows it, or -1
    /// when nothing moved.
    int MoveUp(int shownLine);
    int MoveDown(int shownLine);

    // Button rules, from the lines selected now.
    bool CanAdd(const std::vector<int>& availableLines) const;
    /// The spreadsheet keeps at least one field; the other lists may be emptied.
    bool CanRemove(const std::vector<int>& shownLines) const;
    bool CanMoveUp(const std::vector<int>& shownLines) const;
    bool CanMoveDown(const std::vector<int>& shownLines) const;

    /// The catalogue table a list offers; the activity table for a layout of another type.
    document::FieldTable OfferedTable() const;

private:
    ColumnList* Columns() const;
    void MoveColumn(uint32_t from, uint32_t to);

    ViewSet& m_viewSet;
    ColumnListKind m_kind;
    Layout* m_mainLayout;
    std::map<int, std::wstring> m_groups;
    std::vector<ChoiceLine> m_available;
    std::vector<ChoiceLine> m_shown;
};

}  // namespace kestrel::view
