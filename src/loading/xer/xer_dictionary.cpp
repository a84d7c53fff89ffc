/*
 * Translates table and column names to small integers and back, using data expanded from the
 * header's macro lists. Going from name to number uses hash maps that are filled on the first
 * lookup; going from number to name indexes the constant arrays directly and needs no map. Both
 * kinds of number start at 1, but the table array has a filler entry at 0 while the column arrays
 * do not, hence the minus one for columns only.
 */
#include "loading/xer/xer_dictionary.h"

#include <array>
#include <span>
#include <string_view>
#include <unordered_map>

namespace kestrel::document::xer {
namespace {

#define KESTREL_XER_COLUMN_NAME(column) std::string_view(#column),
#define KESTREL_XER_COLUMN_NAMES(upper, camel)       \
    constexpr std::string_view k##camel##Names[] = { \
        KESTREL_XER_COLUMNS_##upper(KESTREL_XER_COLUMN_NAME)};
KESTREL_XER_TABLES(KESTREL_XER_COLUMN_NAMES)
#undef KESTREL_XER_COLUMN_NAMES
#undef KESTREL_XER_COLUMN_NAME

struct TableInfo {
    std::string_view name;
    std::span<const std::string_view> columns;
};

// Index 0 stands for "no table": no name, no columns.
#define KESTREL_XER_TABLE_INFO(upper, camel) TableInfo{#upper, k##camel##Names},
constexpr TableInfo kTables[] = {TableInfo{}, KESTREL_XER_TABLES(KESTREL_XER_TABLE_INFO)};
#undef KESTREL_XER_TABLE_INFO
// kTableCount is the id of TASKNOTE, 35, so 36 entries are expected. A table added after TASKNOTE
// makes 37 and stops the build until kTableCount names the new last one.
static_assert(std::size(kTables) == kTableCount + 1);

// Built once per process; the name views point into the constant arrays above.
struct Lookups {
    std::unordered_map<std::string_view, int> tables;
    std::array<std::unordered_map<std::string_view, int>, kTableCount + 1> columns;

    Lookups() {
        for (int t = 1; t <= kTableCount; ++t) {
            tables.emplace(kTables[t].name, t);
            const auto& names = kTables[t].columns;
            columns[t].reserve(names.size());
            for (size_t c = 0; c < names.size(); ++c) columns[t].emplace(names[c], int(c) + 1);
        }
    }
};

const Lookups& GetLookups() {
    // A local static is initialised once even if several threads make the first call together;
    // afterwards the maps are only read.
    static const Lookups lookups;
    return lookups;
}

bool ValidTable(int table) { return table >= 1 && table <= kTableCount; }

}  // namespace

int TableId(std::string_view name) {
    const auto& tables = GetLookups().tables;
    auto it = tables.find(name);
    return it == tables.end() ? 0 : it->second;
}

int ColumnCode(int table, std::string_view name) {
    if (!ValidTable(table)) return 0;
    const auto& columns = GetLookups().columns[size_t(table)];
    auto it = columns.find(name);
    return it == columns.end() ? 0 : it->second;
}

std::string_view TableName(int table) {
    return ValidTable(table) ? kTables[table].name : std::string_view();
}

int ColumnCount(int table) { return ValidTable(table) ? int(kTables[table].columns.size()) : 0; }

std::string_view ColumnName(int table, int code) {
    // ColumnCount gives 0 for an invalid table, so every code is turned away before kTables is
    // indexed.
    if (code < 1 || code > ColumnCount(table)) return {};
    return kTables[table].columns[size_t(code) - 1];
}

}  // namespace kestrel::document::xer
