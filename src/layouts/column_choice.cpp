/*
 * Keeps the two lists of a column chooser: the fields that can still be added, grouped under
 * headers, and the columns a layout shows now. The kind decides which layout, which of its column
 * lists and which field table are used. Fill builds both lists from these; Add, Remove, MoveUp and
 * MoveDown change the layout and then call Fill again, so line numbers taken before an edit must
 * not be used after it. The Can methods only test a selection and change nothing.
 */
#include "layouts/column_choice.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "catalogue/field_catalog.h"
#include "catalogue/field_ids.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "model/project_record.h"
#include "model/reference_records.h"
#include "values/label_table.h"

namespace kestrel::view {
namespace {

using document::FieldDef;
using document::FieldTable;

constexpr float kNewColumnWidth = 120.0f;

// The activity column lists never offer nor show the actual progress date.
bool Offerable(const FieldDef& field) {
    return field.IsAvailable() && field.BaseId() != document::kActivityActualProgressDateField;
}

// Ordinal comparison of wide texts as unsigned 16-bit code units, as the headers sort.
bool HeaderLess(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = uint16_t(a[i]), y = uint16_t(b[i]);
        if (x != y) return x < y;
    }
    // Reached when one text begins the other: the shorter goes first, and equal texts give false,
    // as a sort's ordering must.
    return a.size() < b.size();
}

// The titles the lines show. Activity codes of project scope are made per project and often
// share a name ("Work Front" in every project): where a title is borne by more than one field,
// such a code names its project after it.
class LineTitles {
public:
    // Counts how many offerable fields bear each title, and looks up project names only if some
    // title occurs twice or more.
    LineTitles(const document::Document& document, std::span<const FieldDef> table) {
        for (const FieldDef& field : table)
            if (Offerable(field)) ++m_count[field.TitleView()];
        const bool shared = std::any_of(m_count.begin(), m_count.end(),
                                        [](const auto& entry) { return entry.second > 1; });
        if (!shared) return;
        for (const auto& type : document.activity_code_types) {
            const document::ProjectRecord* project =
                type->proj_id.value() ? document.FindProject(type->proj_id) : nullptr;
            // A code type without a project, or whose project has no short name, gets no entry,
            // and its title stays bare.
            if (project && !project->proj_short_name.text().empty())
                m_projectOfCode[document::ActivityCodeColumnId(type->actv_code_type_id.value())] =
                    project->proj_short_name.text();
        }
    }
    // Two fields titled "Work Front", one of them a code of project "P1", make that one "Work
    // Front (P1)". A repeated title that belongs to no project code is returned unchanged.
    std::wstring Of(const FieldDef& field) const {
        std::wstring title = field.GetTitle();
        const auto count = m_count.find(field.TitleView());
        if (count == m_count.end() || count->second < 2) return title;
        const auto project = m_projectOfCode.find(field.FieldId());
        if (project != m_projectOfCode.end()) title += L" (" + project->second + L")";
        return title;
    }

private:
    // The keys are views of the fields' own titles, so the field table must outlive this object.
    std::unordered_map<std::wstring_view, int> m_count;
    std::unordered_map<uint64_t, std::wstring> m_projectOfCode;
};

// Lines in ascending order without repeats.
std::vector<int> Sorted(std::vector<int> lines) {
    // std::unique drops only neighbouring repeats, so the sort has to come first: {3, 1, 3}
    // becomes {1, 3}.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

}  // namespace

// Maps group numbers 0 to 28 to their header texts. Group 0 has no label and gets an empty text,
// which Fill takes to mean that no header line is shown.
std::map<int, std::wstring> BuildColumnGroups() {
    // The position in this table is the group number, so entries must not be reordered or taken
    // out.
    static constexpr int32_t kLabels[23] = {0,     2864, 4239, 4240, 4241, 2865,  2866, 2855,
                                            50627, 2842, 2839, 2840, 2845, 2862,  51632, 2863,
                                            4320,  2844, 2843, 51491, 2860, 2858, 90137};
    std::map<int, std::wstring> groups;
    for (int group = 0; group < 23; ++group)
        groups[group] = kLabels[group] ? GetLabel(kLabels[group]) : std::wstring();
    // Groups 23 to 28: cumulative, then time-interval values, each of units, financial-period
    // values and costs.
    static constexpr int32_t kKinds[3] = {51491, 5898, 2842};
    // The outer loop gives 4188 the groups 23 to 25 and 4190 the groups 26 to 28.
    int group = 23;
    for (const int32_t over : {4188, 4190})
        for (const int32_t kind : kKinds) groups[group++] = GetLabel(over) + L" - " + GetLabel(kind);
    return groups;
}

// Compares character values without regard to language or case, so "Z" (90) comes before "a" (97).
// A title that begins another goes first.
bool FieldTitleLess(const FieldDef* a, const FieldDef* b) noexcept {
    const std::wstring_view x = a->TitleView(), y = b->TitleView();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const auto p = uint32_t(x[i]), q = uint32_t(y[i]);
        if (p != q) return p < q;
    }
    return x.size() < y.size();
}

