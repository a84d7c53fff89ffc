#include "views/auto_filter.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/layout.h"
#include "layouts/row.h"
#include "model/document.h"
#include "model/task_record.h"
#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/number_format.h"

namespace kestrel::view {
namespace {

wchar_t FoldAscii(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }

bool Passes(const FilterSet* set, Row& row) {
    return !set || set->Filters().empty() || set->Evaluate(row);
}

std::wstring TextOf(const s_val* value, const AppSettings& settings) {
    return value ? value->to_string_under(settings) : std::wstring();
}

/// What a value's text reads besides the value and the settings handed to it: the label language
/// and the number symbols of the schedule loaded last.
struct TextContext {
    int32_t language = 0;
    int32_t percentPrecision = 0;
    std::wstring currency, decimal, group, unitCurrency, unitDecimal, unitGroup;

    static TextContext Now() {
        return {LabelTable::Instance().m_language,
                PercentPrecision,
                CurrencySymbol,
                DecimalSymbol,
                DigitGroupSymbol,
                UnitCurrencySymbol,
                UnitDecimalSymbol,
                UnitGroupSymbol};
    }
    /// Compares in place: it runs for every row a filter judges.
    bool IsNow() const {
        return language == LabelTable::Instance().m_language &&
               percentPrecision == PercentPrecision && currency == CurrencySymbol &&
               decimal == DecimalSymbol && group == DigitGroupSymbol &&
               unitCurrency == UnitCurrencySymbol && unitDecimal == UnitDecimalSymbol &&
               unitGroup == UnitGroupSymbol;
    }
};

/// The condition OK makes: a row passes when the text its value showed in the list is one of the
/// checked texts, letter case folded as the list folds it. Values that differ underneath but show
/// one text (13.9 and 14 days both "14") pass or fail together. Rows are judged under the display
/// settings the list was made with, so a later change of units or date format keeps the same rows.
/// The children are one "equals" entry per checked text holding the first record's value of it:
/// what the texts are made from.
class ShownTextCondition final : public FilterGroup {
public:
    ShownTextCondition(uint32_t fieldId, const AppSettings& settings)
        : FilterGroup(kAny), m_fieldId(fieldId), m_settings(settings) {}

    bool Evaluate(Row& row) const override {
        // The labels and number symbols are read as they are now, by the rows' texts and theirs.
        if (!m_known || !m_madeFor.IsNow()) MakeTexts();
        return m_texts.count(TextOf(row.GetColumnValue(int(m_fieldId)), m_settings)) != 0;
    }

private:
    void MakeTexts() const {
        m_madeFor = TextContext::Now();
        m_texts.clear();
        m_texts.reserve(Children().size());
        for (const auto& child : Children())
            if (const FilterEntry* entry = child->AsEntry(); entry && entry->First())
                m_texts.insert(TextOf(&entry->First()->Low(), m_settings));
        m_known = true;
    }

