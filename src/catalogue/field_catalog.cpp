/*
 * Keeps one table of field definitions per FieldTable and finds entries by id, base id, key, title
 * or exchange column. The constant rows are indexed once into table and position pairs that serve
 * all catalogues. A catalogue fills its tables by copying a prototype whose titles were resolved
 * for the current label state. Entries appended later sit behind the built-in ones and are indexed
 * per table, so lookups by id or exchange column try the built-in index first and then that extra
 * index, while key and title lookups scan the table.
 */
#include "catalogue/field_catalog.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "catalogue/builtin_fields.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

using detail::BuiltInField;

// Holds a function rather than a span, so the array below can be constexpr while the rows are
// fetched at run time.
struct TableSource {
    std::span<const BuiltInField> (*rows)();
    uint32_t tableIndex;
};

// In FieldTable order; the two relationship tables share one table index, as do assignment and
// usage.
constexpr TableSource kSources[kFieldTableCount] = {
    {detail::ActivityFieldRows, kActivityTableIndex},
    {detail::ProjectFieldRows, kProjectTableIndex},
    {detail::WbsFieldRows, kWbsTableIndex},
    {detail::ResourceFieldRows, kResourceTableIndex},
    {detail::PredecessorFieldRows, kRelationshipTableIndex},
    {detail::SuccessorFieldRows, kRelationshipTableIndex},
    {detail::AssignmentFieldRows, kAssignmentTableIndex},
    {detail::UsageFieldRows, kAssignmentTableIndex},
};

constexpr size_t ToIndex(FieldTable table) { return static_cast<size_t>(table); }
// The cast to size_t turns a negative value into a huge one, so a single comparison rejects both
// ends of the range.
constexpr bool IsValid(FieldTable table) { return ToIndex(table) < kFieldTableCount; }

// The default table equals no real table index, so a plain comparison with the wanted table also
// rejects ids without an entry. Position is 16 bits wide, which limits a built-in table to 65,536
// rows.
struct Location {
    uint8_t table = kFieldTableCount;  // kFieldTableCount: no built-in entry
    uint16_t position = 0;
};

// Where each built-in entry sits in its table. Tables always start with their built-in entries in
// this order, so these positions hold in every catalogue.
struct BuiltInIndex {
    // Indexed directly by field id, so an id must be compared with kBuiltInIdLimit before it is
    // used here.
    std::array<Location, kBuiltInIdLimit> byId{};
    std::array<detail::BuiltInTraits, kBuiltInIdLimit> traits{};
    // The keys are views of the names in the constant rows, so those names must live as long as
    // this index.
    std::unordered_map<std::string_view, std::vector<Location>>
        byXerName;  // every match, table order
};

// The static is built on the first call, and the language guarantees that concurrent first calls
// wait for it. It is constant afterwards, so readers need no lock.
const BuiltInIndex& BuiltIns() {
    static const BuiltInIndex index = [] {
        BuiltInIndex built;
        // WBS nodes roll up their dates and their integer and unit sums over their subtrees;
        // each such field takes the next slot of its kind.
        int8_t dateSlots = 0, sumSlots = 0;
        for (size_t table = 0; table < kFieldTableCount; ++table) {
            const std::span<const BuiltInField> rows = kSources[table].rows();
            for (size_t position = 0; position < rows.size(); ++position) {
                const Location here{static_cast<uint8_t>(table), static_cast<uint16_t>(position)};
                const BuiltInField& row = rows[position];
                // The first row with an id claims it; a later row with the same id, even in
                // another table, gets no position of its own. Built-in ids therefore have to be
                // unique across tables to be found by id. A row at or above the limit gets neither
                // position nor traits here.
                if (row.id < kBuiltInIdLimit && built.byId[row.id].table == kFieldTableCount) {
                    built.byId[row.id] = here;
                    detail::BuiltInTraits& traits = built.traits[row.id];
                    traits.traits = row.traits;
                    if (static_cast<FieldTable>(table) == FieldTable::Wbs) {
                        // Dates and sums count separately: WBS rows of kinds date, units, date,
                        // integer get slots 0, 0, 1, 1. A slot number thus means something only
                        // together with its value kind, and reordering the WBS rows renumbers the
                        // slots.
                        if (row.valueKind == kDateKind)
                            traits.rollupSlot = dateSlots++;
                        else if (row.valueKind == kIntegerKind || row.valueKind == kUnitsKind)
                            traits.rollupSlot = sumSlots++;
                    }
                }
                // Done outside the id test, so a row that did not claim its id can still be found
                // by its exchange column.
                if (!row.xerName.empty()) built.byXerName[row.xerName].push_back(here);
            }
        }
        return built;
    }();
    return index;
}

