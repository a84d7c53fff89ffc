#include "views/activity_table.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/filter.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "model/wbs_record.h"
#include "views/activity_table_bands.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/draw/font.h"
#include "views/row_sort.h"
#include "views/wbs_walk.h"

namespace kestrel::view {
namespace {

int32_t LoadPosition(const document::TaskRecord& task) { return task.index.as_long(); }

/// Records are large and far apart, and a build reads a few fields of each: the links (which
/// every value read checks) and what the band key and the filters read. Asking for them some
/// records ahead lets those reads overlap instead of waiting on each record in turn.
class RecordPrefetcher {
public:
    /// `fields`: plain field ids read of every record.
    explicit RecordPrefetcher(std::vector<int> fields) : m_fields(std::move(fields)) {}

    /// Call with the records in the order they are read, at position i.
    template <class Records>
    void At(const Records& records, size_t i) const {
        if (i + kLinksAhead < records.size()) {
            if (const document::TaskRecord* task = Get(records[i + kLinksAhead])) {
                __builtin_prefetch(&task->calendar);
                __builtin_prefetch(&task->wbs);
            }
        }
        if (i + kFieldsAhead < records.size() && !m_fields.empty()) {
            if (document::TaskRecord* task = Get(records[i + kFieldsAhead])) {
                for (int field : m_fields) __builtin_prefetch(task->GetValue(field));
            }
        }
    }

private:
    static document::TaskRecord* Get(document::TaskRecord* task) { return task; }
    template <class Owner>
    static document::TaskRecord* Get(const Owner& owner) {
        return owner.get();
    }

