/*
 * Finds the next table row whose text for one field matches the search. FindNextRow walks the
 * listed rows from the selection and hands each collapsed row that may conceal a match to
 * Search::Inside, which looks through its descendants and opens the path to a hit. Both test a row
 * through FindRowText and FindMatches, so listed and concealed rows follow the same rule. After
 * rows are opened the table is rebuilt before the selection moves. The remaining functions look up
 * catalogue fields and values for the dialog.
 */
#include "views/find_search.h"

#include <cwctype>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "catalogue/value_kinds.h"
#include "layouts/row.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "views/table_common.h"
#include "views/view.h"

namespace kestrel::view {
namespace {

document::FieldTable CatalogueTable(FindTable table) {
    switch (table) {
    case FindTable::Activity: return document::FieldTable::Activity;
    case FindTable::Wbs: return document::FieldTable::Wbs;
    case FindTable::Project: return document::FieldTable::Project;
    case FindTable::Resource: return document::FieldTable::Resource;
    }
    // Reached by a value outside the four enumerators, which is treated as the activity table.
    return document::FieldTable::Activity;
}

// Lowers one wchar_t at a time by the current C locale, so the length stays the same and a letter
// whose lower case needs several characters is not expanded.
std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = wchar_t(std::towlower(wint_t(c)));
    return out;
}

// What the search needs of the table: which collapsed rows may hide a match.
struct Search {
    TableView& table;
    uint32_t fieldId;
    // Borrowed, like the options: the caller's search text must outlive this object, which
    // FindNextRow keeps on its stack.
    std::wstring_view text;
    const FindOptions& options;
    bool nodesHide;  // WBS rows of the WBS table, resource rows of the resource table

    // A collapsed band conceals rows in any table. Other collapsed rows count just when nodesHide
    // is set and they are WBS or resource rows; elsewhere the walk tests such a row alone, without
    // its children.
    bool HidesRows(const Row& row) const {
        if (row.IsExpanded() || !row.HasChildren()) return false;
        if (row.IsGroupRow()) return true;
        return nodesHide && (row.IsWBSRow() || row.IsResourceRow());
    }
    bool Matches(Row& row) const {
        return FindMatches(FindRowText(row, fieldId), text, options.matchCase, options.wholeValue);
    }

    // Searches below a collapsed row in display order (down) or its reverse (up); a band's own
    // text is never matched, a node's is. The path to a match is opened. Walks with its own
    // stack: a hierarchy read from a file may be deep.
    Row* Inside(Row& top) const {
        // The depth is relative to the top row, which has 0.
        struct Item { Row* row; size_t depth; };
        std::vector<Item> order;
        std::vector<Item> pending{{&top, 0}};
        while (!pending.empty()) {
            const Item item = pending.back();
            pending.pop_back();
            // Gives display order, each row before its children; they are pushed last to first so
            // that the first is popped next. A top row with children A (holding a1) and B yields
            // depths 0, 1, 2, 1.
            order.push_back(item);
            const RowList& children = item.row->Children();
            for (size_t i = children.size(); i-- > 0;) pending.push_back({children[i].get(), item.depth + 1});
        }
        const size_t n = order.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = options.down ? k : n - 1 - k;
            Row& row = *order[i].row;
            // A matched node with children is opened too: the next search down starts at the row
            // after it, and would pass over its children if they stayed unlisted.
            if (row.IsGroupRow() || !Matches(row)) continue;
            // Open the found row and every row above it up to the top.
            if (!row.IsGroupRow() && row.HasChildren()) row.SetExpanded(true);
            size_t depth = order[i].depth;
            // Going back through display order, the nearest entry of smaller depth is the parent.
            // With depths 0, 1, 2, 2, 1 and a match at index 3, index 2 is a sibling and stays as
            // it is, then 1 and 0 are opened.
            for (size_t j = i; j-- > 0 && depth > 0;) {
                if (order[j].depth < depth) {
                    order[j].row->SetExpanded(true);
                    depth = order[j].depth;
                }
            }
            return &row;
        }
        return nullptr;
    }
};

}  // namespace

// On false, out keeps the value it had.
bool FindTableOf(const View& view, FindTable& out) noexcept {
    if (view.IsActivityTableView()) out = FindTable::Activity;
    else if (view.IsWBSTableView()) out = FindTable::Wbs;
    else if (view.IsProjectTableView()) out = FindTable::Project;
    else if (view.IsResourceTableView()) out = FindTable::Resource;
    else return false;
    return true;
}

FindSettings::FindSettings() {
    // Activity name, WBS name, project name, resource name.
    For(FindTable::Activity).fieldId = document::kActivityNameField;
    For(FindTable::Wbs).fieldId = document::kWbsNameField;
    For(FindTable::Project).fieldId = document::kProjectNameField;
    For(FindTable::Resource).fieldId = document::kResourceNameField;
}

