#include "views/assignment_table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "model/assignment_record.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "values/s_string.h"
#include "views/group_item.h"
#include "views/row_sort.h"
#include "views/row_tree.h"
#include "views/wbs_walk.h"

namespace kestrel::view {
namespace {

AssignmentGroupItem* ItemOf(const Row& row) {
    if (!row.IsGroupRow()) return nullptr;
    GroupItem& item = static_cast<const GroupRow&>(row).GetItem();
    return item.IsAssignmentGroupItem() ? static_cast<AssignmentGroupItem*>(&item) : nullptr;
}

/// Orders lists of assignment indexes by the layout's sort keys. The keys of every assignment are
/// read once, in load order, which is the order of the records in memory.
class AssignmentOrder {
public:
    AssignmentOrder(document::Document& document, GroupSortBy* groupSort) : m_keys(groupSort) {
        const size_t count = document.assignments.size();
        // The records lie in load order, and every key of each is read in that order.
        m_keys.Read(
            count,
            [&records = document.assignments, count](size_t i, uint32_t field) {
                // A value is found through the record's links: ask for the links of a record a
                // few places ahead, so that its memory arrives while this one is read.
                if (i + 8 < count) __builtin_prefetch(&records[i + 8]->document);
                return records[i]->GetColumnValue(int(field));
            },
            {}, SortKeys::Reading::AllAhead);
    }
    /// Stable: equal assignments keep their order.
    void Sort(std::vector<uint32_t>& members) { m_keys.Sort(members); }

private:
    SortKeys m_keys;
};

/// Reorders `bands` so that the bands a key was found for stand in key order in the places such
/// bands held; the others keep their places. `less` compares two keys.
template <class Key, class Less>
void OrderFoundInPlace(RowList& bands, const std::vector<Key>& keys,
                       const std::vector<uint8_t>& found, Less less) {
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < bands.size(); ++i) {
        if (found[i]) slots.push_back(i);
    }
    std::vector<uint32_t> sorted = slots;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](uint32_t a, uint32_t b) { return less(keys[a], keys[b]); });
    RowList taken(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) taken[i] = std::move(bands[sorted[i]]);
    for (size_t i = 0; i < slots.size(); ++i) bands[slots[i]] = std::move(taken[i]);
}

/// Reorders `bands`: those a key was found for first, in key order; the others after them in the
/// order they had.
template <class Key, class Less>
void OrderFoundFirst(RowList& bands, const std::vector<Key>& keys,
                     const std::vector<uint8_t>& found, Less less) {
    std::vector<uint32_t> order(bands.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (!found[a]) return false;
        if (!found[b]) return true;
        return less(keys[a], keys[b]);
    });
    RowList ordered;
    ordered.reserve(bands.size());
    for (uint32_t i : order) ordered.push_back(std::move(bands[i]));
    bands = std::move(ordered);
}

bool ResourceBefore(const document::ResourceRecord& a, const document::ResourceRecord& b) {
    // The stored numbers decide, whatever the null flags say.
    const int32_t sa = a.rsrc_seq_num.as_long(), sb = b.rsrc_seq_num.as_long();
    if (sa != sb) return sa < sb;
    return a.index.as_long() < b.index.as_long();
}

}  // namespace

std::vector<document::ResourceRecord*> ResourcesInHierarchyOrder(document::Document& document) {
    std::vector<document::ResourceRecord*> tops;
    for (const auto& resource : document.resources) {
        if (!resource->parent) tops.push_back(resource.get());
    }
    auto root = RootRow::Create();
    AppendHierarchy(
        *root, tops,
        [](document::ResourceRecord* r) -> const auto& {
            return r->children;
        },
        [](document::ResourceRecord& r) { return std::make_unique<ResourceRow>(r); });
    SortHierarchy(*root, [](Row& a, Row& b) {
        return ResourceBefore(*a.GetResource(), *b.GetResource());
    });
    std::vector<document::ResourceRecord*> ordered;
    ordered.reserve(document.resources.size());
    CollectHierarchy(*root, true, [&](Row& row) { ordered.push_back(row.GetResource()); });
    return ordered;
}