// The transparent hash, paired with std::equal_to<>, lets a map keyed by std::string be searched
// with a string_view without building a temporary string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

}  // namespace

namespace detail {
// An id below the limit that no row uses yields the same defaults as one out of range: no traits
// and slot -1.
BuiltInTraits TraitsOfBuiltIn(uint32_t fieldId) noexcept {
    return fieldId < kBuiltInIdLimit ? BuiltIns().traits[fieldId] : BuiltInTraits{};
}
}  // namespace detail

// The built-in tables with their titles resolved in one label state, shared by every catalogue
// built in that state, so a new catalogue copies entries without looking up a single label.
struct FieldCatalog::Prototype {
    std::vector<std::wstring> titles;
    std::array<std::vector<FieldDef>, kFieldTableCount> tables;
};

// Positions of the entries appended after the built-in ones; the first position wins for a shared
// id.
struct FieldCatalog::ExtraIndex {
    // The values are positions in the whole table, counted from its first built-in entry. Unlike
    // pointers, they stay correct when the table's vector reallocates.
    std::unordered_map<uint32_t, uint32_t> byId;
    std::unordered_map<uint32_t, uint32_t> byBaseId;
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> byXerName;
};

// Returns the prototype for the present label state, building it on the first request for that
// state.
const FieldCatalog::Prototype& FieldCatalog::CurrentPrototype() {
    // The label maps are only ever empty or filled from the one built-in list, so whether French
    // is shown and the sizes of the maps tell the title sets apart without fetching any text.
    const LabelTable& labels = LabelTable::Instance();
    const bool french = labels.m_language == 2;
    const size_t filled = labels.English().size() + (french ? labels.French().size() : 0);
    // Bit 32 carries the language and the low bits the label count. With 5000 English labels the
    // state is 5000; showing French with 4800 more gives 4294967296 + 9800. Empty maps give -1 in
    // either language. Widening before the shift matters, since a 32-bit int cannot be shifted by
    // 32.
    const int64_t state = filled == 0 ? -1 : (int64_t{french} << 32) | int64_t(filled);

    static std::mutex mutex;
    static std::vector<std::pair<int64_t, std::unique_ptr<const Prototype>>>
        cache;  // a few states at most
    // Held through both the search and the build, so two threads missing the same state do not
    // build it twice, and no search runs while the vector grows.
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [cachedState, prototype] : cache) {
        if (cachedState == state) return *prototype;
    }

    auto prototype = std::make_unique<Prototype>();
    // Visits tables and rows in the same order as the loop below, which pairs titles with rows
    // purely by running count. Changing one order without the other would give fields the wrong
    // titles.
    for (const TableSource& source : kSources) {
        for (const BuiltInField& row : source.rows()) {
            prototype->titles.push_back(labels.GetLabel(static_cast<int32_t>(row.labelId)));
        }
    }
    // Titles are complete before any entry takes a view of one, so none of them moves afterwards.
    size_t next = 0;
    for (size_t table = 0; table < kFieldTableCount; ++table) {
        const std::span<const BuiltInField> rows = kSources[table].rows();
        prototype->tables[table].reserve(rows.size());
        for (const BuiltInField& row : rows) {
            prototype->tables[table].push_back(
                FieldDef(row, kSources[table].tableIndex, prototype->titles[next++]));
        }
    }
    // The cache owns prototypes through pointers, so growing the vector does not move them and
    // references returned earlier stay valid after the lock is released.
    cache.emplace_back(state, std::move(prototype));
    return *cache.back().second;
}

FieldCatalog::FieldCatalog() { BuildAll(); }

FieldCatalog::~FieldCatalog() = default;

// Assigning drops appended entries and resets available flags to those of the prototype. The extra
// index must go at the same time, as its positions would point past the end of the shortened
// table. Pointers and spans into the old table become invalid.
void FieldCatalog::Build(FieldTable table, const Prototype& prototype) {
    const size_t t = ToIndex(table);
    m_tables[t].assign(prototype.tables[t].begin(), prototype.tables[t].end());
    m_extras[t].reset();
}

