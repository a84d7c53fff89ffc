/*
 * Implements the ordered lists that make up a layout: columns, grouping, sorting and Gantt bars.
 * The lists own their elements through unique_ptr, and the add methods return a plain pointer that
 * stays valid while other elements come and go. The layout classes pass their column calls on to
 * the same few helpers, so index checks and moves behave alike in all of them. Columns and group
 * entries look up their field definitions through the owner document when asked.
 */
#include "layouts/layout.h"

#include <limits>

#include "catalogue/field_catalog.h"
#include "model/document.h"

namespace kestrel::view {
namespace {

int32_t Count(const ColumnList& list) {
    // Sizes beyond int32_t are clamped to its maximum, because a plain cast could turn them
    // negative.
    return list.size() > size_t(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : int32_t(list.size());
}
Column* At(const ColumnList& list, uint32_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}
Column* Find(const ColumnList& list, uint32_t fieldId) {
    // The first match wins when a field appears twice. The elements must not be null here, unlike
    // in IndexOfField.
    for (const auto& c : list)
        if (c->FieldId() == fieldId) return c.get();
    return nullptr;
}
Column* Add(ColumnList& list, uint32_t fieldId, float width, document::Document* owner) {
    list.push_back(std::make_unique<Column>(fieldId, width, owner));
    return list.back().get();
}
void Remove(ColumnList& list, uint32_t index) {
    // Erasing destroys the column, so pointers handed out for it end here; an index past the end
    // changes nothing.
    if (index < list.size()) list.erase(list.begin() + index);
}

}  // namespace

std::wstring Column::GetCaption(uint32_t category) {
    // A title already set wins over the catalogue, and a title found once is kept in m_title.
    // Later calls return it even for another category; when the lookup finds nothing, the title
    // stays empty and the next call tries again.
    if (!m_title.empty() || !m_owner || !m_owner->fields) return m_title;
    if (const document::FieldDef* def = m_owner->fields->FindByIdInCategory(m_fieldId, category))
        m_title = def->GetTitle();
    return m_title;
}

int IndexOfField(const ColumnList& list, uint32_t fieldId) {
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] && list[k]->FieldId() == fieldId) return int(k);
    return -1;
}

// Takes `to` as the gap to drop into, counted before the column is taken out: 0 is before the
// first column and count is after the last. The gaps on either side of the column, from and from +
// 1, would leave it where it is, so both return early.
void MoveColumnInList(ColumnList& list, uint32_t from, uint32_t to) {
    const size_t count = list.size();
    if (from == to || size_t(to) == size_t(from) + 1 || from >= count || to > count) return;
    // Ownership moves out first, since erasing the slot would otherwise destroy the column.
    std::unique_ptr<Column> column = std::move(list[from]);
    list.erase(list.begin() + from);
    // Only a `to` equal to the old count gets here, as the list is now one shorter.
    if (to > list.size()) {
        list.push_back(std::move(column));
    } else {
        // Taking the column out shifts later gaps down by one, hence to - 1 when moving right. In
        // A B C D, moving 1 to 3 leaves A C D and inserts at 2, giving A C B D; moving 3 to 1
        // inserts at 1, giving A D B C.
        list.insert(list.begin() + (from < to ? to - 1 : to), std::move(column));
    }
}

const document::FieldDef* GroupBy::GetField() const {
    if (!owner || !owner->fields) return nullptr;
    return owner->fields->FindById(fieldId);
}

GroupBy* GroupSortBy::AddGroupBy(uint32_t fieldId) {
    auto entry = std::make_unique<GroupBy>();
    entry->fieldId = fieldId;
    // GetField finds the catalogue through this document; without it the entry would give no field
    // definition.
    entry->owner = m_owner;
    m_groupBys.push_back(std::move(entry));
    return m_groupBys.back().get();
}

SortBy* GroupSortBy::AddSortBy(uint32_t fieldId, int32_t descending) {
    m_sortBys.push_back(std::make_unique<SortBy>(SortBy{fieldId, descending}));
    return m_sortBys.back().get();
}

GroupLevel* GroupSortBy::AddLevel(Color backColor) {
    auto level = std::make_unique<GroupLevel>();
    level->backColor = backColor;
    m_levels.push_back(std::move(level));
    return m_levels.back().get();
}

GanttBar* GanttBarList::AddBar(std::wstring name, uint32_t startField, uint32_t endField,
                               bool visible, bool summary, int32_t rowPosition) {
    auto bar = std::make_unique<GanttBar>();
    bar->name = std::move(name);
    bar->startField = startField;
    bar->endField = endField;
    bar->visible = visible;
    bar->summary = summary;
    bar->rowPosition = rowPosition;
    m_bars.push_back(std::move(bar));
    return m_bars.back().get();
}

Column* ColumnSet::AddColumn(uint32_t fieldId, float width) {
    return Add(m_columns, fieldId, width, m_owner);
}

Layout::~Layout() = default;