bool IsFindableKind(uint32_t valueKind) noexcept {
    return document::TraitsOfKind(valueKind).findable;
}

// The pointers refer to the catalogue's own definitions, so the catalogue must outlive the list.
std::vector<const document::FieldDef*> FindableFields(const document::FieldCatalog& catalogue,
                                                      FindTable table) {
    std::vector<const document::FieldDef*> fields;
    for (const document::FieldDef& def : catalogue.Fields(CatalogueTable(table)))
        if (def.IsAvailable() && IsFindableKind(def.ValueKind())) fields.push_back(&def);
    return fields;
}

// Compares letter case exactly and takes the first of equal captions. Unavailable fields and kinds
// that FindableFields leaves out can be returned too.
const document::FieldDef* FindFieldByTitle(const document::FieldCatalog& catalogue,
                                           FindTable table, std::wstring_view title) {
    for (const document::FieldDef& def : catalogue.Fields(CatalogueTable(table)))
        if (def.TitleView() == title) return &def;
    return nullptr;
}

const document::FieldDef* FindFieldById(const document::FieldCatalog& catalogue, FindTable table,
                                        uint32_t fieldId) {
    for (const document::FieldDef& def : catalogue.Fields(CatalogueTable(table)))
        if (def.FieldId() == fieldId) return &def;
    return nullptr;
}

// The texts come from to_string, as FindRowText's do, so a chosen value can equal a cell's text in
// a whole-value search.
std::vector<std::wstring> FindValueChoices(uint32_t valueKind) {
    std::vector<std::wstring> out;
    const document::ValueKindTraits& traits = document::TraitsOfKind(valueKind);
    if (traits.shape == document::ValueShape::Flag) {
        out.push_back(s_bool(true).to_string());
        out.push_back(s_bool(false).to_string());
    } else if (traits.shape == document::ValueShape::Code) {
        for (int32_t code : traits.codes) out.push_back(traits.fromCode(code)->to_string());
    }
    return out;
}

// An empty search is contained in every text, but as a whole value it equals just an empty one.
// Without matchCase, "pump" is found in "Pump 12" but is not its whole value.
bool FindMatches(std::wstring_view text, std::wstring_view search, bool matchCase,
                 bool wholeValue) {
    if (matchCase) return wholeValue ? text == search : text.find(search) != std::wstring_view::npos;
    const std::wstring t = Lower(text), s = Lower(search);
    return wholeValue ? t == s : t.find(s) != std::wstring::npos;
}

std::wstring FindRowText(Row& row, uint32_t fieldId) {
    const s_val* value = row.GetColumnValue(int(fieldId));
    if (!value) return {};
    std::wstring text = value->to_string();
    if ((fieldId == document::kActivityNotesToResourcesField ||
         fieldId == document::kResourceNotesField) &&
        IsHtmlNote(text)) {
        // As the cell shows it: the words, without the blanks the markup leaves at either end.
        text = ConvertNoteText(text);
        const size_t first = text.find_first_not_of(L" \t\r\n");
        const size_t last = text.find_last_not_of(L" \t\r\n");
        // A text of blanks alone gives npos, which substr would answer with an exception. For "
        // \r\nCheck valve\n" first is 3 and last is 13, so 11 characters remain.
        text = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
    }
    return text;
}

FindOutcome FindNextRow(TableView& table, uint32_t fieldId, std::wstring_view search,
                        const FindOptions& options) {
    const Search find{table, fieldId, search, options,
                      table.IsWBSTableView() || table.IsResourceTableView()};
    VisibleRowList& rows = table.GetVisibleRows();
    // Signed, so that a search upwards can step to -1 and end the loop.
    const int64_t count = int64_t(rows.Size());
    Row* selected = table.GetSelectedRow();
    const int64_t from = selected ? selected->GetVisibleIndex() : -1;
    const int64_t step = options.down ? 1 : -1;
    // With 10 rows and row 4 selected the search starts at 5 or 3; with no selection it starts at
    // 0 or 9. Upwards from row 0 it starts at -1 and ends at once.
    int64_t i = options.down ? from + 1 : (from >= 0 ? from - 1 : count - 1);
    for (; i >= 0 && i < count; i += step) {
        Row* row = rows.At(i);
        if (!row) break;
        Row* found = nullptr;
        if (find.HidesRows(*row)) {
            // Rows are opened just on a match, and a match returns within this pass, so i and
            // count are not used again once the rebuild has changed the list.
            found = find.Inside(*row);
            // The rows just opened are listed before the match is selected.
            if (found) table.Rebuild();
        }
        if (!found && find.Matches(*row)) found = row;
        if (!found) continue;
        // Cleared before the match is set, so the match ends up selected even if both are the same
        // row.
        if (selected) selected->SetSelected(false);
        found->SetSelected(true);
        return FindOutcome::Found;
    }
    return FindOutcome::NoMatch;
}

}  // namespace kestrel::view
