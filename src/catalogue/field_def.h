#pragma once
// One entry of the field catalogue: how a displayable field is captioned, keyed, typed and
// summarised.
//
//   FieldDef udf = FieldDef::RunTimeColumn(2, 100000 + typeId, L"Risk", 7, 3, 0, 0, L"risk",
//                                          "risk", 1);
//   if (MatchFieldKey(udf, L"RISK")) ...
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/field_kinds.h"

namespace kestrel::document {

class FieldCatalog;
namespace detail {
struct BuiltInField;
}

/// A plain, copyable value. Texts are immutable and shared between copies, so copying an entry
/// never allocates and a copy stays valid after its catalogue is gone.
class FieldDef {
public:
    /// A built-in entry: the field id is also its base id. A non-zero label id replaces the title
    /// by that label's text in the current language, even when that text is empty.
    FieldDef(uint32_t fieldId, uint32_t labelId, std::wstring title, uint32_t columnGroup,
             uint32_t valueKind, uint32_t tableIndex, uint32_t summaryKind, std::wstring key,
             std::string xerName, uint8_t available);

    /// A column added while a file loads (user-defined field or code): label id 0, title kept as
    /// given.
    static FieldDef RunTimeColumn(uint32_t baseId, uint32_t fieldId, std::wstring title,
                                  uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                  uint32_t summaryKind, std::wstring key, std::string xerName,
                                  uint8_t available);

    /// Copies of the caption, the key (layout and column files) and the exchange column
    /// (workbooks).
    std::wstring GetTitle() const { return std::wstring(m_title); }
    std::wstring GetKey() const { return std::wstring(m_key); }
    std::string GetXerName() const { return std::string(m_xerName); }

    /// The same texts without a copy; valid as long as this entry or any copy of it.
    std::wstring_view TitleView() const noexcept { return m_title; }
    std::wstring_view KeyView() const noexcept { return m_key; }
    std::string_view XerNameView() const noexcept { return m_xerName; }

    uint32_t LabelId() const noexcept { return m_labelId; }
    /// Equal to the field id for built-in entries; the family (2 to 5) for run-time columns.
    uint32_t BaseId() const noexcept { return m_baseId; }
    uint32_t FieldId() const noexcept { return m_fieldId; }
    uint32_t ValueKind() const noexcept { return m_valueKind; }
    uint32_t TableIndex() const noexcept { return m_tableIndex; }
    uint32_t SummaryKind() const noexcept { return m_summaryKind; }
    uint32_t ColumnGroup() const noexcept { return m_columnGroup; }

    /// 1 when the open file provides the field.
    uint8_t Available() const noexcept { return m_available; }
    bool IsAvailable() const noexcept { return m_available != 0; }
    void SetAvailable(bool available) noexcept { m_available = available ? 1 : 0; }

    /// Text from the file, drawn in the document's code page.
    bool IsFileText() const noexcept { return (m_traits & kFileText) != 0; }
    /// A finish date: a band's latest keeps a present date over a missing one.
    bool IsFinishDate() const noexcept { return (m_traits & kFinishDate) != 0; }
    /// A finish of any kind, actual ones included: a date given without its time of day takes
    /// the end of that day's work.
    bool TakesEndOfWork() const noexcept { return (m_traits & kEndOfWork) != 0; }
    /// The baseline slot whose values the field shows; none for run-time columns.
    BaselineSlot Baseline() const noexcept {
        return static_cast<BaselineSlot>((m_traits & kBaselineMask) / kProjectBaseline);
    }
    /// The field's place among the WBS roll-ups of its kind (dates, or integer and unit sums),
    /// numbered by the catalogue in table order; -1 for a field that does not roll up.
    int RollupSlot() const noexcept { return m_rollupSlot; }

    /// A field of the project baseline.
    bool IsProjectBaselineField() const noexcept { return Baseline() == BaselineSlot::Project; }
    /// A field of the first baseline (captions beginning "BL1").
    bool IsPrimaryBaselineField() const noexcept { return Baseline() == BaselineSlot::First; }
    /// A baseline field of the WBS table.
    bool IsWbsBaselineField() const noexcept {
        return m_tableIndex == kWbsTableIndex && Baseline() != BaselineSlot::None;
    }

private:
    friend class FieldCatalog;
    struct OwnedTexts;
    // Built-in row whose texts live as long as the process: nothing is copied.
    FieldDef(const detail::BuiltInField& row, uint32_t tableIndex, std::wstring_view title);
    void Own(std::wstring title, std::wstring key, std::string xerName);

    std::wstring_view m_title;
    std::wstring_view m_key;
    std::string_view m_xerName;
    std::shared_ptr<const OwnedTexts> m_texts;  // null when the views point at static data
    uint32_t m_labelId = 0;
    uint32_t m_baseId = 0;
    uint32_t m_fieldId = 0;
    uint32_t m_valueKind = 0;
    uint32_t m_tableIndex = 0;
    uint32_t m_summaryKind = 0;
    uint32_t m_columnGroup = 0;
    uint8_t m_available = 0;
    uint8_t m_traits = 0;
    int8_t m_rollupSlot = -1;
};

/// Keys equal after folding A-Z to a-z (no other character folds); availability not tested.
bool MatchFieldKey(const FieldDef& entry, std::wstring_view key) noexcept;
/// As MatchFieldKey, and the entry is available.
bool MatchFieldKeyAlt(const FieldDef& entry, std::wstring_view key) noexcept;
/// Title equal character for character, case included, and the entry is available.
bool MatchFieldTitle(const FieldDef& entry, std::wstring_view title) noexcept;
/// Exchange column equal byte for byte, case included; availability not tested.
bool MatchFieldXerName(const FieldDef& entry, std::string_view xerName) noexcept;

/// True when the field's text is drawn through the document's code page: user-defined fields
/// (100001 to 499999), code columns (above 500000) and the built-in fields marked as file text.
bool IsEncodedTextField(uint32_t fieldId) noexcept;

/// First entry of [first, last) with this field id, or last.
template <typename It>
It FindFieldDefById(It first, It last, uint32_t fieldId) {
    for (; first != last; ++first) {
        if (first->FieldId() == fieldId) break;
    }
    return first;
}

/// First entry of [first, last) with this base field id, or last.
template <typename It>
It FindFieldDefByBaseId(It first, It last, uint32_t baseId) {
    for (; first != last; ++first) {
        if (first->BaseId() == baseId) break;
    }
    return first;
}

}  // namespace kestrel::document
