// The workbook's one currency, and which catalogue fields the workbook supplies: before the import
// every field is unavailable; the columns of TASK and the names the importers record bring back
// the fields they fill.
#include "loading/xls/xls_import.h"

#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"

namespace kestrel::document {
namespace {

// Keeps the document's currency and switches catalogue fields on according to what the workbook
// holds. This array is indexed by XlsTable, so its order must match that enum. The name maps must
// be built before any lookup, and the importers' recorded names are applied by MarkPresentFields
// once they have been gathered. The currency symbol is read from a cost title, which needs the
// activity columns marked and the default currency added beforehand.
constexpr FieldTable kCatalogueTable[kXlsTableCount] = {FieldTable::Activity, FieldTable::Project,
                                                        FieldTable::Wbs, FieldTable::Resource,
                                                        FieldTable::Assignment};

}  // namespace

void XlsImport::AddDefaultCurrency() {
    CurrencyRecord* c = m_doc.AddCurrency();
    c->curr_id = s_unsigned_long(1);
    c->decimal_digit_cnt = s_int(2);
    c->curr_symbol = s_string(L"$");
    c->decimal_symbol = s_string(L".");
    c->digit_group_symbol = s_string(L",");
    c->pos_curr_fmt_type = s_string(L"#1.1");
    c->neg_curr_fmt_type = s_string(L"(#1.1)");
    c->curr_type = s_string(L"Dollar");
    c->curr_short_name = s_string(L"USA");
    c->group_digit_cnt = s_int(3);
    c->base_exch_rate = s_double(1.0);
    // Kept so that ImportCurrencyFromCostTitle can replace the symbol; the other values set here
    // stay as they are in that step.
    m_currency = c;
}

// Maps each field name to its position in the catalogue's list, one map per table. Positions are
// stored instead of pointers, so FindField fetches the list afresh on each call.
void XlsImport::BuildFieldNameMaps() {
    for (size_t t = 0; t < kXlsTableCount; ++t) {
        auto& index = m_fieldIndex[t];
        const auto entries = m_doc.fields->Fields(kCatalogueTable[t]);
        index.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string_view name = entries[i].XerNameView();
            if (!name.empty())
                index.try_emplace(std::string(name), uint32_t(i));  // the first of a name stays
        }
    }
}

// Returns null for a name the table does not have. The position is checked against the list's
// present length before use.
FieldDef* XlsImport::FindField(XlsTable table, std::string_view xerName) {
    const auto& index = m_fieldIndex[size_t(table)];
    auto it = index.find(std::string(xerName));
    if (it == index.end()) return nullptr;
    auto entries = m_doc.fields->Fields(kCatalogueTable[size_t(table)]);
    return it->second < entries.size() ? &entries[it->second] : nullptr;
}

void XlsImport::Present(XlsTable table, std::string_view xerName) {
    auto& names = m_present[size_t(table)];
    if (!names.contains(xerName)) names.emplace(xerName);  // a name met again builds no string
}

std::vector<uint32_t> XlsImport::ClassifyColumns(const XlsSheet& sheet, XlsTable table) {
    // A column without a catalogue field keeps the integer kind, so the result always has one
    // entry per sheet column.
    std::vector<uint32_t> kinds(sheet.ColumnCount(), kIntegerKind);
    for (uint32_t c = 0; c < sheet.ColumnCount(); ++c) {
        if (const FieldDef* f = FindField(table, sheet.FieldNameAt(c))) kinds[c] = f->ValueKind();
    }
    return kinds;
}

bool XlsImport::CollectTaskColumnNames(const XlsSheet& task) {
    // Two rows are enough here: a TASK sheet with no data rows still supplies its column names.
    if (task.RowCount() < 2) return false;
    for (uint32_t c = 0; c < task.ColumnCount(); ++c)
        m_taskColumns.emplace_back(task.FieldNameAt(c));
    return !m_taskColumns.empty();
}

void XlsImport::MarkActivityColumns() {
    for (const std::string& name : m_taskColumns) {
        if (FieldDef* f = FindField(XlsTable::Activity, name)) f->SetAvailable(true);
    }
}

// Replaces the default symbol with the text between the last '(' and the last ')' of a cost
// column's title: "Cost($)" has them at 4 and 6, which leaves "$". The default stays if there is
// no such column or no such pair.
void XlsImport::ImportCurrencyFromCostTitle(const XlsSheet& task) {
    // The cost field of the lowest id that the sheet carries.
    const FieldDef* cost = nullptr;
    for (const FieldDef& f : m_doc.fields->Fields(FieldTable::Activity)) {
        // Availability stands for "the sheet has this column", so MarkActivityColumns must have
        // run first.
        if (IsActivityCostField(f.BaseId()) && f.IsAvailable() &&
            (!cost || f.BaseId() < cost->BaseId()))
            cost = &f;
    }
    if (!cost || !m_currency) return;
    const int32_t column = task.FindColumn(cost->XerNameView());
    if (column < 0) return;
    const std::string_view title = task.TitleAt(uint32_t(column));
    const size_t open = title.rfind('(');
    const size_t close = title.rfind(')');
    // Parentheses are single bytes in UTF-8, so the cut never splits a character.
    if (open != std::string_view::npos && close != std::string_view::npos && open < close)
        m_currency->curr_symbol = TextValue(title.substr(open + 1, close - open - 1));
}

void XlsImport::MarkPresentFields() {
    for (size_t t = 0; t < kXlsTableCount; ++t) {
        for (const std::string& name : m_present[t]) {
            // Recorded names that the catalogue lacks are passed over, so importers may record any
            // column they take.
            if (FieldDef* f = FindField(XlsTable(t), name)) f->SetAvailable(true);
        }
    }
}

}  // namespace kestrel::document
