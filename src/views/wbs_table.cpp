/*
 * Builds the WBS table's row tree in the form that the layout's first grouping entry asks for, and
 * draws its rows. BuildTree reads the mode and hands an empty root to the matching builder, which
 * adds the rows and sets each one's level from its parent's or to 1 at the top. It also notes in
 * m_hierarchy whether the tree nests, and GetFlattenRules reads that later, so flattening follows
 * the tree last built even if the layout has changed since. DrawRow turns the levels into stripes
 * and indents.
 */
#include "views/wbs_table.h"

#include <algorithm>
#include <vector>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/wbs_record.h"
#include "views/group_item.h"
#include "views/row_sort.h"
#include "views/row_tree.h"
#include "views/wbs_walk.h"

namespace kestrel::view {
namespace {

const OBSGroupItem* ObsItem(const Row& row) {
    if (!row.IsGroupRow()) return nullptr;
    const GroupItem& item = static_cast<const GroupRow&>(row).GetItem();
    return item.IsOBSGroupItem() ? static_cast<const OBSGroupItem*>(&item) : nullptr;
}

/// Stable-sorts the band rows that stand together among `children` (the rows beside them keep
/// their places): OBS bands sit after their node's WBS rows and before the unplaced ones.
template <class Less>
void SortBandRun(RowList& children, Less less) {
    // Only the first unbroken run of bands is sorted: W1 W2 B3 B1 U1 becomes W1 W2 B1 B3 U1.
    // Without a band both iterators are the end and nothing moves.
    const auto isBand = [](const std::unique_ptr<Row>& r) { return r->IsGroupRow(); };
    auto first = std::find_if(children.begin(), children.end(), isBand);
    auto last = std::find_if_not(first, children.end(), isBand);
    std::stable_sort(first, last, [&less](const auto& a, const auto& b) { return less(*a, *b); });
}

}  // namespace

bool CompareWBSRows(const Row& a, const Row& b) {
    const document::WbsRecord* wa = a.IsWBSRow() ? a.GetWBS() : nullptr;
    const document::WbsRecord* wb = b.IsWBSRow() ? b.GetWBS() : nullptr;
    return wa && wb && SequencedBefore(*wa, *wb);
}

bool CompareOBSGroupRows(const Row& a, const Row& b) {
    const OBSGroupItem* ia = ObsItem(a);
    const OBSGroupItem* ib = ObsItem(b);
    // Testing `a` first makes two bands without an OBS node equal, and puts a band without one
    // after those that have one.
    if (!ia || !ib || !ia->obs) return false;
    if (!ib->obs) return true;
    return SequencedBefore(*ia->obs, *ib->obs);
}

WBSTableView::WBSTableView(document::Document* document) : RecordTableView(document, 2) {
    ApplyScale();
}

WBSTableView::~WBSTableView() = default;

WBSTableView::Mode WBSTableView::GetMode() {
    Layout* layout = GetLayout();
    // No layout, no grouping or a null first entry all mean a flat list. A first entry whose field
    // is unknown gives None instead, for which BuildTree adds no rows. Later entries have no say.
    GroupSortBy* groupSort = layout ? layout->GetGroupSortBy() : nullptr;
    if (!groupSort || groupSort->GroupBys().empty() || !groupSort->GroupBys().front())
        return Mode::Flat;
    const document::FieldDef* field = groupSort->GroupBys().front()->GetField();
    if (!field) return Mode::None;
    if (field->BaseId() == document::kWbsCodeField) return Mode::Hierarchy;
    if (field->BaseId() == document::kWbsResponsibleManagerField) return Mode::Obs;
    return Mode::Bands;
}

const document::FieldDef* WBSTableView::CatalogueField(uint32_t fieldId) {
    document::Document* document = GetDocument();
    return document && document->fields ? document->fields->FindWbsField(fieldId) : nullptr;
}

FlattenRules WBSTableView::GetFlattenRules() const {
    // Outside the hierarchies a WBS row is a leaf and only bands are entered. OBS bands without
    // any WBS node stay listed, because hideEmptyGroups is off.
    return {.hideEmptyGroups = false, .mapActivities = false, .leavesAreTerminal = !m_hierarchy};
}

bool WBSTableView::SortsByHeader() {
    const Mode mode = GetMode();
    return mode != Mode::Hierarchy && mode != Mode::None;
}

std::unique_ptr<RootRow> WBSTableView::BuildTree() {
    auto root = RootRow::Create();
    const Mode mode = GetMode();
    m_hierarchy = mode == Mode::Hierarchy || mode == Mode::Obs;
    GroupSortBy* groupSort = GetLayout()->GetGroupSortBy();
    switch (mode) {
        case Mode::Hierarchy: BuildWbsHierarchy(*root); break;
        // Obs and Bands can use the first entry unchecked, since GetMode answers them only after
        // finding it with a known field.
        case Mode::Obs: BuildObsHierarchy(*root, *groupSort->GroupBys().front()); break;
        case Mode::Bands:
            BuildGroupBands(*root, *groupSort->GroupBys().front());
            SortTree(*root);
            break;
        case Mode::Flat: BuildFlatRows(*root); break;  // the file's order until a header click
        case Mode::None: break;
    }
    return root;
}

void WBSTableView::BuildFlatRows(RootRow& root) {
    for (const auto& wbs : GetDocument()->wbs) {
        if (wbs) root.AddChild(std::make_unique<WBSRow>(*wbs))->SetLevel(1);
    }
}

void WBSTableView::BuildWbsHierarchy(RootRow& root) {
    WbsWalk walk(*GetDocument());
    const auto addNode = [](Row& parent, document::WbsRecord& node) -> Row& {
        Row* row = parent.AddChild(std::make_unique<WBSRow>(node));
        // Set before the row is returned, because the walk adds the node's children below it and
        // their levels are counted from this one.
        row->SetLevel(uint16_t(parent.GetLevel() + 1));
        return *row;
    };
    // Each project's own top node with its tree; then, at the top, the nodes those trees did not
    // reach (a parent the file lacks, a project it lacks, a second top node of a project), so
    // nothing disappears.
    walk.WalkProjects(root, addNode);
    // Taken between the two walks: it marks where the projects' top rows end and the unplaced
    // nodes begin. Project tops roll up even without children, other nodes only when they have
    // some.
    const size_t projectRows = root.Children().size();
    for (const auto& row : root.Children()) static_cast<WBSRow&>(*row).SetRollUp(true);
    walk.WalkUnreached(root, addNode);

    // A node that holds child nodes shows the values of its whole subtree.
    CollectHierarchy(root, true, [](Row& row) {
        if (row.IsWBSRow() && row.HasChildren()) static_cast<WBSRow&>(row).SetRollUp(true);
    });

    // Siblings by seq_num; the projects' rows stay before the rows of unplaced nodes.
    RowList& top = root.Children();
    const auto less = [](const auto& a, const auto& b) { return CompareWBSRows(*a, *b); };
    // Two separate sorts keep the groups apart: with 3 project rows and 2 unplaced ones, the
    // ranges are [0, 3) and [3, 5).
    std::stable_sort(top.begin(), top.begin() + std::ptrdiff_t(projectRows), less);
    std::stable_sort(top.begin() + std::ptrdiff_t(projectRows), top.end(), less);
    // Called on each top row and not on the root, whose own children would otherwise be sorted as
    // one run.
    for (const auto& row : top) SortHierarchy(*row, CompareWBSRows);
}

void WBSTableView::BuildObsHierarchy(RootRow& root, const GroupBy& entry) {
    document::Document& document = *GetDocument();
    std::vector<uint8_t> placed(document.obs.size(), 0);
    // Claims an OBS node for one band; addBand is called only after this succeeds. An index
    // outside the table is refused as well, since nothing could then stop a loop of child links
    // from adding the node again.
    const auto take = [&placed](const document::ObsRecord& obs) {
        const int32_t at = obs.index.value();
        if (at < 0 || size_t(at) >= placed.size() || placed[size_t(at)]) return false;
        placed[size_t(at)] = 1;
        return true;
    };
    struct Pending {
        Row* band;
        document::ObsRecord* obs;
    };
    std::vector<Pending> pending;
    const auto addBand = [&](Row& parent, document::ObsRecord& obs) {
        auto item = std::make_unique<OBSGroupItem>(obs.obs_name, entry, this);
        item->obs = &obs;
        Row* band = parent.AddChild(std::make_unique<GroupRow>(std::move(item)));
        band->SetLevel(uint16_t(parent.GetLevel() + 1));
        // The raw band pointer stays valid while its siblings are added, because the row list
        // holds its rows through unique_ptr.
        pending.push_back({band, &obs});
    };
    // Under each OBS band: its WBS nodes in the file's order, then its child bands.
    const auto fill = [&]() {
        while (!pending.empty()) {
            // The last band added is filled first, which does not affect the order on screen: a
            // band's place among its siblings is fixed when it is added.
            const Pending next = pending.back();
            pending.pop_back();
            for (document::WbsRecord* wbs : next.obs->wbs_nodes) {
                if (!wbs) continue;
                next.band->AddChild(std::make_unique<WBSRow>(*wbs))
                    ->SetLevel(uint16_t(next.band->GetLevel() + 1));
            }
            // Added after the WBS rows so that the child bands form the single run that
            // SortBandRun needs. Below a band at level 2, both kinds of row get level 3.
            for (document::ObsRecord* child : next.obs->children) {
                if (child && take(*child)) addBand(*next.band, *child);
            }
        }
    };
    for (const auto& obs : document.obs) {
        // All nodes without a parent are claimed before the first fill, so one that also appears
        // in another node's child list still becomes a top band.
        if (obs && !obs->parent && take(*obs)) addBand(root, *obs);
    }
    fill();
    // OBS nodes caught in a loop of parent links become top bands of their own.
    for (const auto& obs : document.obs) {
        if (obs && take(*obs)) {
            addBand(root, *obs);
            // Filled at once and not after the loop: if A and B are each other's parent and child,
            // A becomes a top band, B goes below it, and B's own turn finds it already taken.
            // Otherwise both would end up at the top.
            fill();
        }
    }
    // WBS nodes whose manager the file lacks are listed after the OBS tree, not dropped.
    for (const auto& wbs : document.wbs) {
        if (wbs && !wbs->obs) root.AddChild(std::make_unique<WBSRow>(*wbs))->SetLevel(1);
    }

    std::vector<Row*> bands{&root};
    while (!bands.empty()) {
        Row* row = bands.back();
        bands.pop_back();
        // Runs once the tree is complete. At the root the bands come first and the WBS rows
        // without a manager follow, so these keep the file's order.
        SortBandRun(row->Children(), CompareOBSGroupRows);
        for (const auto& child : row->Children()) {
            if (child->IsGroupRow()) bands.push_back(child.get());
        }
    }
}

void WBSTableView::BuildGroupBands(RootRow& root, const GroupBy& entry) {
    const document::FieldDef* field = entry.GetField();
    const uint32_t baseId = field ? field->BaseId() : 1;
    GroupBandIndex bands(entry);
    for (const auto& wbs : GetDocument()->wbs) {
        if (!wbs) continue;
        // The row is made before its band is known, because the grouping value is read through the
        // row.
        auto row = std::make_unique<WBSRow>(*wbs);
        // User fields and codes are columns of their own; the rest go by the catalogue's field.
        const s_val& key = document::HasFileText(entry.fieldId)
                               ? *row->GetColumnValue(int(entry.fieldId))
                               : *row->GetFieldValue(int(baseId));
        // A band is made when its value first turns up, so values North, South, North give two
        // bands, the first with two rows. BuildTree sorts the tree afterwards.
        GroupRow* band = bands.Find(root, key);
        if (!band)
            band = bands.Add(
                root, std::make_unique<GroupRow>(std::make_unique<WBSGroupItem>(key, entry, this)));
        // Has to come before the move, which leaves `row` empty, and after the band is found,
        // whose level it counts from.
        row->SetLevel(uint16_t(band->GetLevel() + 1));
        band->AddChild(std::move(row));
    }
}

void WBSTableView::DrawRow(Row& row, int32_t, float y, bool highlighted,
                           const std::vector<float>& edges, ColumnRange columns) {
    Canvas& canvas = GetCanvas();
    const float s = Scale();
    const float height = GetRowHeight();
    const int level = row.GetLevel();
    // A band is striped up to its own level, a WBS row one level less. At scale 1, a WBS row of
    // level 3 has stripes at 0 and 20 and its first text at 60. Highlighted rows get no stripes,
    // and a level without a style leaves a gap.
    const int stripes = row.IsGroupRow() ? level : level - 1;
    for (int k = 0; k < stripes && !highlighted; ++k) {
        if (const GroupLevel* style = LevelStyle(k))
            canvas.FillRect(style->GetBackColor(), 20.0f * s * float(k), y, 20.0f * s, height);
    }
    if (row.IsGroupRow()) {
        DrawGroupRow(row, y, highlighted, edges, columns);
        return;
    }
    ForEachCell(edges, columns, [&](int j, const Column& column, float x, float w) {
        // Only the first column is indented by level and can carry the expand toggle; the others
        // use a fixed margin.
        const float inset = j == 0 ? 20.0f * s * float(level) : 5.0f * s;
        DrawCellText(row, column.FieldId(), x, w, y, inset, highlighted);
        if (j == 0 && row.HasChildren()) StoreToggle(row, y, Color::Black);
        DrawColumnMark(j, x, w, y);
    });
}

}  // namespace kestrel::view
