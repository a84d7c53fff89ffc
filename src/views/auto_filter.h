#pragma once
// What the auto-filter popup of an activity-table column decides, apart from its window: the
// column's distinct value texts over the activities the other filters let through (letter case
// folded), which of them show checked, and the filter OK makes of the checked ones.
//
//   AutoFilterSession session(document, layout, fieldId);   // the column's filter is held
//   for (const auto& v : session.Values()) tree.Add(v.text, v.checked);
//   session.Apply(checks);                                  // or Clear(), or nothing (Cancel)
//   table.Rebuild();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/filter.h"
#include "values/app_settings.h"

namespace kestrel::document {
class Document;
}

namespace kestrel::view {

class Layout;

/// Orders texts as the value list shows them: ASCII letters folded, a prefix before the longer
/// text. Texts that differ only in the case of ASCII letters are one entry.
struct FoldedTextLess {
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
    using is_transparent = void;
};

/// Hashes and compares texts as the list tells them apart: ASCII letters folded.
struct FoldedTextHash {
    size_t operator()(std::wstring_view text) const noexcept;
};
struct FoldedTextEqual {
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
};

/// The filter id every auto-filter carries.
inline constexpr int32_t kAutoFilterId = -9999;

/// One column's auto-filter while its popup is open. The column's filter (the first filter of the
/// layout's auto-filter set named with the field's caption) is held out of the set; the session
/// ends by Apply (a new filter replaces it), Clear (dropped) or its destruction (put back). The
/// document and the layout must outlive the session.
class AutoFilterSession {
public:
    struct Value {
        std::wstring text;
        const s_val* value = nullptr;  // borrowed from the first record that shows the text
        bool checked = true;
    };

    /// `layout` is null when the table is not an activity table: nothing is listed then.
    AutoFilterSession(document::Document* document, Layout* layout, uint32_t fieldId);
    ~AutoFilterSession();
    AutoFilterSession(const AutoFilterSession&) = delete;
    AutoFilterSession& operator=(const AutoFilterSession&) = delete;

    uint32_t FieldId() const noexcept { return m_fieldId; }
    /// The field's catalogue caption, which names the filter.
    const std::wstring& Caption() const noexcept { return m_caption; }
    /// In the list's order, each with its check at opening: on when the column's filter keeps a
    /// row that shows the text (every one when the column has no filter).
    const std::vector<Value>& Values() const noexcept { return m_values; }
    /// The column had a filter when the popup opened.
    bool IsFiltered() const noexcept { return m_held != nullptr; }

    /// OK with one check per value: when some but not all are checked, a filter that keeps the
    /// rows whose value shows one of the checked texts joins the layout's auto-filter set; the
    /// held filter goes. Checks as they opened put the held filter back as it was. True when the
    /// column filters afterwards.
    bool Apply(const std::vector<bool>& checks);
    /// The band at the top: the column's filter goes.
    void Clear();

private:
    void Collect(FilterSet* selected, FilterSet* others);
    bool IsUnchanged(const std::vector<bool>& checks) const;
    /// The held filter back in the layout's auto-filter set, in force as before.
    void PutBack();
    void SetColumnFlag(bool on);

    document::Document* m_document;
    Layout* m_layout;
    uint32_t m_fieldId;
    std::wstring m_caption;
    std::unique_ptr<Filter> m_held;
    bool m_done = false;
    // What the list's texts were made under, and so what the filter OK makes judges rows by.
    AppSettings m_settings;
    std::vector<Value> m_values;
};

/// The display settings the list writes its texts under: those in force, with dates given a
/// 24-hour time and minutes.
AppSettings AutoFilterSettings();
/// A value's text in the list, under AutoFilterSettings().
std::wstring AutoFilterText(const s_val& value);

}  // namespace kestrel::view