    static constexpr size_t kLinksAhead = 16;
    static constexpr size_t kFieldsAhead = 8;
    std::vector<int> m_fields;
};

/// The plain fields that the filters of a set read.
void CollectFilterFields(const FilterSet* set, std::vector<int>& out) {
    if (!set) return;
    std::vector<const FilterGroup*> pending;
    for (const Filter* filter : set->Filters()) {
        if (filter && filter->Root()) pending.push_back(filter->Root());
    }
    while (!pending.empty()) {
        const FilterGroup* node = pending.back();
        pending.pop_back();
        if (const FilterEntry* entry = node->AsEntry()) {
            // A user field or code entry names its family here: its values come another way.
            const uint32_t field = entry->Field();
            if (document::IsBuiltInField(field) &&
                std::find(out.begin(), out.end(), int(field)) == out.end())
                out.push_back(int(field));
        }
        for (const auto& child : node->Children()) pending.push_back(child.get());
    }
}

bool Passes(FilterSet* set, Row& row) {
    return !set || set->Filters().empty() || set->Evaluate(row);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The row tree

class ActivityTableView::TreeBuilder {
public:
    TreeBuilder(ActivityTableView& view, document::Document& document, Layout& layout)
        : m_view(view),
          m_document(document),
          m_layout(layout),
          m_filters(layout.GetFilterSet()),
          m_autoFilters(layout.GetAutoFilterSet()),
          m_prefetch(FilterFields(m_filters, m_autoFilters)) {}

    static std::vector<int> FilterFields(const FilterSet* filters, const FilterSet* autoFilters) {
        std::vector<int> fields;
        CollectFilterFields(filters, fields);
        CollectFilterFields(autoFilters, fields);
        return fields;
    }

    std::unique_ptr<RootRow> Build() {
        auto root = RootRow::Create();
        CollectEntries();
        if (m_entries.empty()) {
            BuildFlat(*root);
        } else if (m_entries.front().baseId == document::kActivityWbsField &&
                   m_entries.front().entry->includeAll) {
            BuildWbsTree(*root);
        } else {
            BuildGrouped(*root);
        }
        return root;
    }

private:
    struct Entry {
        GroupBy* entry;
        uint32_t baseId;
    };

    /// The grouping entries in order. An entry whose field the catalogue lacks forms no level.
    void CollectEntries() {
        ColumnSet* columns = m_layout.GetColumnSet();
        if (!columns) return;
        for (const auto& entry : columns->GetGroupSortBy().GroupBys()) {
            if (!entry) continue;
            const document::FieldDef* def = entry->GetField();
            if (!def && m_document.fields) def = m_document.fields->FindById(entry->fieldId);
            if (def) m_entries.push_back({entry.get(), def->BaseId()});
        }
    }

    /// The filter rule: a revealed activity stays; others must pass both filter sets. Rows are
    /// judged on the stack and made only when kept: a filter may drop most of 100,000.
    std::unique_ptr<Row> Keep(document::TaskRecord& task) {
        ActivityRow probe(task);
        if (!m_view.IsRevealed(task) &&
            (!Passes(m_filters, probe) || !Passes(m_autoFilters, probe)))
            return nullptr;
        return std::make_unique<ActivityRow>(task);
    }

    void BuildFlat(RootRow& root) {
        const auto& tasks = m_document.activities;
        root.Children().reserve(tasks.size());
        for (size_t i = 0; i < tasks.size(); ++i) {
            m_prefetch.At(tasks, i);
            if (auto row = Keep(*tasks[i])) {
                row->SetLevel(1);
                root.AddChild(std::move(row));
            }
        }
        m_view.SortTree(root);
    }

    // Grouped form ---------------------------------------------------------------------------

    void BuildGrouped(RootRow& root) {
        const Entry& first = m_entries.front();
        ActivityBands bands(m_view, *first.entry, first.baseId);
        const auto& tasks = m_document.activities;
        for (size_t i = 0; i < tasks.size(); ++i) {
            document::TaskRecord* task = tasks[i].get();
            m_prefetch.At(tasks, i);
            ActivityRow probe(*task);
            // The band exists even when the filters then drop its activity.
            Row& band = bands.FindOrAdd(root, probe);
            if (auto kept = Keep(*task)) {
                kept->SetLevel(band.GetLevel());
                band.AddChild(std::move(kept));
            }
        }
        OrderBands(root, first, /*topLevel=*/true);
        for (const auto& band : root.Children()) Subdivide(*band);
        m_view.SortTree(root);
    }

    void Subdivide(Row& band) {
        // Level 1 bands take the second entry, level 2 the third, and so on.
        const size_t index = band.GetLevel();
        if (index >= m_entries.size()) return;
        const Entry& entry = m_entries[index];
        RowList rows = std::move(band.Children());
        band.Children().clear();
        ActivityBands bands(m_view, *entry.entry, entry.baseId);
        for (auto& row : rows) {
            if (!row->IsActivityRow()) continue;
            Row& inner = bands.FindOrAdd(band, *row);
            row->SetLevel(inner.GetLevel());
            inner.AddChild(std::move(row));
        }
        OrderBands(band, entry, /*topLevel=*/false);
        for (const auto& inner : band.Children()) Subdivide(*inner);
    }

    void OrderBands(Row& parent, const Entry& entry, bool topLevel) {
        RowList& bands = parent.Children();
        if (entry.baseId == document::kActivityPrimaryResourceField) {
            std::stable_sort(bands.begin(), bands.end(), ResourceOrder);
        } else if (topLevel && document::IsActivityCodeColumn(entry.entry->fieldId)) {
            OrderByActivityCode(bands, document::ActivityCodeTypeOf(entry.entry->fieldId));
        } else {
            OrderByKey(bands, int(entry.baseId));
        }
    }

    static const ActivityGroupItem* ItemOf(const Row& row) { return BandItem(row); }

    /// Bands by their first activities' values of the field, then by those activities' load
    /// positions; bands without an activity keep their place. Each band's value is read once.
    static void OrderByKey(RowList& bands, int field) {
        struct Key {
            const s_val* value = nullptr;
            int32_t seq = 0;
            uint32_t at = 0;
        };
        std::vector<Key> keys(bands.size());
        for (size_t i = 0; i < bands.size(); ++i) {
            keys[i].at = uint32_t(i);
            const ActivityGroupItem* item = ItemOf(*bands[i]);
            if (item && item->activity)
                keys[i] = {item->activity->GetValue(field), LoadPosition(*item->activity), uint32_t(i)};
        }
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (!a.value || !b.value) return false;
            if (a.value->less(*b.value)) return true;
            if (b.value->less(*a.value)) return false;
            return a.seq < b.seq;
        });
        RowList ordered;
        ordered.reserve(bands.size());
        for (const Key& key : keys) ordered.push_back(std::move(bands[key.at]));
        bands = std::move(ordered);
    }

    /// Bands without a resource go last; resources by sequence number, then load position.
    static bool ResourceOrder(const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        const ActivityGroupItem* ia = ItemOf(*a);
        const ActivityGroupItem* ib = ItemOf(*b);
        if (!ia || !ib) return false;
        const document::ResourceRecord* ra = ia->resource;
        const document::ResourceRecord* rb = ib->resource;
        if (!ra) return false;
        if (!rb) return true;
        const int32_t sa = ra->rsrc_seq_num.as_long();
        const int32_t sb = rb->rsrc_seq_num.as_long();
        if (sa != sb) return sa < sb;
        return ra->index.as_long() < rb->index.as_long();
    }

    /// Code bands by the code value's sequence number, then its id; bands whose value the file
    /// lacks go last. Each band's code value is looked up once.
    void OrderByActivityCode(RowList& bands, uint32_t typeId) {
        struct Key {
            bool found = false;
            int32_t seq = 0;
            uint32_t id = 0;
        };
        std::unordered_map<const Row*, Key> keys;
        const s_unsigned_long type(typeId);
        for (const auto& band : bands) {
            Key key;
            if (const ActivityGroupItem* item = ItemOf(*band)) {
                const s_string name(item->GetKeyValue()->to_string());
                if (auto* code = m_document.FindActivityCode(type, name)) {
                    key = {true, code->seq_num.as_long(), code->actv_code_id.value()};
                }
            }
            keys[band.get()] = key;
        }
        std::stable_sort(bands.begin(), bands.end(), [&keys](const auto& a, const auto& b) {
            const Key& ka = keys[a.get()];
            const Key& kb = keys[b.get()];
            if (!ka.found) return false;
            if (!kb.found) return true;
            if (ka.seq != kb.seq) return ka.seq < kb.seq;
            return ka.id < kb.id;
        });
    }