void FieldCatalog::BuildAll() {
    // Fetched once for the whole loop, so the tables share titles from a single label state.
    const Prototype& prototype = CurrentPrototype();
    for (size_t t = 0; t < kFieldTableCount; ++t) Build(static_cast<FieldTable>(t), prototype);
}

// These single-table rebuilds use the label state of the moment; the other tables keep the titles
// they were built with.
void FieldCatalog::BuildActivityFields() { Build(FieldTable::Activity, CurrentPrototype()); }
void FieldCatalog::BuildProjectFields() { Build(FieldTable::Project, CurrentPrototype()); }
void FieldCatalog::BuildWbsFields() { Build(FieldTable::Wbs, CurrentPrototype()); }
void FieldCatalog::BuildResourceFields() { Build(FieldTable::Resource, CurrentPrototype()); }
void FieldCatalog::BuildPredecessorFields() { Build(FieldTable::Predecessor, CurrentPrototype()); }
void FieldCatalog::BuildSuccessorFields() { Build(FieldTable::Successor, CurrentPrototype()); }
void FieldCatalog::BuildAssignmentFields() { Build(FieldTable::Assignment, CurrentPrototype()); }
void FieldCatalog::BuildUsageFields() { Build(FieldTable::Usage, CurrentPrototype()); }

// The span is valid until this table is rebuilt or an append makes its vector reallocate.
std::span<FieldDef> FieldCatalog::Fields(FieldTable table) noexcept {
    if (!IsValid(table)) return {};
    return m_tables[ToIndex(table)];
}

// An invalid table gives an empty span, which is why the key and title scans need no check of
// their own.
std::span<const FieldDef> FieldCatalog::Fields(FieldTable table) const noexcept {
    if (!IsValid(table)) return {};
    return m_tables[ToIndex(table)];
}

// The returned pointer goes stale once its table is rebuilt or grows.
const FieldDef* FieldCatalog::Find(FieldTable table, uint32_t fieldId) const {
    if (!IsValid(table)) return nullptr;
    const size_t t = ToIndex(table);
    if (fieldId < kBuiltInIdLimit) {
        const Location at = BuiltIns().byId[fieldId];
        // If id 651 is located at assignment position 1, a search of the assignment table returns
        // element 1. A search of the activity table fails this test and goes on to that table's
        // appended entries, which may use the same id.
        if (at.table == t) return &m_tables[t][at.position];
    }
    if (const ExtraIndex* extra = m_extras[t].get()) {
        auto it = extra->byId.find(fieldId);
        if (it != extra->byId.end()) return &m_tables[t][it->second];
    }
    return nullptr;
}

const FieldDef* FieldCatalog::FindBase(FieldTable table, uint32_t baseId) const {
    if (!IsValid(table)) return nullptr;
    const size_t t = ToIndex(table);
    // A built-in entry's base id is its field id, and built-in entries come first in their table.
    if (baseId < kBuiltInIdLimit) {
        const Location at = BuiltIns().byId[baseId];
        if (at.table == t) return &m_tables[t][at.position];
    }
    if (const ExtraIndex* extra = m_extras[t].get()) {
        auto it = extra->byBaseId.find(baseId);
        if (it != extra->byBaseId.end()) return &m_tables[t][it->second];
    }
    return nullptr;
}

const FieldDef* FieldCatalog::FindKey(FieldTable table, std::wstring_view key,
                                      bool availableOnly) const {
    // The first match in table order wins, so built-in entries take precedence over appended ones.
    for (const FieldDef& entry : Fields(table)) {
        if (availableOnly ? MatchFieldKeyAlt(entry, key) : MatchFieldKey(entry, key)) return &entry;
    }
    return nullptr;
}

const FieldDef* FieldCatalog::FindTitle(FieldTable table, std::wstring_view title) const {
    for (const FieldDef& entry : Fields(table)) {
        if (MatchFieldTitle(entry, title)) return &entry;
    }
    return nullptr;
}

// Table order outranks origin: an entry appended to an earlier table is found before a built-in
// entry with the same id in a later one.
const FieldDef* FieldCatalog::FindById(uint32_t fieldId) const {
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        if (const FieldDef* entry = Find(static_cast<FieldTable>(t), fieldId)) return entry;
    }
    return nullptr;
}

