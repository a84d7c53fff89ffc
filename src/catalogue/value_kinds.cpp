/*
 * Answers, for a numeric value kind, how its values are shaped, searched, edited and built.
 * Constant code lists and two small builders feed kRows, the single hand-written table. The first
 * TraitsOfKind call copies those rows into an array indexed by kind, and later calls just index
 * it. Callers get references to shared read-only rows and reach the builders through the function
 * pointers in them.
 */
#include "catalogue/value_kinds.h"

#include <array>

#include "catalogue/field_kinds.h"
#include "values/s_codes.h"

namespace kestrel::document {
namespace {

// Instantiated per code class, so that classes with different constructors share one plain
// function pointer type. The code is passed on without being checked against the kind's list.
template <class Code>
ValuePtr FromCode(int32_t code) {
    return ValuePtr(new Code(code));
}
template <class Code>
ValuePtr FromWord(std::wstring_view word) {
    return ValuePtr(new Code(word));
}

// These lists need static storage, because the rows keep spans over them rather than copies. Their
// order is the order a list offers.
constexpr int32_t kActivityStatuses[] = {
    s_activity_status::kCompleted, s_activity_status::kInProgress, s_activity_status::kNotStarted};
constexpr int32_t kProjectStatuses[] = {s_project_status::kActive, s_project_status::kInactive,
                                        s_project_status::kPlanned, s_project_status::kWhatIf};
constexpr int32_t kPercentCompleteTypes[] = {1, 2, 3};
constexpr int32_t kActivityTypes[] = {
    s_activity_type::kTaskDependent,   s_activity_type::kResourceDependent,
    s_activity_type::kLevelOfEffort,   s_activity_type::kStartMilestone,
    s_activity_type::kFinishMilestone, s_activity_type::kWbsSummary};
constexpr int32_t kDurationTypes[] = {0, 1, 2, 3};
// Every constraint but none.
constexpr int32_t kConstraintTypes[] = {
    s_constraint_type::kAsLateAsPossible, s_constraint_type::kStartOn,
    s_constraint_type::kStartOnOrBefore,  s_constraint_type::kStartOnOrAfter,
    s_constraint_type::kMandatoryStart,   s_constraint_type::kFinishOn,
    s_constraint_type::kFinishOnOrBefore, s_constraint_type::kFinishOnOrAfter,
    s_constraint_type::kMandatoryFinish};
constexpr int32_t kLevelingPriorities[] = {0, 1, 2, 3, 4};
constexpr int32_t kRateTypes[] = {0, 1, 2, 3, 4};
// Material first, as the resource lists show them.
constexpr int32_t kResourceTypes[] = {s_resource_type::kMaterial, s_resource_type::kLabor,
                                      s_resource_type::kNonlabor};
constexpr int32_t kRelationshipTypes[] = {0, 1, 2, 3};

constexpr ValueKindTraits Plain(uint32_t kind, ValueShape shape, bool findable, bool editable) {
    return {kind, shape, findable, editable, {}, nullptr, nullptr};
}
// Leaving out the last argument makes a kind read-only; activity status alone passes true for it.
// With fromLayouts false, fromWord is null, so callers must test it before calling.
template <class Code>
constexpr ValueKindTraits CodeKind(uint32_t kind, std::span<const int32_t> codes, bool findable,
                                   bool fromLayouts, bool editable = false) {
    return {kind,
            ValueShape::Code,
            findable,
            editable,
            codes,
            &FromCode<Code>,
            fromLayouts ? &FromWord<Code> : nullptr};
}

using S = ValueShape;
// Row order is free, since lookup goes by the kind number. An empty code list, as for rate source,
// still comes with a working fromCode. The indicator row is spelled out because CodeKind would
// give it shape Code.
constexpr ValueKindTraits kRows[] = {
    Plain(kFlagKind, S::Flag, true, false),
    Plain(kIntegerKind, S::Integer, false, true),
    Plain(kDecimalKind, S::Decimal, false, true),
    Plain(kTextKind, S::Text, true, true),
    Plain(kCostKind, S::Cost, false, false),
    Plain(kUnitsKind, S::Units, false, false),
    Plain(kDateKind, S::Date, false, true),
    Plain(kDurationKind, S::Duration, false, false),
    Plain(kPercentKind, S::Percent, false, true),
    CodeKind<s_activity_status>(kActivityStatusKind, kActivityStatuses, true, true, true),
    CodeKind<s_project_status>(kProjectStatusKind, kProjectStatuses, true, true),
    CodeKind<s_percent_comlete_type>(kPercentCompleteTypeKind, kPercentCompleteTypes, true, true),
    CodeKind<s_activity_type>(kActivityTypeKind, kActivityTypes, true, true),
    CodeKind<s_duration_type>(kDurationTypeKind, kDurationTypes, true, true),
    CodeKind<s_constraint_type>(kConstraintTypeKind, kConstraintTypes, true, true),
    CodeKind<s_leveling_priority>(kLevelingPriorityKind, kLevelingPriorities, true, true),
    CodeKind<s_rate_source>(kRateSourceKind, {}, false, false),
    CodeKind<s_rate_type>(kRateTypeKind, kRateTypes, true, false),
    CodeKind<s_resource_type>(kResourceTypeKind, kResourceTypes, true, false),
    CodeKind<s_proficiency_level>(kSkillLevelKind, {}, false, false),
    CodeKind<s_relationship_type>(kRelationshipTypeKind, kRelationshipTypes, true, false),
    {kIndicatorKind,
     S::Indicator,
     false,
     false,
     {},
     &FromCode<s_custom_indicator>,
     &FromWord<s_custom_indicator>},
};

// Sizes the lookup array, so kIndicatorKind must stay the highest kind in kRows; a larger one
// would be written past the end.
constexpr uint32_t kKindLimit = kIndicatorKind + 1;

}  // namespace

const ValueKindTraits& TraitsOfKind(uint32_t kind) noexcept {
    static const std::array<ValueKindTraits, kKindLimit> byKind = [] {
        // Value-initialised, so a number below the limit that has no row keeps shape None.
        std::array<ValueKindTraits, kKindLimit> rows{};
        for (const ValueKindTraits& row : kRows) rows[row.kind] = row;
        return rows;
    }();
    static const ValueKindTraits kNone{};
    // A kind equal to kKindLimit or above gets kNone instead of an out-of-range read.
    return kind < kKindLimit ? byKind[kind] : kNone;
}

}  // namespace kestrel::document
