// Fitting the layouts to the opened file: layouts grouped by a field the file lacks go, columns of
// missing fields move into the kept entries, current names are repaired, and Gantt bars that the
// file's dates cannot draw are replaced or removed.
#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "values/label_table.h"

namespace kestrel::view {
namespace {

using document::FieldCatalog;
using document::FieldDef;
using document::FieldTable;

// Numbers into the label table. AdjustGanttBars compares the texts behind them with filter names,
// so the two filters are found by name and not by id.
constexpr int32_t kNormalLabel = 3135;
constexpr int32_t kLevelOfEffortLabel = 51497;

// The schedule bars that a workbook without schedule fields cannot draw.
bool IsScheduleBar(const std::wstring& name) {
    // The match is exact, case included; a bar under another name stays in the layout.
    return name == L"Actual Work" || name == L"Critical Remaining Work" ||
           name == L"Remaining Work" || name == L"Actual Level of Effort";
}

const FieldDef* FindInTable(const FieldCatalog& catalog, FieldTable table, uint32_t fieldId) {
    auto fields = catalog.Fields(table);
    auto it = document::FindFieldDefById(fields.begin(), fields.end(), fieldId);
    return it == fields.end() ? nullptr : &*it;
}

// A field that the table does not list counts as unavailable, just like one that is listed but
// marked so.
bool AvailableByBaseId(const FieldCatalog& catalog, FieldTable table, uint32_t baseId) {
    auto fields = catalog.Fields(table);
    auto it = document::FindFieldDefByBaseId(fields.begin(), fields.end(), baseId);
    return it != fields.end() && it->IsAvailable();
}

// Only a field that the catalogue knows and marks unavailable counts. A group whose field cannot
// be found at all, or a layout without a grouping, does not condemn the layout.
bool GroupsByMissingField(Layout& layout) {
    GroupSortBy* grouping = layout.GetGroupSortBy();
    if (!grouping) return false;
    auto& groups = grouping->GroupBys();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        const FieldDef* def = (*it)->GetField();
        if (def && !def->IsAvailable()) return true;
    }
    return false;
}

// Gives the first filter of that name; the list keeps ownership, so the result must not outlive
// its entry there.
Filter* FindFilterByName(const FilterList& filters, const std::wstring& name) {
    for (const auto& f : filters)
        if (f->Name() == name) return f.get();
    return nullptr;
}

}  // namespace

void ViewSet::PruneLayouts(ViewType type) {
    const FieldCatalog* catalog =
        m_document && m_document->fields ? m_document->fields.get() : nullptr;
    const FieldTable mainTable = ViewTypeRowOf(type).mainTable;
    LayoutList& list = Layouts(type);
    // Runs backwards because an erase shifts only the entries behind it, which are already done.
    // Testing before the decrement ends the loop after index 0 without an unsigned wrap.
    for (size_t i = list.size(); i-- > 0;) {
        Layout& layout = *list[i];
        if (GroupsByMissingField(layout)) {
            list.erase(list.begin() + ptrdiff_t(i));
            continue;
        }
        ColumnList* columns = layout.GetColumns();
        KeptEntries* kept = layout.GetKeptColumnEntries();
        if (!catalog || !columns || !kept) continue;
        // Last to first, so that each column keeps the position it had in the layout file.
        for (size_t c = columns->size(); c-- > 0;) {
            const Column& column = *(*columns)[c];
            const FieldDef* def = FindInTable(*catalog, mainTable, column.FieldId());
            // A column whose id is not in the table at all stays where it is, since there is no
            // key to store for it.
            if (!def || def->IsAvailable()) continue;
            // Reading the layout may already have put kept entries into the map, and emplace would
            // silently drop a second one at the same position. With entries at 2 and 3, a column
            // standing at 2 is therefore kept at 4.
            int32_t position = int32_t(c);
            while (kept->count(position)) ++position;
            // The stored width stays unscaled, as every width a file holds.
            kept->emplace(position, KeptEntry{def->GetKey(), column.Width()});
            // `column` refers to the object destroyed here, so its width had to be copied into the
            // kept entry first.
            columns->erase(columns->begin() + ptrdiff_t(c));
        }
    }
    // The current name may belong to a layout erased above; the first remaining one takes over.
    // When none remains, the name is left as it was.
    if (!list.empty() && !GetCurrentLayout(type)) CurrentName(type) = list.front()->ViewName();
}