void Layout::MoveColumn(uint32_t from, uint32_t to) {
    if (ColumnList* list = GetColumns()) MoveColumnInList(*list, from, to);
}

// Activity layouts
// ---------------------------------------------------------------------------------

ActivityLayout::ActivityLayout(document::Document* owner) : Layout(owner), m_columnSet(owner) {
    SetViewType(ViewType::Activity);
}

ActivityLayout::~ActivityLayout() = default;

// The main columns live in the column set, while the predecessor, successor and resource columns
// sit in lists of the layout itself.
int32_t ActivityLayout::GetColumnCount() { return Count(m_columnSet.Columns()); }
Column* ActivityLayout::GetColumn(uint32_t index) { return At(m_columnSet.Columns(), index); }
Column* ActivityLayout::FindColumn(uint32_t fieldId) {
    return Find(m_columnSet.Columns(), fieldId);
}
Column* ActivityLayout::AddColumn(uint32_t fieldId, const float& width) {
    return m_columnSet.AddColumn(fieldId, width);
}
void ActivityLayout::MovePredColumn(uint32_t from, uint32_t to) {
    MoveColumnInList(m_predColumns, from, to);
}
void ActivityLayout::RemovePredColumn(uint32_t index) { Remove(m_predColumns, index); }
void ActivityLayout::MoveSuccColumn(uint32_t from, uint32_t to) {
    MoveColumnInList(m_succColumns, from, to);
}
void ActivityLayout::RemoveSuccColumn(uint32_t index) { Remove(m_succColumns, index); }
void ActivityLayout::MoveResourceColumn(uint32_t from, uint32_t to) {
    MoveColumnInList(m_resourceColumns, from, to);
}
void ActivityLayout::RemoveResourceColumn(uint32_t index) { Remove(m_resourceColumns, index); }
int32_t ActivityLayout::GetResourceColumnCount() { return Count(m_resourceColumns); }
Column* ActivityLayout::GetResourceColumn(uint32_t index) { return At(m_resourceColumns, index); }
Column* ActivityLayout::AddResourceColumn(uint32_t fieldId, const float& width) {
    return Add(m_resourceColumns, fieldId, width, Owner());
}
Column* ActivityLayout::FindResourceColumn(uint32_t fieldId) {
    return Find(m_resourceColumns, fieldId);
}
int32_t ActivityLayout::GetPredColumnCount() { return Count(m_predColumns); }
Column* ActivityLayout::GetPredColumn(uint32_t index) { return At(m_predColumns, index); }
Column* ActivityLayout::AddPredColumn(uint32_t fieldId, const float& width) {
    return Add(m_predColumns, fieldId, width, Owner());
}
Column* ActivityLayout::FindPredColumn(uint32_t fieldId) { return Find(m_predColumns, fieldId); }
int32_t ActivityLayout::GetSuccColumnCount() { return Count(m_succColumns); }
Column* ActivityLayout::GetSuccColumn(uint32_t index) { return At(m_succColumns, index); }
Column* ActivityLayout::AddSuccColumn(uint32_t fieldId, const float& width) {
    return Add(m_succColumns, fieldId, width, Owner());
}
Column* ActivityLayout::FindSuccColumn(uint32_t fieldId) { return Find(m_succColumns, fieldId); }

void ActivityLayout::ClearAutoFilter() {
    // Dropping the set and clearing the flags belong together: a flag left on would mark a column
    // as filtered with no auto-filter set behind it.
    m_autoFilterSet.reset();
    for (auto& c : m_columnSet.Columns()) c->SetAutoFilter(false);
}

// The other four
// ------------------------------------------------------------------------------------

int32_t TableLayout::GetColumnCount() { return Count(m_columns); }
Column* TableLayout::GetColumn(uint32_t index) { return At(m_columns, index); }
Column* TableLayout::FindColumn(uint32_t fieldId) { return Find(m_columns, fieldId); }
Column* TableLayout::AddColumn(uint32_t fieldId, const float& width) {
    return Add(m_columns, fieldId, width, Owner());
}

// Follows the gap rule of MoveColumnInList, so moving a column one place right takes from + 2, not
// from + 1.
void AssignmentLayout::MoveSpreadsheetColumn(uint32_t from, uint32_t to) {
    MoveColumnInList(m_spreadsheetColumns, from, to);
}
void AssignmentLayout::RemoveSpreadsheetColumn(uint32_t index) {
    Remove(m_spreadsheetColumns, index);
}
int32_t AssignmentLayout::GetSpreadsheetColumnCount() { return Count(m_spreadsheetColumns); }
Column* AssignmentLayout::GetSpreadsheetColumn(uint32_t index) {
    return At(m_spreadsheetColumns, index);
}
Column* AssignmentLayout::FindSpreadsheetColumn(uint32_t fieldId) {
    return Find(m_spreadsheetColumns, fieldId);
}
Column* AssignmentLayout::AddSpreadsheetColumn(uint32_t fieldId, const float& width) {
    return Add(m_spreadsheetColumns, fieldId, width, Owner());
}

}  // namespace kestrel::view
