/*
 * Turns a flat list of resource records into a sorted tree of rows, flattens such a tree back into
 * a list, and paints the rows. AppendResourceRows places the records in up to three steps and
 * leaves the ordering to SortRowChildren, which compares siblings with CompareResourceRows. The
 * sort and CollectRowValues keep their own stack of pending rows instead of recursing, so a deep
 * hierarchy costs no call depth. BuildTree of the table passes in the document's resources, and
 * DrawRow turns the row levels into indents.
 */
#include "views/resource_table.h"

#include <algorithm>
#include <unordered_set>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/resource_record.h"
#include "views/row_tree.h"

namespace kestrel::view {

// Resources with numbers and indexes (10, 4), (10, 9) and (20, 1) sort in that order. Two rows
// that are not resources tie.
bool CompareResourceRows(const Row& a, const Row& b) {
    const document::ResourceRecord* ra = a.IsResourceRow() ? a.GetResource() : nullptr;
    const document::ResourceRecord* rb = b.IsResourceRow() ? b.GetResource() : nullptr;
    // Rows of other kinds never come before a resource, so the order stays strict.
    if (!ra || !rb) return ra && !rb;
    const int32_t sa = ra->rsrc_seq_num.value(), sb = rb->rsrc_seq_num.value();
    if (sa != sb) return sa < sb;
    return ra->index.value() < rb->index.value();
}

void AppendResourceRows(Row& parent, const std::vector<document::ResourceRecord*>& resources) {
    if (!parent.IsRootRow() && !parent.IsResourceRow()) return;
    const auto childrenOf = [](document::ResourceRecord * r) -> auto& { return r->children; };
    size_t made = 0;
    const auto makeRow = [&made](document::ResourceRecord& r) {
        ++made;
        return std::make_unique<ResourceRow>(r);
    };
    // This case returns before the filter for parentless records, which would drop resources that
    // link to the parent's record. It also skips the final sort, so a caller that needs order must
    // sort afterwards.
    if (parent.IsResourceRow()) {
        AppendHierarchy(parent, resources, childrenOf, makeRow);
        return;
    }

    std::vector<document::ResourceRecord*> tops;
    for (document::ResourceRecord* r : resources) {
        if (r && !r->parent) tops.push_back(r);
    }
    AppendHierarchy(parent, tops, childrenOf, makeRow);
    // Resources no tree reached still get a row at the top: first those whose parent is absent
    // or did not hold them, then those caught in a loop of parent links. Counting the rows made
    // tells whether there are any without a look at every record.
    const size_t given = size_t(std::count_if(resources.begin(), resources.end(),
                                              [](const auto* r) { return r != nullptr; }));
    // With A, its child B, and C whose parent is not listed, the first step makes rows for A and B
    // only: 2 made against 3 given, so the passes below run for C.
    if (made < given) {
        std::unordered_set<const document::ResourceRecord*> placed;
        // The first step only counted its rows, so the set of placed resources is read back from
        // the tree.
        CollectHierarchy(parent, true, [&placed](Row& row) { placed.insert(row.GetResource()); });
        const std::unordered_set<const document::ResourceRecord*> all(resources.begin(),
                                                                      resources.end());
        // Records each resource as its row is made, including descendants, so the loop below does
        // not list one again at the top after an ancestor brought it in.
        const auto place = [&placed](document::ResourceRecord& r) {
            placed.insert(&r);
            return std::make_unique<ResourceRow>(r);
        };
        for (int pass = 0; pass < 2; ++pass) {
            for (document::ResourceRecord* r : resources) {
                if (!r || placed.count(r)) continue;
                // Pass 0 puts off a resource whose listed parent has no row yet, because that
                // parent may still bring it in. If Y is listed before its parent X, and X's own
                // parent is missing, Y is skipped, X goes to the top and takes Y along from its
                // children. Members of a loop all wait for each other, so pass 1 drops the
                // condition and starts with the first one listed.
                if (pass == 0 && all.count(r->parent) && !placed.count(r->parent)) continue;
                AppendHierarchy(parent, std::vector<document::ResourceRecord*>{r}, childrenOf,
                                place);
            }
        }
    }
    // Sorting comes last so that the resources added by the passes take their place among the
    // other top rows.
    SortRowChildren(parent);
}

// Each child list is sorted on its own, so the visiting order does not matter. The stacked
// pointers stay valid because sorting moves the owning pointers, not the rows. Rows of other kinds
// are ordered among their siblings but not entered.
void SortRowChildren(Row& row) {
    std::vector<Row*> pending{&row};
    while (!pending.empty()) {
        Row* current = pending.back();
        pending.pop_back();
        RowList& children = current->Children();
        std::stable_sort(children.begin(), children.end(),
                         [](const auto& a, const auto& b) { return CompareResourceRows(*a, *b); });
        for (const auto& child : children) {
            if (child->IsResourceRow()) pending.push_back(child.get());
        }
    }
}

// Adds to `out` without clearing it. If `row` is itself a resource row, its resource is added
// first.
void CollectRowValues(std::vector<document::ResourceRecord*>& out, Row& row, bool force) {
    std::vector<Row*> pending{&row};
    while (!pending.empty()) {
        Row* current = pending.back();
        pending.pop_back();
        if (!current->IsRootRow() && current->IsResourceRow())
            out.push_back(current->GetResource());
        // This also holds for the starting row: if it is collapsed and `force` is off, nothing
        // below it is collected.
        if (!force && !current->IsExpanded()) continue;
        RowList& children = current->Children();
        // Pushed in reverse so that the first child is popped first. For A with child A1, followed
        // by B, the result is A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
}

ResourceTableView::ResourceTableView(document::Document* document)
    : RecordTableView(document, 3, /*captionGap=*/5.0f) {
    ApplyScale();
}

ResourceTableView::~ResourceTableView() = default;

// Divides the lines per row back out of the base height: 60 over 3 lines gives 20. The line count
// must not be zero.
float ResourceTableView::GetRowHeight() {
    return TableView::GetRowHeight() / float(GetLinesPerRow());
}

const document::FieldDef* ResourceTableView::CatalogueField(uint32_t fieldId) {
    document::Document* document = GetDocument();
    return document && document->fields ? document->fields->FindResourceField(fieldId) : nullptr;
}

std::unique_ptr<RootRow> ResourceTableView::BuildTree() {
    auto root = RootRow::Create();
    std::vector<document::ResourceRecord*> resources;
    resources.reserve(GetDocument()->resources.size());
    // Null entries may go in, since AppendResourceRows skips them.
    for (const auto& r : GetDocument()->resources) resources.push_back(r.get());
    AppendResourceRows(*root, resources);
    return root;
}

// The field is checked first, so other columns never pay for the HTML test, and a plain note is
// returned as it is.
std::wstring ResourceTableView::CellText(Row& row, uint32_t fieldId) {
    std::wstring text = RecordTableView::CellText(row, fieldId);
    if (fieldId == document::kResourceNotesField && IsHtmlNote(text)) text = ConvertNoteText(text);
    return text;
}

void ResourceTableView::DrawRow(Row& row, int32_t, float y, bool highlighted,
                                const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float height = GetRowHeight();
    if (row.IsResourceRow() && row.HasChildren()) StoreToggle(row, y, Color::Black);
    ForEachCell(edges, columns, [&](int j, const Column& column, float x, float w) {
        // At scale 1.5, level 2 puts the first column's text at 60, while other columns use 7.5.
        const float inset = j == 0 ? 20.0f * s * float(row.GetLevel()) : 5.0f * s;
        DrawCellText(row, column.FieldId(), x, w, y, inset, highlighted);
        DrawEdgeMark(j, x, w, y);
    });
    // The line stops at the last column's edge, so `edges` must not be empty.
    canvas.DrawLine(kSolid, Color::Grey100, 0.0f, y + height, edges.back(), y + height, 1.0f);
}

void ResourceTableView::DrawAfterRows(float width, float lastBottom) {
    // No line down the right end: every row draws its own cell edges.
    ColumnTableView::DrawAfterRows(width, lastBottom);
}

}  // namespace kestrel::view