ColumnChoice::ColumnChoice(ViewSet& viewSet, ColumnListKind kind, Layout* mainLayout)
    : m_viewSet(viewSet), m_kind(kind), m_mainLayout(mainLayout) {
    Fill();
}

const document::Document* ColumnChoice::GetDocument() const { return m_viewSet.GetDocument(); }

// The layout the edits go to, or null without a document or its field catalogue. Fill relies on
// this check, through Columns, before it reads the catalogue.
Layout* ColumnChoice::EditedLayout() const {
    if (!m_viewSet.GetDocument() || !m_viewSet.GetDocument()->fields) return nullptr;
    switch (m_kind) {
    case ColumnListKind::Main: return m_mainLayout;
    case ColumnListKind::Spreadsheet: return m_viewSet.GetCurrentLayout(ViewType::Assignment);
    // The resource, predecessor and successor lists all belong to the current activity layout.
    default: return m_viewSet.GetCurrentLayout(ViewType::Activity);
    }
}

ColumnList* ColumnChoice::Columns() const {
    Layout* layout = EditedLayout();
    if (!layout) return nullptr;
    switch (m_kind) {
    case ColumnListKind::Main: return layout->GetColumns();
    case ColumnListKind::Resources: return layout->GetResourceColumns();
    case ColumnListKind::Predecessors: return layout->GetPredColumns();
    case ColumnListKind::Successors: return layout->GetSuccColumns();
    case ColumnListKind::Spreadsheet: return layout->GetSpreadsheetColumns();
    }
    return nullptr;
}

// Must name the table that the ids in Columns come from: a column whose id is not found in it gets
// no line.
FieldTable ColumnChoice::OfferedTable() const {
    switch (m_kind) {
    case ColumnListKind::Main:
        return m_mainLayout ? ViewTypeRowOf(m_mainLayout->GetViewType()).mainTable
                            : FieldTable::Activity;
    case ColumnListKind::Resources: return FieldTable::Assignment;
    case ColumnListKind::Predecessors: return FieldTable::Predecessor;
    case ColumnListKind::Successors: return FieldTable::Successor;
    case ColumnListKind::Spreadsheet: return FieldTable::Usage;
    }
    return FieldTable::Activity;
}

