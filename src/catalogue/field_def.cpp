/*
 * Constructs catalogue entries and supplies the comparisons used to look them up. An entry reads
 * its texts through views: strings handed in move to one shared heap block, while built-in rows
 * are viewed where they already lie. Traits and roll-up slot are derived from the field id, and
 * run-time columns then adjust the result. The match functions differ in case folding and in
 * whether availability counts.
 */
#include "catalogue/field_def.h"

#include "catalogue/builtin_fields.h"
#include "catalogue/field_ids.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

using detail::BuiltInTraits;

/// Traits of a field by its id alone: a built-in field's own, and file text for the columns a file
/// adds (every id above the user-field base but the activity-code base itself).
BuiltInTraits TraitsOfId(uint32_t fieldId) noexcept {
    if (fieldId < kBuiltInIdLimit) return detail::TraitsOfBuiltIn(fieldId);
    BuiltInTraits traits;
    if (HasFileText(fieldId) && fieldId != kActivityCodeBase) traits.traits = kFileText;
    return traits;
}

// Independent of the locale: L'R' becomes L'r', while accented letters pass through unchanged.
constexpr wchar_t FoldAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

}  // namespace

struct FieldDef::OwnedTexts {
    std::wstring title;
    std::wstring key;
    std::string xerName;
};

FieldDef::FieldDef(uint32_t fieldId, uint32_t labelId, std::wstring title, uint32_t columnGroup,
                   uint32_t valueKind, uint32_t tableIndex, uint32_t summaryKind, std::wstring key,
                   std::string xerName, uint8_t available)
    : m_labelId(labelId),
      m_baseId(fieldId),
      m_fieldId(fieldId),
      m_valueKind(valueKind),
      m_tableIndex(tableIndex),
      m_summaryKind(summaryKind),
      m_columnGroup(columnGroup),
      m_available(available) {
    // Must precede Own, which moves the title away and sets the views.
    if (labelId != 0) title = GetLabel(static_cast<int32_t>(labelId));
    Own(std::move(title), std::move(key), std::move(xerName));
    const BuiltInTraits traits = TraitsOfId(fieldId);
    m_traits = traits.traits;
    m_rollupSlot = traits.rollupSlot;
}

FieldDef FieldDef::RunTimeColumn(uint32_t baseId, uint32_t fieldId, std::wstring title,
                                 uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                 uint32_t summaryKind, std::wstring key, std::string xerName,
                                 uint8_t available) {
    FieldDef column(fieldId, 0, std::move(title), columnGroup, valueKind, tableIndex, summaryKind,
                    std::move(key), std::move(xerName), available);
    // The constructor set the base id to the field id; a run-time column keeps its family here
    // instead.
    column.m_baseId = baseId;
    // A column the file adds is none of the built-in fields, whatever its id.
    if (fieldId < kBuiltInIdLimit) {
        column.m_traits = 0;
        column.m_rollupSlot = -1;
    }
    return column;
}

// The title is viewed, not copied, and m_texts stays null, so the row's texts and the title must
// outlive every copy of the entry.
FieldDef::FieldDef(const detail::BuiltInField& row, uint32_t tableIndex, std::wstring_view title)
    : m_title(title),
      m_key(row.key),
      m_xerName(row.xerName),
      m_labelId(row.labelId),
      m_baseId(row.id),
      m_fieldId(row.id),
      m_valueKind(row.valueKind),
      m_tableIndex(tableIndex),
      m_summaryKind(row.summaryKind),
      m_columnGroup(row.columnGroup),
      m_available(row.available),
      m_traits(row.traits),
      m_rollupSlot(detail::TraitsOfBuiltIn(row.id).rollupSlot) {}

void FieldDef::Own(std::wstring title, std::wstring key, std::string xerName) {
    // The views stay empty and m_texts null.
    if (title.empty() && key.empty() && xerName.empty()) return;  // nothing worth a heap block
    auto texts = std::make_shared<OwnedTexts>(
        OwnedTexts{std::move(title), std::move(key), std::move(xerName)});
    // Views are taken only after the strings reach the heap block; a short string may hold its
    // characters inside the object, so earlier views would dangle.
    m_title = texts->title;
    m_key = texts->key;
    m_xerName = texts->xerName;
    m_texts = std::move(texts);
}

bool MatchFieldKey(const FieldDef& entry, std::wstring_view key) noexcept {
    const std::wstring_view own = entry.KeyView();
    // Also keeps key[i] in range below; two empty keys match.
    if (own.size() != key.size()) return false;
    for (size_t i = 0; i < own.size(); ++i) {
        if (FoldAscii(own[i]) != FoldAscii(key[i])) return false;
    }
    return true;
}

bool MatchFieldKeyAlt(const FieldDef& entry, std::wstring_view key) noexcept {
    return entry.IsAvailable() && MatchFieldKey(entry, key);
}

bool MatchFieldTitle(const FieldDef& entry, std::wstring_view title) noexcept {
    return entry.IsAvailable() && entry.TitleView() == title;
}

bool MatchFieldXerName(const FieldDef& entry, std::string_view xerName) noexcept {
    return entry.XerNameView() == xerName;
}

// Judges by id alone, so a run-time column numbered below kBuiltInIdLimit gets the built-in
// field's answer here, though its own traits were cleared.
bool IsEncodedTextField(uint32_t fieldId) noexcept {
    return (TraitsOfId(fieldId).traits & kFileText) != 0;
}

}  // namespace kestrel::document