    // WBS hierarchy -----------------------------------------------------------------------------

    void BuildWbsTree(RootRow& root) {
        const GroupBy& entry = *m_entries.front().entry;
        WbsWalk walk(m_document);
        // A band for each node, holding its own activities.
        const auto addNode = [&](Row& parent, document::WbsRecord& node) -> Row& {
            Row* band = parent.AddChild(MakeWbsBand(node, entry, uint16_t(parent.GetLevel() + 1)));
            const auto& tasks = node.activities;
            for (size_t i = 0; i < tasks.size(); ++i) {
                document::TaskRecord* task = tasks[i];
                if (!task) continue;
                m_prefetch.At(tasks, i);
                if (auto row = Keep(*task)) {
                    row->SetLevel(band->GetLevel());
                    band->AddChild(std::move(row));
                }
            }
            return *band;
        };
        walk.WalkProjects(root, addNode);
        walk.WalkUnreached(root, addNode);
        // Activities that no node lists are listed at the top rather than silently left out.
        const auto& tasks = m_document.activities;
        for (size_t i = 0; i < tasks.size(); ++i) {
            document::TaskRecord* task = tasks[i].get();
            m_prefetch.At(tasks, i);
            if (task->wbs && walk.Visited(*task->wbs) && ListsActivity(*task->wbs, *task)) continue;
            if (auto row = Keep(*task)) {
                row->SetLevel(1);
                root.AddChild(std::move(row));
            }
        }
        m_view.SortTree(root);
        // Activity rows first in their order, then the WBS bands.
        OrderWbsBands(root, [](const Row& band) {
            const ActivityGroupItem* item = ItemOf(band);
            return item ? item->wbs : nullptr;
        });
    }

    /// Linking files an activity under its own node; anything else was never placed.
    static bool ListsActivity(const document::WbsRecord& node, const document::TaskRecord& task) {
        return std::find(node.activities.begin(), node.activities.end(), &task) !=
               node.activities.end();
    }

    std::unique_ptr<Row> MakeWbsBand(document::WbsRecord& node, const GroupBy& entry,
                                     uint16_t level) {
        auto band = MakeBand(*node.GetValue(document::kWbsCodeField), entry, m_view);
        band.item->wbs = &node;
        band.row->SetLevel(level);
        return std::move(band.row);
    }

    ActivityTableView& m_view;
    document::Document& m_document;
    Layout& m_layout;
    FilterSet* m_filters;
    FilterSet* m_autoFilters;
    RecordPrefetcher m_prefetch;
    std::vector<Entry> m_entries;
};

// ---------------------------------------------------------------------------------------------

namespace {

ColumnTableStyle ActivityStyle() {
    ColumnTableStyle style;
    style.captionCategory = 0;
    style.captionFormat = kTextSingleLine | kTextWordEllipsis;
    style.captionTop = 5.0f;
    style.bandSeparators = true;
    return style;
}

}  // namespace

ActivityTableView::ActivityTableView(document::Document* document)
    : ProgressTableView(document, ActivityStyle(), /*gutterPerCell=*/false) {
    ApplyScale();
    KeepSortKeys();  // a baseline change, the one change of values under a kept tree, forgets them
}

ActivityTableView::~ActivityTableView() = default;

FlattenRules ActivityTableView::GetFlattenRules() const {
    return {.hideEmptyGroups = SavedSettings().HideEmptyGroup,
            .mapActivities = true,
            .leavesAreTerminal = true};
}

std::unique_ptr<RootRow> ActivityTableView::BuildTree() {
    document::Document* document = GetDocument();
    Layout* layout = GetLayout();
    if (!document || !layout) return RootRow::Create();
    return TreeBuilder(*this, *document, *layout).Build();
}

void ActivityTableView::ExpandAll() {
    if (!ExpandKeptTree()) Regroup();
}

bool ActivityTableView::IsRevealed(const document::TaskRecord& activity) const {
    return !m_revealed.empty() && m_revealed.count(&activity) != 0;
}

void ActivityTableView::RevealActivity(document::TaskRecord& activity) {
    m_revealed.insert(&activity);
    Regroup();
}

void ActivityTableView::ClearRevealedActivities() { m_revealed.clear(); }

bool ActivityTableView::BandLineReachesParent(const Row& above, int level) const {
    return above.IsGroupRow() || above.GetLevel() < level;
}

}  // namespace kestrel::view