// Rebuilds both lists from the layout. Without a column list to edit, both stay empty.
void ColumnChoice::Fill() {
    m_available.clear();
    m_shown.clear();
    ColumnList* columns = Columns();
    if (!columns) return;
    const std::span<const FieldDef> table =
        std::as_const(*m_viewSet.GetDocument()->fields).Fields(OfferedTable());

    const LineTitles titles(*m_viewSet.GetDocument(), table);
    std::vector<uint32_t> used;
    for (size_t i = 0; i < columns->size(); ++i) {
        const uint32_t id = (*columns)[i]->FieldId();
        used.push_back(id);
        const auto entry = document::FindFieldDefById(table.begin(), table.end(), id);
        if (entry == table.end() || !Offerable(*entry)) continue;
        ChoiceLine line;
        line.title = titles.Of(*entry);
        line.group = int(entry->ColumnGroup());
        line.field = &*entry;
        line.column = uint32_t(i);
        m_shown.push_back(std::move(line));
    }

    m_groups = BuildColumnGroups();
    std::vector<const FieldDef*> offered;
    for (const FieldDef& field : table)
        if (Offerable(field) && std::find(used.begin(), used.end(), field.FieldId()) == used.end())
            offered.push_back(&field);
    // Each title is composed once here, so the sort does not rebuild it at every comparison.
    std::vector<std::pair<const FieldDef*, std::wstring>> named;
    for (const FieldDef* field : offered) named.emplace_back(field, titles.Of(*field));
    // By catalogue title, then fields of one title by the project each names.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        if (FieldTitleLess(a.first, b.first)) return true;
        if (FieldTitleLess(b.first, a.first)) return false;
        return HeaderLess(a.second, b.second);
    });
    // A group number outside the 29 has no header: it files with the unnamed group.
    auto header = [this](int group) -> const std::wstring& {
        // Static because the lambda returns a reference, which must stay valid after the call.
        static const std::wstring kNone;
        const auto found = m_groups.find(group);
        return found == m_groups.end() ? kNone : found->second;
    };
    std::vector<int> order;
    for (const auto& [group, text] : m_groups) order.push_back(group);
    // An empty header sorts before the others, so the unnamed group leads. Groups with equal
    // headers stay in number order, because the sort is stable and the map lists them ascending.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return HeaderLess(header(a), header(b)); });
    std::vector<bool> placed(named.size(), false);
    for (const int group : order) {
        bool opened = false;
        for (size_t k = 0; k < named.size(); ++k) {
            const FieldDef* field = named[k].first;
            const int own = int(field->ColumnGroup());
            // A field of group 40, say, is not in m_groups and is taken up when group 0 has its
            // turn.
            const bool inGroup = own == group || (group == 0 && !m_groups.count(own));
            if (!inGroup || placed[k]) continue;
            // The header is added with the group's first field, so a group with nothing to offer
            // shows none.
            if (!opened && !header(group).empty())
                m_available.push_back({header(group), group, true, nullptr, 0});
            opened = true;
            placed[k] = true;
            m_available.push_back({named[k].second, group, false, field, 0});
        }
    }
}

// Adds the fields of the given lines in list order, whatever order they were picked in. Header
// lines and numbers out of range are skipped; false means nothing was added.
bool ColumnChoice::Add(std::vector<int> availableLines) {
    Layout* layout = EditedLayout();
    if (!layout) return false;
    bool added = false;
    for (const int line : Sorted(std::move(availableLines))) {
        if (line < 0 || size_t(line) >= m_available.size() || !m_available[size_t(line)].field)
            continue;
        // m_available is not rebuilt until the loop is over, so the remaining line numbers still
        // fit.
        const uint32_t id = m_available[size_t(line)].field->FieldId();
        const float width = kNewColumnWidth;
        switch (m_kind) {
        case ColumnListKind::Main: layout->AddColumn(id, width); break;
        case ColumnListKind::Resources: layout->AddResourceColumn(id, width); break;
        case ColumnListKind::Predecessors: layout->AddPredColumn(id, width); break;
        case ColumnListKind::Successors: layout->AddSuccColumn(id, width); break;
        case ColumnListKind::Spreadsheet: layout->AddSpreadsheetColumn(id, width); break;
        }
        added = true;
    }
    Fill();
    return added;
}

