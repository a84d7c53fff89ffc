/*
 * Files the document's projects under a root row, flat or in one level of bands, and paints the
 * resulting rows. BuildTree chooses the shape from the layout's first grouping entry. When there
 * is one, BuildGroupBands hands the projects out to bands, and the field of the entry then decides
 * how the bands are ordered. Both band sorts move the rows out of the root into a local list and
 * back, so nothing may read the root's children in between. DrawRow asks for the same entry again
 * and relies on the levels set during the build.
 */
#include "views/project_table.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "views/group_item.h"

namespace kestrel::view {
namespace {

// Further entries of the layout's grouping are ignored when the tree is built. Null means a flat
// table, both to BuildTree and to the inset in DrawRow, so the two must keep asking the same
// question.
const GroupBy* FirstEntry(Layout& layout) {
    GroupSortBy* groupSort = layout.GetGroupSortBy();
    if (!groupSort || groupSort->GroupBys().empty()) return nullptr;
    return groupSort->GroupBys().front().get();
}

}  // namespace

ProjectTableView::ProjectTableView(document::Document* document) : RecordTableView(document, 1) {
    ApplyScale();
}

ProjectTableView::~ProjectTableView() = default;

const document::FieldDef* ProjectTableView::CatalogueField(uint32_t fieldId) {
    document::Document* document = GetDocument();
    return document && document->fields ? document->fields->FindProjectField(fieldId) : nullptr;
}

FlattenRules ProjectTableView::GetFlattenRules() const {
    return {.hideEmptyGroups = false, .mapActivities = false, .leavesAreTerminal = true};
}

// Project rows get no toggle, since the tree built here never puts rows below them.
bool ProjectTableView::HasToggle(const Row& row) const {
    return row.IsGroupRow() && row.HasChildren();
}

// Needs the document and the layout to be set already, as both are dereferenced at once.
std::unique_ptr<RootRow> ProjectTableView::BuildTree() {
    auto root = RootRow::Create();
    const GroupBy* entry = FirstEntry(*GetLayout());
    if (!entry) {
        for (const auto& project : GetDocument()->projects) {
            // Level 1 gives a flat project one indent step in DrawRow.
            if (project) root->AddChild(std::make_unique<ProjectRow>(*project))->SetLevel(1);
        }
        SortTree(*root);
        return root;
    }
    BuildGroupBands(*root, *entry);
    const document::FieldDef* field = entry->GetField();
    if (!field || field->BaseId() != document::kProjectResponsibleManagerField) {
        SortTree(*root);
        return root;
    }
    // OBS bands by their titles; their projects stay in the file's order.
    std::vector<std::pair<std::wstring, std::unique_ptr<Row>>> titled;
    // The title can be read in the same call that moves the band: std::move is only a cast, and
    // the pointer leaves the root inside emplace_back, after both arguments are evaluated.
    for (auto& band : root->Children())
        titled.emplace_back(static_cast<GroupRow&>(*band).GetTitle(), std::move(band));
    // Titles compare by character value, so "B" comes before "a". Bands with equal titles keep the
    // order they had.
    std::stable_sort(titled.begin(), titled.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < titled.size(); ++i) root->Children()[i] = std::move(titled[i].second);
    return root;
}

// Works in one pass: a band is made when the first project with its value turns up, so no band is
// empty. The value comes from the column lookup or from the field's base id, depending on the
// entry.
void ProjectTableView::BuildGroupBands(RootRow& root, const GroupBy& entry) {
    const document::FieldDef* field = entry.GetField();
    const bool codeBand = field && document::IsProjectCodeFamily(field->BaseId());
    GroupBandIndex bands(entry);
    for (const auto& project : GetDocument()->projects) {
        if (!project) continue;
        auto row = std::make_unique<ProjectRow>(*project);
        // Codes and user fields are columns of their own; a field the catalogue lacks is still
        // asked of the row, so every project lands in some band.
        const s_val& key = document::HasFileText(entry.fieldId) || !field
                               ? *row->GetColumnValue(int(entry.fieldId))
                               : *row->GetFieldValue(int(field->BaseId()));
        GroupRow* band = bands.Find(root, key);
        if (!band) {
            auto item = std::make_unique<ProjectGroupItem>(key, entry, this);
            // The first project of a code band is remembered as a borrowed pointer.
            // SortProjectCodeBands looks up a code only for bands that have one.
            if (codeBand) item->project = project.get();
            band = bands.Add(root, std::make_unique<GroupRow>(std::move(item)));
        }
        // A project in a band keeps the band's level; the painter indents it one step more.
        row->SetLevel(band->GetLevel());
        band->AddChild(std::move(row));
    }
    if (document::IsProjectCodeColumn(entry.fieldId)) SortProjectCodeBands(root, entry.fieldId);
}

// Finds each band's code record by the text of its key within the code type of the column, then
// sorts by that record. The root may hold nothing but group rows here, because its children are
// cast without a check.
void ProjectTableView::SortProjectCodeBands(RootRow& root, uint32_t fieldId) {
    document::Document& document = *GetDocument();
    const s_unsigned_long typeId(document::ProjectCodeTypeOf(fieldId));
    // Owns the row while it is out of the root; `code` is borrowed and null when the value matched
    // no code.
    struct Band {
        const document::ProjectCodeRecord* code;
        std::unique_ptr<Row> row;
    };
    std::vector<Band> bands;
    for (auto& row : root.Children()) {
        const document::ProjectCodeRecord* code = nullptr;
        const GroupItem& item = static_cast<GroupRow&>(*row).GetItem();
        if (item.IsProjectGroupItem() && static_cast<const ProjectGroupItem&>(item).project) {
            code =
                document.FindProjectCodeByName(typeId, s_string(item.GetKeyValue()->to_string()));
        }
        bands.push_back({code, std::move(row)});
    }
    // Values that name no code of the file go last, in their own order.
    std::stable_sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) {
        // A band without a code is never less than another, so two of them tie and the stable sort
        // keeps their order. Sequence numbers 20, none, 10, none come out as 10, 20, none, none.
        if (!a.code) return false;
        if (!b.code) return true;
        const int32_t sa = a.code->seq_num.value(), sb = b.code->seq_num.value();
        if (sa != sb) return sa < sb;
        // Codes sharing a sequence number fall back to their ids: with number 5 twice, id 7 goes
        // before id 12.
        return a.code->proj_catg_id.value() < b.code->proj_catg_id.value();
    });
    for (size_t i = 0; i < bands.size(); ++i) root.Children()[i] = std::move(bands[i].row);
}