const FieldDef* FieldCatalog::FindByBaseId(uint32_t baseId) const {
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        if (const FieldDef* entry = FindBase(static_cast<FieldTable>(t), baseId)) return entry;
    }
    return nullptr;
}

// Category numbers are not FieldTable values. Category 4 covers both relationship tables,
// predecessors first, so assignments are category 5 although their table is at index 6.
const FieldDef* FieldCatalog::FindByIdInCategory(uint32_t fieldId, uint32_t category) const {
    switch (category) {
        case 0: return Find(FieldTable::Activity, fieldId);
        case 1: return Find(FieldTable::Project, fieldId);
        case 2: return Find(FieldTable::Wbs, fieldId);
        case 3: return Find(FieldTable::Resource, fieldId);
        case 4: {
            const FieldDef* entry = Find(FieldTable::Predecessor, fieldId);
            return entry ? entry : Find(FieldTable::Successor, fieldId);
        }
        case 5: return Find(FieldTable::Assignment, fieldId);
        case 6: return Find(FieldTable::Usage, fieldId);
        default: return nullptr;
    }
}

const FieldDef* FieldCatalog::FindByXerName(FieldTable table, std::string_view xerName) const {
    // An empty exchange column means "not exchanged", never a name to match.
    if (xerName.empty() || !IsValid(table)) return nullptr;
    const size_t t = ToIndex(table);
    const auto& byName = BuiltIns().byXerName;
    if (auto it = byName.find(xerName); it != byName.end()) {
        // The list mixes locations from different tables in table and row order, so the first hit
        // is the earliest row of the wanted table.
        for (const Location at : it->second) {
            if (at.table == t) return &m_tables[t][at.position];
        }
    }
    if (const ExtraIndex* extra = m_extras[t].get()) {
        auto it = extra->byXerName.find(xerName);
        if (it != extra->byXerName.end()) return &m_tables[t][it->second];
    }
    return nullptr;
}

const FieldDef* FieldCatalog::FindByXerName(std::string_view xerName) const {
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        if (const FieldDef* entry = FindByXerName(static_cast<FieldTable>(t), xerName))
            return entry;
    }
    return nullptr;
}

// Marks every matching entry in all tables, where FindByXerName stops at the first. The count
// includes entries that were already available.
size_t FieldCatalog::MarkAvailableByXerName(std::string_view xerName) {
    if (xerName.empty()) return 0;
    size_t marked = 0;
    const auto& byName = BuiltIns().byXerName;
    if (auto it = byName.find(xerName); it != byName.end()) {
        for (const Location at : it->second) {
            // The shared positions can be used unchecked because building restores the built-in
            // rows in order and appending adds behind them.
            m_tables[at.table][at.position].SetAvailable(true);
            ++marked;
        }
    }
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        if (!m_extras[t]) continue;
        std::vector<FieldDef>& entries = m_tables[t];
        // Scans the appended entries instead of using their name index, which keeps one position
        // per name and would miss further entries sharing it. With 10 built-in rows and 12
        // entries, it looks at positions 10 and 11.
        for (size_t i = kSources[t].rows().size(); i < entries.size(); ++i) {
            if (!MatchFieldXerName(entries[i], xerName)) continue;
            entries[i].SetAvailable(true);
            ++marked;
        }
    }
    return marked;
}

// Returns the stored entry, or null for an invalid table. When the id is already present, the new
// entry is discarded and the caller gets the existing one unchanged. A successful append may
// reallocate the vector and invalidate earlier pointers into this table.
FieldDef* FieldCatalog::Append(FieldTable table, FieldDef entry) {
    if (!IsValid(table)) return nullptr;
    // A second entry under an id its table already holds could never be found by id; keep the
    // first.
    if (FieldDef* existing = Find(table, entry.FieldId())) return existing;
    const size_t t = ToIndex(table);
    std::vector<FieldDef>& entries = m_tables[t];
    // Taken before the push, so the old size is the new entry's position.
    const auto position = static_cast<uint32_t>(entries.size());
    entries.push_back(std::move(entry));
    if (!m_extras[t]) m_extras[t] = std::make_unique<ExtraIndex>();
    ExtraIndex& extra = *m_extras[t];
    // The parameter has been moved from, so the index keys are read from the stored copy.
    const FieldDef& stored = entries.back();
    extra.byId.emplace(stored.FieldId(), position);
    extra.byBaseId.emplace(stored.BaseId(), position);
    // The map owns a copy of the name, so its keys do not depend on entries that move when the
    // vector grows. Entries without an exchange column are left out.
    if (!stored.XerNameView().empty())
        extra.byXerName.emplace(std::string(stored.XerNameView()), position);
    return &entries.back();
}