bool ColumnChoice::Remove(std::vector<int> shownLines) {
    Layout* layout = EditedLayout();
    ColumnList* columns = Columns();
    if (!layout || !columns) return false;
    std::vector<uint32_t> indices;
    // Lines are turned into layout positions first. Sorted has dropped repeats; a line given twice
    // would otherwise take the neighbouring column with it.
    for (const int line : Sorted(std::move(shownLines)))
        if (line >= 0 && size_t(line) < m_shown.size()) indices.push_back(m_shown[size_t(line)].column);
    // From the highest index down, so that the lower ones stay where they are.
    std::sort(indices.rbegin(), indices.rend());
    for (const uint32_t index : indices) {
        switch (m_kind) {
        case ColumnListKind::Main:
            if (index < columns->size()) columns->erase(columns->begin() + index);
            break;
        case ColumnListKind::Resources: layout->RemoveResourceColumn(index); break;
        case ColumnListKind::Predecessors: layout->RemovePredColumn(index); break;
        case ColumnListKind::Successors: layout->RemoveSuccColumn(index); break;
        case ColumnListKind::Spreadsheet: layout->RemoveSpreadsheetColumn(index); break;
        }
    }
    Fill();
    return !indices.empty();
}

void ColumnChoice::MoveColumn(uint32_t from, uint32_t to) {
    Layout* layout = EditedLayout();
    if (!layout) return;
    switch (m_kind) {
    case ColumnListKind::Main: layout->MoveColumn(from, to); break;
    case ColumnListKind::Resources: layout->MoveResourceColumn(from, to); break;
    case ColumnListKind::Predecessors: layout->MovePredColumn(from, to); break;
    case ColumnListKind::Successors: layout->MoveSuccColumn(from, to); break;
    case ColumnListKind::Spreadsheet: layout->MoveSpreadsheetColumn(from, to); break;
    }
}

// Returns the line where the moved column now stands, so the caller can keep it selected, or -1
// when it cannot move.
int ColumnChoice::MoveUp(int shownLine) {
    if (shownLine <= 0 || size_t(shownLine) >= m_shown.size()) return -1;
    // Before the column the line above shows: columns no line shows stay where they were.
    MoveColumn(m_shown[size_t(shownLine)].column, m_shown[size_t(shownLine) - 1].column);
    Fill();
    return shownLine - 1;
}

int ColumnChoice::MoveDown(int shownLine) {
    // Adding 1 to the line, not taking 1 from the size, keeps the unsigned comparison right when
    // the list is empty.
    if (shownLine < 0 || size_t(shownLine) + 1 >= m_shown.size()) return -1;
    // The target lies just past the next line's column, counted before the move: from column 2,
    // with the next line at column 3, it is 4.
    MoveColumn(m_shown[size_t(shownLine)].column, m_shown[size_t(shownLine) + 1].column + 1);
    Fill();
    return shownLine + 1;
}

// One line that carries a field is enough, since Add skips the headers picked along with it.
bool ColumnChoice::CanAdd(const std::vector<int>& availableLines) const {
    for (const int line : availableLines)
        if (line >= 0 && size_t(line) < m_available.size() && m_available[size_t(line)].field)
            return true;
    return false;
}

// The spreadsheet must keep at least one shown column: of three lines, two may go but not all
// three. Remove does not test this, so callers ask here first.
bool ColumnChoice::CanRemove(const std::vector<int>& shownLines) const {
    if (shownLines.empty()) return false;
    if (m_kind != ColumnListKind::Spreadsheet) return true;
    return m_shown.size() >= 2 && shownLines.size() < m_shown.size();
}

// Moving works on a single line, so a selection of several is refused; the bounds are those of
// MoveUp.
bool ColumnChoice::CanMoveUp(const std::vector<int>& shownLines) const {
    return shownLines.size() == 1 && shownLines[0] > 0 && size_t(shownLines[0]) < m_shown.size();
}

bool ColumnChoice::CanMoveDown(const std::vector<int>& shownLines) const {
    return shownLines.size() == 1 && shownLines[0] >= 0 &&
           size_t(shownLines[0]) + 1 < m_shown.size();
}

}  // namespace kestrel::view
