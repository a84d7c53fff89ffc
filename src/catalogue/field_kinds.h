#pragma once
// The codes a catalogue entry carries in FieldDef::ValueKind() and FieldDef::SummaryKind(), and
// the traits its row marks. The rows hold kinds as plain numbers; these are their names.
#include <cstdint>

namespace kestrel::document {

// Value kinds: what a record answers for the field. 14, 17, 20, 21 and 22 are not used.
inline constexpr uint32_t kFlagKind = 0;     // yes/no
inline constexpr uint32_t kIntegerKind = 1;  // counts, ordinal numbers
inline constexpr uint32_t kDecimalKind = 2;  // indices, factors
inline constexpr uint32_t kTextKind = 3;     // names, codes, identifiers, lists
inline constexpr uint32_t kCostKind = 4;
inline constexpr uint32_t kUnitsKind = 5;     // quantity, rate or price per unit
inline constexpr uint32_t kDateKind = 6;      // date and time
inline constexpr uint32_t kDurationKind = 7;  // duration or float
inline constexpr uint32_t kPercentKind = 8;
inline constexpr uint32_t kActivityStatusKind = 9;
inline constexpr uint32_t kProjectStatusKind = 10;  // of a project or a WBS node
inline constexpr uint32_t kPercentCompleteTypeKind = 11;
inline constexpr uint32_t kActivityTypeKind = 12;
inline constexpr uint32_t kDurationTypeKind = 13;
inline constexpr uint32_t kConstraintTypeKind = 15;
inline constexpr uint32_t kLevelingPriorityKind = 16;
inline constexpr uint32_t kRateSourceKind = 18;  // source of the price per unit
inline constexpr uint32_t kRateTypeKind = 19;
inline constexpr uint32_t kResourceTypeKind = 23;
inline constexpr uint32_t kSkillLevelKind = 24;
inline constexpr uint32_t kRelationshipTypeKind = 25;
inline constexpr uint32_t kIndicatorKind = 26;  // user field of the indicator type

// Summary kinds: how a group's summary row combines the field over the group's rows.
inline constexpr uint32_t kNoSummary = 0;
inline constexpr uint32_t kEarliestSummary = 1;         // start dates
inline constexpr uint32_t kLatestSummary = 2;           // finish dates
inline constexpr uint32_t kTotalSummary = 3;            // costs, quantities, counts
inline constexpr uint32_t kDurationSummary = 4;         // the group's duration
inline constexpr uint32_t kPercentCompleteSummary = 5;  // the group's units % complete

// Table indexes: the kind of record that carries a field. The two relationship tables share one,
// as do the assignment and usage tables.
inline constexpr uint32_t kActivityTableIndex = 0;
inline constexpr uint32_t kProjectTableIndex = 1;
inline constexpr uint32_t kWbsTableIndex = 2;
inline constexpr uint32_t kResourceTableIndex = 3;
inline constexpr uint32_t kRelationshipTableIndex = 4;
inline constexpr uint32_t kAssignmentTableIndex = 5;

// Traits: what code outside the catalogue treats apart, one mark on the field's row (the last
// member, 0 for none). A new field gets the traits of the fields it is like.
inline constexpr uint8_t kFileText = 1u << 0;  // text from the file, drawn in the file's code page
// A finish: a band's latest keeps a present date over a missing one, which would otherwise win.
inline constexpr uint8_t kFinishDate = 1u << 1;
// The baseline slot the field shows (its band totals go when that slot's baseline changes).
inline constexpr uint8_t kProjectBaseline = 1u << 2;
inline constexpr uint8_t kBaseline1 = 2u << 2;
inline constexpr uint8_t kBaseline2 = 3u << 2;
inline constexpr uint8_t kBaseline3 = 4u << 2;
inline constexpr uint8_t kBaselineMask = 7u << 2;
// A finish: a date given without its time of day takes the end of that day's work, not its start.
inline constexpr uint8_t kEndOfWork = 1u << 5;

/// The baseline slot of a field: none, the project baseline, or BL1 to BL3.
enum class BaselineSlot : uint8_t { None, Project, First, Second, Third };

}  // namespace kestrel::document