void ViewSet::PruneLayouts() {
    for (const ViewTypeRow& row : ViewTypes()) PruneLayouts(row.type);
}

void ViewSet::AdjustGanttBars() {
    if (!m_document || !m_document->MissesScheduleFields()) return;
    const bool startAndFinish = m_document->HasStartFinishFields();
    LayoutList& list = Layouts(ViewType::Activity);
    for (size_t i = list.size(); i-- > 0;) {
        // Asking for the column set first limits the work to layouts that have one.
        GanttBarList* bars = list[i]->GetColumnSet() ? list[i]->GetGanttBars() : nullptr;
        if (!bars) continue;
        // Without start and finish fields even the replacement bar would have no dates, so the
        // list is left empty.
        if (!startAndFinish) {
            bars->Bars().clear();
            continue;
        }
        std::erase_if(bars->Bars(), [](const auto& bar) { return IsScheduleBar(bar->name); });
        GanttBar* bar = bars->AddBar(L"universal_star_finish_bar", document::kActivityStartField,
                                     document::kActivityFinishField, true, false, 1);
        // With kAny a row needs to pass just one of the two filters. A filter that is not found is
        // left out, and the set only points to filters that m_activityFilters owns.
        auto set = FilterSet::Create(kAny);
        if (Filter* normal = FindFilterByName(m_activityFilters, GetLabel(kNormalLabel)))
            set->Add(normal);
        if (Filter* effort = FindFilterByName(m_activityFilters, GetLabel(kLevelOfEffortLabel)))
            set->Add(effort);
        bar->filter = std::move(set);
        bar->middle = GanttBarPart::Create(1, Color::PaleBlue, Color::PaleBlue, 1);
        bar->startPoint = GanttBarPart::Create(0, Color::PaleBlue, Color::PaleBlue, 1);
        bar->endPoint = GanttBarPart::Create(0, Color::PaleBlue, Color::PaleBlue, 1);
    }
}

void ViewSet::PruneWbsGanttEntries() {
    if (!m_document || !m_document->fields) return;
    const FieldCatalog& catalog = *m_document->fields;
    // A bar needs both ends: if either date field is unavailable, the bars of every WBS layout are
    // cleared, while the layouts and their columns stay.
    if (AvailableByBaseId(catalog, FieldTable::Wbs, document::kWbsStartField) &&
        AvailableByBaseId(catalog, FieldTable::Wbs, document::kWbsFinishField))
        return;
    for (const auto& layout : Layouts(ViewType::Wbs))
        if (GanttBarList* bars = layout->GetGanttBars()) bars->Bars().clear();
}

void ViewSet::PruneProjectGanttEntries() {
    if (!m_document || !m_document->fields) return;
    const FieldCatalog& catalog = *m_document->fields;
    if (AvailableByBaseId(catalog, FieldTable::Project, document::kProjectStartField) &&
        AvailableByBaseId(catalog, FieldTable::Project, document::kProjectFinishField))
        return;
    for (const auto& layout : Layouts(ViewType::Project))
        if (GanttBarList* bars = layout->GetGanttBars()) bars->Bars().clear();
}

bool HasDatePairFields(const ViewSet& views) {
    const document::Document* document = views.GetDocument();
    if (!document || !document->IsXls() || !document->fields) return false;
    const FieldCatalog& catalog = *document->fields;
    // Start and finish must come from the same slot: a start from slot 0 and a finish from slot 1
    // do not make a pair.
    for (size_t slot = 0; slot < std::size(document::kActivityBaselineStartFields); ++slot) {
        if (AvailableByBaseId(catalog, FieldTable::Activity,
                              document::kActivityBaselineStartFields[slot]) &&
            AvailableByBaseId(catalog, FieldTable::Activity,
                              document::kActivityBaselineFinishFields[slot]))
            return true;
    }
    return false;
}

}  // namespace kestrel::view
