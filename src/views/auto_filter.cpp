#include "views/auto_filter.h"

#include <algorithm>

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
#include "values/s_date.h"

namespace kestrel::view {
namespace {

wchar_t FoldAscii(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }

bool Passes(const FilterSet* set, Row& row) {
    return !set || set->Filters().empty() || set->Evaluate(row);
}

// Dates in the list read the same whatever the user's date settings: a 24-hour time with minutes.
// Only the two settings it changes are kept: a filter puts it in place for every date it judges.
class ListDateSettings {
public:
    ListDateSettings() : m_timeFormat(Format().timeFormat), m_showMinutes(Format().showMinutes) {
        Format().timeFormat = 1;
        Format().showMinutes = true;
    }
    ~ListDateSettings() {
        Format().timeFormat = m_timeFormat;
        Format().showMinutes = m_showMinutes;
    }
    ListDateSettings(const ListDateSettings&) = delete;
    ListDateSettings& operator=(const ListDateSettings&) = delete;

private:
    static DateFormatSettings& Format() { return Settings().dateFormat; }
    int32_t m_timeFormat;
    bool m_showMinutes;
};

std::wstring TextOf(const s_val& value) {
    // A blank date (one the table leaves empty) is listed with its date; the copy drops the flag.
    if (value.is_date() && static_cast<const s_date&>(value).is_blank())
        return s_date(static_cast<const s_date&>(value)).to_string();
    return value.to_string();
}

/// What a value's text reads besides the value: the display settings, the label language and the
/// number symbols of the schedule loaded last.
struct TextContext {
    AppSettings settings;
    int32_t language = 0;
    int32_t percentPrecision = 0;
    std::wstring currency, decimal, group, unitCurrency, unitDecimal, unitGroup;

    static TextContext Now() {
        return {Settings(),         LabelTable::Instance().m_language,
                PercentPrecision,   CurrencySymbol,
                DecimalSymbol,      DigitGroupSymbol,
                UnitCurrencySymbol, UnitDecimalSymbol,
                UnitGroupSymbol};
    }
    /// Compares in place: it runs for every row a filter judges.
    bool IsNow() const {
        return settings == Settings() && language == LabelTable::Instance().m_language &&
               percentPrecision == PercentPrecision && currency == CurrencySymbol &&
               decimal == DecimalSymbol && group == DigitGroupSymbol &&
               unitCurrency == UnitCurrencySymbol && unitDecimal == UnitDecimalSymbol &&
               unitGroup == UnitGroupSymbol;
    }
};

/// The condition OK makes: a row passes when the text its value shows in the list is one of the
/// checked texts, letter case folded as the list folds it. Values that differ underneath but show
/// one text (13.9 and 14 days both "14") pass or fail together. The children are one "equals"
/// entry per checked text holding the first record's value of it: what the popup reads back when
/// it opens again, and what the texts are made from.
class ShownTextCondition final : public FilterGroup {
public:
    explicit ShownTextCondition(uint32_t fieldId) : FilterGroup(kAny), m_fieldId(fieldId) {}

    bool Evaluate(Row& row) const override {
        // The checked texts follow what texts read: a row's value and theirs are shown alike.
        if (!m_known || !m_madeFor.IsNow()) MakeTexts();
        const s_val* value = row.GetColumnValue(int(m_fieldId));
        if (!value)
            return std::binary_search(m_texts.begin(), m_texts.end(), std::wstring_view(),
                                      FoldedTextLess());
        // One text per row; only dates need the list's settings put in place for it.
        std::wstring text;
        if (value->is_date()) {
            ListDateSettings dates;
            text = TextOf(*value);
        } else {
            text = value->to_string();
        }
        return std::binary_search(m_texts.begin(), m_texts.end(), text, FoldedTextLess());
    }

private:
    void MakeTexts() const {
        m_madeFor = TextContext::Now();
        m_texts.clear();
        ListDateSettings dates;
        for (const auto& child : Children())
            if (const FilterEntry* entry = child->AsEntry(); entry && entry->First())
                m_texts.push_back(TextOf(entry->First()->Low()));
        std::sort(m_texts.begin(), m_texts.end(), FoldedTextLess());
        m_known = true;
    }

    uint32_t m_fieldId;
    // The checked texts in list order, made on the first row judged and again when what texts
    // read has changed since.
    mutable std::vector<std::wstring> m_texts;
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

std::wstring AutoFilterText(const s_val& value) {
    ListDateSettings dates;
    return TextOf(value);
}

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
    Collect(m_layout->GetFilterSet(), autoFilters);
}

AutoFilterSession::~AutoFilterSession() {
    // Closed without OK or the band: the column's filter stays in force.
    if (m_done || !m_held || !m_layout) return;
    if (!m_layout->GetAutoFilterSet()) m_layout->SetAutoFilterSet(FilterSet::Create(kAll));
    m_layout->GetAutoFilterSet()->AddOwned(std::move(m_held));
    SetColumnFlag(true);
}

void AutoFilterSession::Collect(FilterSet* selected, FilterSet* others) {
    ListDateSettings dates;
    std::map<std::wstring, const s_val*, FoldedTextLess> found;
    for (const auto& task : m_document->activities) {
        if (!task) continue;
        ActivityRow probe(*task);
        // Every other filter in force, the column's own aside, decides which values are offered.
        if (!Passes(selected, probe) || !Passes(others, probe)) continue;
        const s_val* value = probe.GetColumnValue(int(m_fieldId));
        if (!value) continue;
        found.try_emplace(TextOf(*value), value);  // the first record's spelling stays
    }
    std::vector<std::wstring> accepted;
    if (m_held && m_held->Root()) {
        for (const auto& child : m_held->Root()->Children()) {
            const FilterEntry* entry = child->AsEntry();
            if (entry && entry->Values().size() == 1) accepted.push_back(TextOf(entry->First()->Low()));
        }
    }
    m_values.reserve(found.size());
    for (auto& [text, value] : found) {
        const bool checked =
            accepted.empty() || std::find(accepted.begin(), accepted.end(), text) != accepted.end();
        m_values.push_back({text, value, checked});
    }
}

bool AutoFilterSession::Apply(const std::vector<bool>& checks) {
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
        auto root = std::make_unique<ShownTextCondition>(m_fieldId);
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