void ProjectTableView::DrawRow(Row& row, int32_t, float y, bool highlighted,
                               const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float height = GetRowHeight();
    const int level = row.GetLevel();
    for (int k = 0; k < level; ++k) {
        const GroupLevel* style = LevelStyle(k);
        // A level without a style leaves its strip unpainted, but later strips keep their place
        // because x comes from k.
        if (!style) continue;
        const float x = 20.0f * s * float(k);
        // The fill is left out on a highlighted row, where it would cover the background; the
        // strip's line is still drawn.
        if (!highlighted) canvas.FillRect(style->GetBackColor(), x, y, 20.0f * s, height);
        canvas.DrawLine(kSolid, Color::Grey100, x, y, x, y + height, 1.0f);
    }
    if (row.IsGroupRow()) {
        DrawGroupRow(row, y, highlighted, edges, columns);
        return;
    }
    const bool grouped = FirstEntry(*GetLayout()) != nullptr;
    ForEachCell(edges, columns, [&](int j, const Column& column, float x, float w) {
        float inset = 5.0f * s;
        // At scale 1 a flat project at level 1 starts its first text at 20, and one in a band of
        // level 1 starts at 40. Other columns use the plain inset of 5.
        if (j == 0) inset = 20.0f * s * float(level) + (grouped ? 20.0f * s : 0.0f);
        DrawCellText(row, column.FieldId(), x, w, y, inset, highlighted);
        DrawColumnMark(j, x, w, y);
    });
}

}  // namespace kestrel::view
