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
#include "values/s_date.h"

namespace kestrel::view {
namespace {

wchar_t FoldAscii(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }

bool Passes(const FilterSet* set, Row& row) {
    return !set || set->Filters().empty() || set->Evaluate(row);
}

// Dates in the list read the same whatever the user's date settings: a 24-hour time with minutes.
class ListDateSettings {
public:
    ListDateSettings() : m_user(Settings().dateFormat) {
        Settings().dateFormat.timeFormat = 1;
        Settings().dateFormat.showMinutes = true;
    }
    ~ListDateSettings() { Settings().dateFormat = m_user; }

private:
    DateFormatSettings m_user;
};

std::wstring TextOf(const s_val& value) {
    // A blank date (one the table leaves empty) is listed with its date; the copy drops the flag.
    if (value.is_date() && static_cast<const s_date&>(value).is_blank())
        return s_date(static_cast<const s_date&>(value)).to_string();
    return value.to_string();
}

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
        auto root = FilterGroup::Create(kAny);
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