    uint32_t m_fieldId;
    AppSettings m_settings;
    // The checked texts, made on the first row judged and again when the labels or number
    // symbols have changed since.
    mutable std::unordered_set<std::wstring, FoldedTextHash, FoldedTextEqual> m_texts;
    mutable TextContext m_madeFor;
    mutable bool m_known = false;
};

}  // namespace

bool FoldedTextLess::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

size_t FoldedTextHash::operator()(std::wstring_view text) const noexcept {
    // FNV-1a over the folded characters.
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : text) {
        hash ^= uint64_t(uint32_t(FoldAscii(c)));
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

bool FoldedTextEqual::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

AppSettings AutoFilterSettings() {
    AppSettings settings = Settings();
    settings.dateFormat.timeFormat = 1;
    settings.dateFormat.showMinutes = true;
    return settings;
}

std::wstring AutoFilterText(const s_val& value) { return TextOf(&value, AutoFilterSettings()); }

AutoFilterSession::AutoFilterSession(document::Document* document, Layout* layout,
                                     uint32_t fieldId)
    : m_document(document), m_layout(layout), m_fieldId(fieldId) {
    if (!m_document) return;
    if (m_document->fields)
        if (const document::FieldDef* def = m_document->fields->FindById(fieldId))
            m_caption = def->GetTitle();
    if (!m_layout) return;
    FilterSet* autoFilters = m_layout->GetAutoFilterSet();
    if (autoFilters) {
        for (Filter* filter : autoFilters->Filters()) {
            if (filter && filter->Name() == m_caption) {
                m_held = autoFilters->TakeOwned(filter);
                break;
            }
        }
    }
    m_settings = AutoFilterSettings();
    Collect(m_layout->GetFilterSet(), autoFilters);
}

AutoFilterSession::~AutoFilterSession() {
    // Closed without OK or the band: the column's filter stays in force.
    PutBack();
}

void AutoFilterSession::PutBack() {
    if (m_done || !m_held || !m_layout) return;
    m_done = true;
    if (!m_layout->GetAutoFilterSet()) m_layout->SetAutoFilterSet(FilterSet::Create(kAll));
    m_layout->GetAutoFilterSet()->AddOwned(std::move(m_held));
    SetColumnFlag(true);
}

bool AutoFilterSession::IsUnchanged(const std::vector<bool>& checks) const {
    for (size_t i = 0; i < m_values.size(); ++i)
        if ((i < checks.size() && checks[i]) != m_values[i].checked) return false;
    return true;
}

void AutoFilterSession::Collect(FilterSet* selected, FilterSet* others) {
    struct Found {
        const s_val* value;  // the first record's: its spelling stays
        bool kept;
    };
    std::unordered_map<std::wstring, Found, FoldedTextHash, FoldedTextEqual> found;
    for (const auto& task : m_document->activities) {
        if (!task) continue;
        ActivityRow probe(*task);
        // Every other filter in force, the column's own aside, decides which values are offered.
        if (!Passes(selected, probe) || !Passes(others, probe)) continue;
        const s_val* value = probe.GetColumnValue(int(m_fieldId));
        if (!value) continue;
        // A text shows checked when the column's filter keeps a row that shows it. The filter
        // judges by the texts of the settings it was made under, which may since have changed.
        const bool kept = !m_held || m_held->Evaluate(probe);
        auto [entry, added] = found.try_emplace(TextOf(value, m_settings), Found{value, kept});
        if (!added) entry->second.kept = entry->second.kept || kept;
    }
    m_values.reserve(found.size());
    for (auto& [text, entry] : found) m_values.push_back({text, entry.value, entry.kept});
    std::sort(m_values.begin(), m_values.end(),
              [](const Value& a, const Value& b) { return FoldedTextLess()(a.text, b.text); });
}

bool AutoFilterSession::Apply(const std::vector<bool>& checks) {
    // The checks as they opened: the column's filter stays as it is, whatever the settings its
    // texts were made under.
    if (m_held && IsUnchanged(checks)) {
        PutBack();
        return true;
    }
    m_done = true;
    m_held.reset();
    size_t checkedCount = 0;
    for (size_t i = 0; i < m_values.size(); ++i)
        if (i < checks.size() && checks[i]) ++checkedCount;
    const bool filtering = checkedCount > 0 && checkedCount < m_values.size() && m_layout;
    if (filtering) {
        auto filter = Filter::Create(m_caption);
        filter->SetId(kAutoFilterId);
        filter->SetUsable(true);
        auto root = std::make_unique<ShownTextCondition>(m_fieldId, m_settings);
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (i >= checks.size() || !checks[i] || !m_values[i].value) continue;
            auto entry = document::IsBuiltInField(m_fieldId)
                             ? FilterEntry::Create(m_fieldId, kOpEquals)
                             : FilterEntry::CreateForUserField(m_fieldId, kOpEquals);
            // The empty line stands for every row that shows nothing, whatever its value's kind.
            auto value = FilterValue::Create(m_values[i].text.empty() ? s_val::null_value()
                                                                      : *m_values[i].value);
            value->SetText(m_values[i].text);
            entry->AddValue(std::move(value));
            root->AddChild(std::move(entry));
        }
        filter->SetRoot(std::move(root));
        if (!m_layout->GetAutoFilterSet()) m_layout->SetAutoFilterSet(FilterSet::Create(kAll));
        m_layout->GetAutoFilterSet()->AddOwned(std::move(filter));
    }
    SetColumnFlag(filtering);
    return filtering;
}

void AutoFilterSession::Clear() {
    m_done = true;
    m_held.reset();
    SetColumnFlag(false);
}

void AutoFilterSession::SetColumnFlag(bool on) {
    if (!m_layout) return;
    if (Column* column = m_layout->FindColumn(m_fieldId)) column->SetAutoFilter(on);
}

}  // namespace kestrel::view