// ---------------------------------------------------------------------------------------------
// The row tree

class AssignmentTableView::TreeBuilder {
public:
    TreeBuilder(AssignmentTableView& view, document::Document& document, Layout& layout)
        : m_view(view), m_document(document), m_groupSort(layout.GetGroupSortBy()) {}

    std::unique_ptr<RootRow> Build() {
        auto root = RootRow::Create();
        GroupBy* entry = m_view.FirstGroupBy();
        if (!entry) {
            BuildFlat(*root);
            return root;
        }
        const document::FieldDef* def =
            m_document.fields ? m_document.fields->FindById(entry->fieldId) : nullptr;
        // Bands captioned by a title are ordered by it, and their rows stay in load order.
        const bool titleSorted = def && def->BaseId() == document::kProjectResponsibleManagerField;
        if (entry->fieldId == document::kAssignmentWbsField) {
            BuildWbsTree(*root, *entry);
            SortWbsTree(*root);
            if (!titleSorted) m_view.SortTree(*root);
        } else {
            BuildGroupBands(*root, *entry, /*sortRows=*/!titleSorted);
        }
        if (titleSorted) {
            RowList& bands = root->Children();
            std::vector<std::wstring> titles;
            titles.reserve(bands.size());
            for (const auto& band : bands)
                titles.push_back(band->IsGroupRow() ? static_cast<GroupRow&>(*band).GetTitle()
                                                    : std::wstring());
            std::vector<uint8_t> found(bands.size());
            for (size_t i = 0; i < bands.size(); ++i) found[i] = bands[i]->IsGroupRow() ? 1 : 0;
            OrderFoundInPlace(bands, titles, found,
                              [](const std::wstring& a, const std::wstring& b) { return a < b; });
        }
        return root;
    }

private:
    void BuildFlat(RootRow& root) {
        const auto& assignments = m_document.assignments;
        std::vector<uint32_t> order(assignments.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        AssignmentOrder(m_document, m_groupSort).Sort(order);
        root.Children().reserve(order.size());
        for (uint32_t i : order) {
            auto row = std::make_unique<AssignmentRow>(*assignments[i]);
            row->SetLevel(1);
            root.AddChild(std::move(row));
        }
    }

    // Bands of one grouping field -----------------------------------------------------------

    /// Bands first (each assignment's band found, its rows not made yet), then the rows of each
    /// band in sorted order.
    void BuildGroupBands(RootRow& root, const GroupBy& entry, bool sortRows) {
        const uint32_t field = entry.fieldId;
        const document::FieldDef* def =
            m_document.fields ? m_document.fields->FindById(field) : nullptr;
        const uint32_t base = def ? def->BaseId() : 0;
        const bool linksResource = field == document::kAssignmentResourceIdField ||
                                   field == document::kAssignmentResourceIdNameField ||
                                   document::IsResourceCodeFamily(base);
        const bool linksActivity =
            field == document::kAssignmentActivityIdField || document::IsActivityCodeFamily(base);
        const auto& assignments = m_document.assignments;
        GroupBandIndex index(entry);
        // Where the field is read from the linked resource or activity alone, equal records give
        // equal keys: the band is found once per record, not once per assignment.
        const bool byRecord = (linksResource || linksActivity) && entry.dateUnit == kGroupByValue;
        std::unordered_map<const void*, uint32_t> bandOf;
        std::unordered_map<const Row*, uint32_t> bandNumber;
        std::vector<GroupRow*> bands;
        std::vector<std::vector<uint32_t>> members;
        for (uint32_t i = 0; i < assignments.size(); ++i) {
            document::AssignmentRecord& assignment = *assignments[i];
            const void* record = linksResource ? static_cast<const void*>(assignment.resource)
                                               : static_cast<const void*>(assignment.activity);
            if (byRecord) {
                if (auto it = bandOf.find(record); it != bandOf.end()) {
                    members[it->second].push_back(i);
                    continue;
                }
            }
            const s_val& key = *assignment.GetColumnValue(int(field));
            uint32_t number = 0;
            if (GroupRow* band = index.Find(root, key)) {
                number = bandNumber[band];
            } else {
                auto item = std::make_unique<AssignmentGroupItem>(key, entry, &m_view);
                if (linksResource) item->resource = assignment.resource;
                if (linksActivity) item->activity = assignment.activity;
                number = uint32_t(bands.size());
                bands.push_back(index.Add(root, std::make_unique<GroupRow>(std::move(item))));
                bandNumber.emplace(bands.back(), number);
                members.emplace_back();
            }
            if (byRecord) bandOf.emplace(record, number);
            members[number].push_back(i);
        }
        if (sortRows) {
            AssignmentOrder order(m_document, m_groupSort);
            for (auto& list : members) order.Sort(list);
        }
        for (size_t b = 0; b < bands.size(); ++b) {
            GroupRow& band = *bands[b];
            band.Children().reserve(members[b].size());
            for (uint32_t i : members[b]) {
                auto row = std::make_unique<AssignmentRow>(*assignments[i]);
                row->SetLevel(band.GetLevel());
                band.AddChild(std::move(row));
            }
        }
        MarkSharedNames(bands);
        OrderBands(root.Children(), field);
    }

    /// Bands of records that bear one name would read alike: each of them adds its record's ID.
    static void MarkSharedNames(const std::vector<GroupRow*>& bands) {
        std::unordered_map<std::wstring, AssignmentGroupItem*> first;
        for (GroupRow* band : bands) {
            AssignmentGroupItem* item = ItemOf(*band);
            if (!item) continue;
            std::wstring name = item->RecordName();
            if (name.empty()) continue;
            auto [it, added] = first.try_emplace(std::move(name), item);
            if (!added) it->second->nameShared = item->nameShared = true;
        }
    }

    void OrderBands(RowList& bands, uint32_t field) {
        const size_t n = bands.size();
        std::vector<uint8_t> found(n, 0);
        if (document::IsActivityCodeColumn(field)) {
            OrderByCode(bands, found, document::ActivityCodeTypeOf(field), /*activityCode=*/true);
        } else if (const uint32_t type = document::ResourceCodeTypeOf(field)) {
            OrderByCode(bands, found, type, /*activityCode=*/false);
        } else if (field == document::kAssignmentResourceIdField) {
            // The hierarchy order is worked out once per build, then each band's place is read
            // once.
            std::unordered_map<const document::ResourceRecord*, uint32_t> position;
            const auto ordered = ResourcesInHierarchyOrder(m_document);
            position.reserve(ordered.size());
            for (uint32_t i = 0; i < ordered.size(); ++i) position.emplace(ordered[i], i);
            std::vector<uint32_t> keys(n, 0);
            for (size_t i = 0; i < n; ++i) {
                const AssignmentGroupItem* item = ItemOf(*bands[i]);
                if (!item || !item->resource) continue;
                auto it = position.find(item->resource);
                if (it == position.end()) continue;
                keys[i] = it->second;
                found[i] = 1;
            }
            OrderFoundInPlace(bands, keys, found, std::less<uint32_t>());
        } else if (field == document::kAssignmentActivityIdField) {
            std::vector<const s_val*> keys(n, nullptr);
            for (size_t i = 0; i < n; ++i) {
                const AssignmentGroupItem* item = ItemOf(*bands[i]);
                if (!item || !item->activity) continue;
                keys[i] = item->activity->GetValue(int(document::kActivityIdField));
                found[i] = 1;
            }
            OrderFoundInPlace(bands, keys, found,
                              [](const s_val* a, const s_val* b) { return a->less(*b); });
        }
        // Any other field: bands stay in the order of their first assignment.
    }

    /// Code bands by the code value's sequence number, then its id; bands whose value the file
    /// lacks go last. Each band's code value is looked up once.
    void OrderByCode(RowList& bands, std::vector<uint8_t>& found, uint32_t typeId,
                     bool activityCode) {
        struct Key {
            int32_t seq = 0;
            uint32_t id = 0;
        };
        std::vector<Key> keys(bands.size());
        const s_unsigned_long type(typeId);
        for (size_t i = 0; i < bands.size(); ++i) {
            const AssignmentGroupItem* item = ItemOf(*bands[i]);
            if (!item || (activityCode ? !item->activity : !item->resource)) continue;
            const s_string name(item->GetKeyValue()->to_string());
            if (activityCode) {
                if (auto* code = m_document.FindActivityCode(type, name)) {
                    keys[i] = {code->seq_num.as_long(), code->actv_code_id.value()};
                    found[i] = 1;
                }
            } else if (auto* code = m_document.FindResourceCodeByName(type, name)) {
                keys[i] = {code->seq_num.as_long(), code->rsrc_catg_id.value()};
                found[i] = 1;
            }
        }
        OrderFoundFirst(bands, keys, found, [](const Key& a, const Key& b) {
            return a.seq != b.seq ? a.seq < b.seq : a.id < b.id;
        });
    }

    // WBS hierarchy ---------------------------------------------------------------------------

    void BuildWbsTree(RootRow& root, const GroupBy& entry) {
        m_taskPlaced.assign(m_document.activities.size(), 0);
        WbsWalk walk(m_document);
        // A band for each node, holding the assignments of its own activities.
        const auto addNode = [&](Row& parent, document::WbsRecord& node) -> Row& {
            auto item = std::make_unique<AssignmentGroupItem>(
                *node.GetValue(document::kWbsCodeField), entry, &m_view);
            item->wbs = &node;
            auto made = std::make_unique<GroupRow>(std::move(item));
            made->SetLevel(uint16_t(parent.GetLevel() + 1));
            Row* band = parent.AddChild(std::move(made));
            for (document::TaskRecord* task : node.activities) {
                if (!task || !Place(*task)) continue;
                for (document::AssignmentRecord* assignment : task->assignments) {
                    if (!assignment) continue;
                    auto row = std::make_unique<AssignmentRow>(*assignment);
                    row->SetLevel(band->GetLevel());
                    band->AddChild(std::move(row));
                }
            }
            return *band;
        };
        walk.WalkProjects(root, addNode);
        walk.WalkUnreached(root, addNode);
        // Assignments of activities no node lists stand at the top rather than being left out.
        for (const auto& assignment : m_document.assignments) {
            const document::TaskRecord* task = assignment->activity;
            if (task && Placed(*task)) continue;
            auto row = std::make_unique<AssignmentRow>(*assignment);
            row->SetLevel(1);
            root.AddChild(std::move(row));
        }
        PruneEmptyBands(root);
    }

    bool Placed(const document::TaskRecord& task) const {
        const int32_t at = task.index.as_long();
        return at >= 0 && size_t(at) < m_taskPlaced.size() && m_taskPlaced[size_t(at)];
    }
    /// False when the activity was placed already (listed by two nodes): it is placed once.
    bool Place(const document::TaskRecord& task) {
        const int32_t at = task.index.as_long();
        if (at < 0 || size_t(at) >= m_taskPlaced.size() || m_taskPlaced[size_t(at)]) return false;
        m_taskPlaced[size_t(at)] = 1;
        return true;
    }

    /// Drops every band that holds no assignment at any depth.
    static void PruneEmptyBands(Row& top) {
        std::vector<Row*> preorder;
        std::vector<Row*> pending{&top};
        while (!pending.empty()) {
            Row* row = pending.back();
            pending.pop_back();
            preorder.push_back(row);
            for (const auto& child : row->Children()) {
                if (child->IsGroupRow()) pending.push_back(child.get());
            }
        }
        // Children before their parents, so an emptied band is seen empty by its parent.
        for (auto it = preorder.rbegin(); it != preorder.rend(); ++it) {
            RowList& children = (*it)->Children();
            children.erase(std::remove_if(children.begin(), children.end(),
                                          [](const std::unique_ptr<Row>& c) {
                                              return c->IsGroupRow() && !c->HasChildren();
                                          }),
                           children.end());
        }
    }

    /// Assignment rows first, by assignment id; then the WBS bands; at every level.
    static void SortWbsTree(Row& top) {
        OrderWbsBands(
            top,
            [](const Row& band) {
                const AssignmentGroupItem* item = ItemOf(band);
                return item ? item->wbs : nullptr;
            },
            [](const Row& a, const Row& b) {
                const document::AssignmentRecord* x = a.GetAssignment();
                const document::AssignmentRecord* y = b.GetAssignment();
                return x && y && x->taskrsrc_id.value() < y->taskrsrc_id.value();
            });
    }

    AssignmentTableView& m_view;
    document::Document& m_document;
    GroupSortBy* m_groupSort;
    std::vector<uint8_t> m_taskPlaced;
};

// ---------------------------------------------------------------------------------------------

namespace {

ColumnTableStyle AssignmentStyle() {
    ColumnTableStyle style;
    style.captionCategory = 5;
    style.boldHeader = false;
    return style;
}

}  // namespace

AssignmentTableView::AssignmentTableView(document::Document* document)
    : ProgressTableView(document, AssignmentStyle(), /*gutterPerCell=*/true) {
    ApplyScale();
}

AssignmentTableView::~AssignmentTableView() = default;

float AssignmentTableView::GetRowHeight() {
    if (IsProgressMode()) return ProgressTableView::GetRowHeight();
    return ScaledRowHeight(SavedSettings().tableFormat.rowHeight, 1, Scale());
}

uint32_t AssignmentTableView::GetLinesPerRowStep() {
    Layout* layout = GetLayout();
    const int32_t n = layout ? layout->GetSpreadsheetColumnCount() : 0;
    // A layout without spreadsheet fields still gives every row one line, in the painter, the
    // content height and the text alike.
    return n > 1 ? uint32_t(n) : 1u;
}

float AssignmentTableView::GetRowStep() { return GetRowHeight() * float(GetLinesPerRowStep()); }

float AssignmentTableView::GetContentHeight() {
    if (!GetLayout()) return 0.0f;
    return ProgressTableView::GetContentHeight();
}

std::unique_ptr<RootRow> AssignmentTableView::BuildTree() {
    document::Document* document = GetDocument();
    Layout* layout = GetLayout();
    if (!document || !layout) return RootRow::Create();
    return TreeBuilder(*this, *document, *layout).Build();
}

void AssignmentTableView::CollapseAll() {
    // Unlike collapsing to a level, this keeps the selection.
    for (Row* row : GetVisibleRows().rows) {
        if (row->HasChildren()) row->SetExpanded(false);
    }
    Rebuild();
}

GroupBy* AssignmentTableView::FirstGroupBy() {
    Layout* layout = GetLayout();
    GroupSortBy* groupSort = layout ? layout->GetGroupSortBy() : nullptr;
    if (!groupSort || groupSort->GroupBys().empty()) return nullptr;
    return groupSort->GroupBys().front().get();
}

const document::FieldDef* AssignmentTableView::CatalogueField(uint32_t fieldId) {
    document::Document* document = GetDocument();
    return document && document->fields ? document->fields->FindAssignmentField(fieldId) : nullptr;
}

RectF AssignmentTableView::ToggleBoxOf(const Row& row, float top) {
    const float s = Scale();
    return {20.0f * s * float(row.GetLevel()) - 14.0f * s, top + GetRowStep() / 2.0f - 3.0f * s,
            9.0f * s, 9.0f * s};
}

RowRange AssignmentTableView::PaintedRows(size_t count, float, float step, float originY,
                                          float clientHeight) {
    const double top = std::floor(double(originY) / step);
    const double bottom = top + std::floor(double(clientHeight) / step) + 1.0;
    return {size_t(std::clamp(top, 0.0, double(count))),
            size_t(std::clamp(bottom, 0.0, double(count)))};
}

bool AssignmentTableView::BandLineReachesParent(const Row& above, int level) const {
    return above.GetLevel() < level;
}

}  // namespace kestrel::view
