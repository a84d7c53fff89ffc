#include "catalogue/field_def.h"

#include <array>

#include "catalogue/builtin_fields.h"
#include "catalogue/field_ids.h"
#include "values/label_table.h"

namespace kestrel::document {
namespace {

struct IdRange {
    uint32_t first;
    uint32_t last;
};

constexpr IdRange kEncodedTextIds[] = {
    {10, 52},   {89, 93},   {95, 97},   {99, 107},  {110, 111}, {115, 117}, {119, 120}, {122, 122},
    {125, 125}, {128, 128}, {131, 131}, {135, 135}, {137, 140}, {142, 154}, {178, 191}, {193, 193},
    {213, 214}, {236, 237}, {256, 299}, {330, 357}, {360, 360}, {367, 370}, {372, 372}, {374, 374},
    {377, 377}, {380, 380}, {403, 418}, {420, 420}, {424, 430}, {438, 438}, {485, 486}, {488, 495},
    {497, 498}, {500, 501}, {503, 513}, {515, 518}, {540, 553}, {559, 566}, {569, 573}, {575, 578},
    {580, 585}, {596, 597}, {601, 602}, {604, 604}, {624, 625}, {629, 630}, {632, 632}, {642, 658},
    {678, 679}, {683, 683}, {685, 686}, {688, 692}, {695, 696}, {698, 698}, {701, 703}, {705, 710},
    {713, 733}, {735, 735}, {748, 759}, {761, 761},
};
constexpr IdRange kProjectBaselineIds[] = {
    {23, 27},   {83, 85},   {188, 189}, {194, 216}, {256, 257}, {285, 289}, {304, 305}, {324, 324},
    {384, 386}, {410, 411}, {444, 448}, {463, 464}, {479, 479}, {522, 524}, {546, 547},
};
constexpr IdRange kPrimaryBaselineIds[] = {
    {28, 32}, {86, 88}, {190, 191}, {217, 239}, {306, 307}, {465, 466},
};
constexpr IdRange kWbsBaselineIds[] = {
    {444, 448}, {463, 470}, {479, 479}, {522, 524}, {546, 547},
};

// The sets become bit masks so that each test is one load.
constexpr uint32_t kIdLimit = detail::kBuiltInIdLimit;
using IdBits = std::array<uint64_t, (kIdLimit + 63) / 64>;

template <size_t N>
constexpr IdBits MakeBits(const IdRange (&ranges)[N]) {
    IdBits bits{};
    for (const IdRange& range : ranges) {
        for (uint32_t id = range.first; id <= range.last; ++id)
            bits[id / 64] |= uint64_t{1} << (id % 64);
    }
    return bits;
}

constexpr IdBits kEncodedTextBits = MakeBits(kEncodedTextIds);
constexpr IdBits kProjectBaselineBits = MakeBits(kProjectBaselineIds);
constexpr IdBits kPrimaryBaselineBits = MakeBits(kPrimaryBaselineIds);
constexpr IdBits kWbsBaselineBits = MakeBits(kWbsBaselineIds);

constexpr bool Contains(const IdBits& bits, uint32_t id) {
    return id < kIdLimit && (bits[id / 64] >> (id % 64) & 1) != 0;
}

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
    if (labelId != 0) title = GetLabel(static_cast<int32_t>(labelId));
    Own(std::move(title), std::move(key), std::move(xerName));
}

FieldDef FieldDef::RunTimeColumn(uint32_t baseId, uint32_t fieldId, std::wstring title,
                                 uint32_t columnGroup, uint32_t valueKind, uint32_t tableIndex,
                                 uint32_t summaryKind, std::wstring key, std::string xerName,
                                 uint8_t available) {
    FieldDef column(fieldId, 0, std::move(title), columnGroup, valueKind, tableIndex, summaryKind,
                    std::move(key), std::move(xerName), available);
    column.m_baseId = baseId;
    return column;
}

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
      m_available(row.available) {}

void FieldDef::Own(std::wstring title, std::wstring key, std::string xerName) {
    if (title.empty() && key.empty() && xerName.empty()) return;  // nothing worth a heap block
    auto texts = std::make_shared<OwnedTexts>(
        OwnedTexts{std::move(title), std::move(key), std::move(xerName)});
    m_title = texts->title;
    m_key = texts->key;
    m_xerName = texts->xerName;
    m_texts = std::move(texts);
}

bool FieldDef::IsProjectBaselineField() const noexcept {
    return Contains(kProjectBaselineBits, m_baseId);
}
bool FieldDef::IsPrimaryBaselineField() const noexcept {
    return Contains(kPrimaryBaselineBits, m_baseId);
}
bool FieldDef::IsWbsBaselineField() const noexcept { return Contains(kWbsBaselineBits, m_baseId); }

bool MatchFieldKey(const FieldDef& entry, std::wstring_view key) noexcept {
    const std::wstring_view own = entry.KeyView();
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

bool IsEncodedTextField(uint32_t fieldId) noexcept {
    if (HasFileText(fieldId) && fieldId != kActivityCodeBase) return true;
    return Contains(kEncodedTextBits, fieldId);
}

}  // namespace kestrel::document