FieldDef* FieldCatalog::AddRunTimeColumn(FieldTable table, FieldDef column) {
    return Append(table, std::move(column));
}

// Generates Add functions that differ only in their target table. The tableIndex argument goes
// into the entry as given and does not select the table, so the caller must pass a matching one.
#define KESTREL_DEFINE_ADD(Name, Table)                                                            \
    FieldDef* FieldCatalog::Name(uint32_t fieldId, uint32_t labelId, std::wstring title,           \
                                 uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,    \
                                 uint32_t summaryKind, std::wstring key, std::string xerName,      \
                                 uint8_t available) {                                              \
        return Append(Table, FieldDef(fieldId, labelId, std::move(title), columnGroup, valueKind,  \
                                      tableIndex, summaryKind, std::move(key), std::move(xerName), \
                                      available));                                                 \
    }
KESTREL_DEFINE_ADD(AddActivityField, FieldTable::Activity)
KESTREL_DEFINE_ADD(AddProjectField, FieldTable::Project)
KESTREL_DEFINE_ADD(AddWbsField, FieldTable::Wbs)
KESTREL_DEFINE_ADD(AddResourceField, FieldTable::Resource)
KESTREL_DEFINE_ADD(AddPredecessorField, FieldTable::Predecessor)
KESTREL_DEFINE_ADD(AddSuccessorField, FieldTable::Successor)
KESTREL_DEFINE_ADD(AddAssignmentField, FieldTable::Assignment)
KESTREL_DEFINE_ADD(AddUsageField, FieldTable::Usage)
#undef KESTREL_DEFINE_ADD

void FieldCatalog::ClearAvailability() {
    // Appended entries are cleared too. Call this before MarkAvailableByXerName, since running it
    // afterwards would undo the marks outside the usage table.
    for (size_t t = 0; t < kFieldTableCount; ++t) {
        if (static_cast<FieldTable>(t) == FieldTable::Usage)
            continue;  // usage columns stay as they are
        for (FieldDef& entry : m_tables[t]) entry.SetAvailable(false);
    }
}

// The non-const lookups hand out the same entries for writing their available flags.
FieldDef* FieldCatalog::Find(FieldTable table, uint32_t fieldId) {
    // std::as_const selects the const overload; without it this function would call itself
    // endlessly. Casting const away is allowed because the entries belong to this non-const
    // catalogue.
    return const_cast<FieldDef*>(std::as_const(*this).Find(table, fieldId));
}
FieldDef* FieldCatalog::FindBase(FieldTable table, uint32_t baseId) {
    return const_cast<FieldDef*>(std::as_const(*this).FindBase(table, baseId));
}
FieldDef* FieldCatalog::FindKey(FieldTable table, std::wstring_view key, bool availableOnly) {
    return const_cast<FieldDef*>(std::as_const(*this).FindKey(table, key, availableOnly));
}
FieldDef* FieldCatalog::FindTitle(FieldTable table, std::wstring_view title) {
    return const_cast<FieldDef*>(std::as_const(*this).FindTitle(table, title));
}
FieldDef* FieldCatalog::FindById(uint32_t fieldId) {
    return const_cast<FieldDef*>(std::as_const(*this).FindById(fieldId));
}
FieldDef* FieldCatalog::FindByBaseId(uint32_t baseId) {
    return const_cast<FieldDef*>(std::as_const(*this).FindByBaseId(baseId));
}
FieldDef* FieldCatalog::FindByIdInCategory(uint32_t fieldId, uint32_t category) {
    return const_cast<FieldDef*>(std::as_const(*this).FindByIdInCategory(fieldId, category));
}
FieldDef* FieldCatalog::FindByXerName(std::string_view xerName) {
    return const_cast<FieldDef*>(std::as_const(*this).FindByXerName(xerName));
}
FieldDef* FieldCatalog::FindByXerName(FieldTable table, std::string_view xerName) {
    return const_cast<FieldDef*>(std::as_const(*this).FindByXerName(table, xerName));
}

}  // namespace kestrel::document
