#pragma once
// Ranges of field ids. Built-in fields sit below 100000; the columns a file adds at load time take
// the id of their family's base plus the type id the file gives them:
//
//   user-defined field n   100000 + n   (family 2)
//   activity code n        500000 + n   (family 3)
//   project code n         600000 + n   (family 4)
//   resource code n        700000 + n   (family 5)
//
// A base itself names no column. A record reads the ids above its own family's base as codes of
// that family. The tests take any integer, so a negative id is no column.
//
// Code elsewhere asks these functions what an id is, and names the fields it treats apart, rather
// than comparing ids with the bases or counting along runs of ids: where a run is relied on, the
// function here is its one reading and the catalogue's tests hold it to the rows.
#include <cstdint>
#include <limits>

namespace kestrel::document {

/// Every built-in field id is below this. A new built-in field takes this id, and the limit goes
/// up by one.
inline constexpr uint32_t kBuiltInIdLimit = 774;

inline constexpr uint32_t kUserFieldBase = 100000;
inline constexpr uint32_t kActivityCodeBase = 500000;
inline constexpr uint32_t kProjectCodeBase = 600000;
inline constexpr uint32_t kResourceCodeBase = 700000;

/// Base ids (families) of the columns added at load time.
inline constexpr uint32_t kUserFieldFamily = 2;
inline constexpr uint32_t kActivityCodeFamily = 3;
inline constexpr uint32_t kProjectCodeFamily = 4;
inline constexpr uint32_t kResourceCodeFamily = 5;

/// Built-in field ids start here: the family ids (2 to 5) stay below every one of them.
inline constexpr uint32_t kFirstBuiltInId = 6;
static_assert(kFirstBuiltInId > kResourceCodeFamily);

/// A built-in field: 6 up to the id limit (one or two ids there have no row).
constexpr bool IsBuiltInField(int64_t id) noexcept {
    return id >= kFirstBuiltInId && id < kBuiltInIdLimit;
}

// What a column's base id (FieldDef::BaseId) says it is. A built-in field's base id is its own
// id, never a family's.
constexpr bool IsUserFieldFamily(int64_t baseId) noexcept { return baseId == kUserFieldFamily; }
constexpr bool IsActivityCodeFamily(int64_t baseId) noexcept {
    return baseId == kActivityCodeFamily;
}
constexpr bool IsProjectCodeFamily(int64_t baseId) noexcept { return baseId == kProjectCodeFamily; }
constexpr bool IsResourceCodeFamily(int64_t baseId) noexcept {
    return baseId == kResourceCodeFamily;
}

/// A user-defined field column: 100001 to 499999.
constexpr bool IsUserField(int64_t id) noexcept {
    return id > kUserFieldBase && id < kActivityCodeBase;
}
/// An activity code column: 500001 to 599999.
constexpr bool IsActivityCodeColumn(int64_t id) noexcept {
    return id > kActivityCodeBase && id < kProjectCodeBase;
}
/// A project code column: 600001 to 699999.
constexpr bool IsProjectCodeColumn(int64_t id) noexcept {
    return id > kProjectCodeBase && id < kResourceCodeBase;
}
/// Any id above the user-field base (a user field or a code column): its caption and its values
/// are text from the file, shown through the document's code page, and its value is read as a
/// column value rather than a field value.
constexpr bool HasFileText(int64_t id) noexcept { return id > kUserFieldBase; }

namespace detail {
constexpr uint32_t TypeAbove(int64_t id, uint32_t base) noexcept {
    return id > base && id - base <= std::numeric_limits<uint32_t>::max() ? uint32_t(id - base) : 0;
}
}  // namespace detail

// The type id a record of the family reads under a column id: any id above the family's base,
// less the base; 0 (no type) for an id at or below it.
constexpr uint32_t UserFieldTypeOf(int64_t id) noexcept {
    return detail::TypeAbove(id, kUserFieldBase);
}
constexpr uint32_t ActivityCodeTypeOf(int64_t id) noexcept {
    return detail::TypeAbove(id, kActivityCodeBase);
}
constexpr uint32_t ProjectCodeTypeOf(int64_t id) noexcept {
    return detail::TypeAbove(id, kProjectCodeBase);
}
constexpr uint32_t ResourceCodeTypeOf(int64_t id) noexcept {
    return detail::TypeAbove(id, kResourceCodeBase);
}

// The column id of a type of the family. The sum wraps past 32 bits: a file's type ids are not
// judged here.
constexpr uint32_t UserFieldColumnId(uint32_t typeId) noexcept { return kUserFieldBase + typeId; }
constexpr uint32_t ActivityCodeColumnId(uint32_t typeId) noexcept {
    return kActivityCodeBase + typeId;
}
constexpr uint32_t ProjectCodeColumnId(uint32_t typeId) noexcept {
    return kProjectCodeBase + typeId;
}
constexpr uint32_t ResourceCodeColumnId(uint32_t typeId) noexcept {
    return kResourceCodeBase + typeId;
}
/// A user-field type whose column id fits in 32 bits.
constexpr bool UserFieldColumnFits(uint64_t typeId) noexcept {
    return typeId <= std::numeric_limits<uint32_t>::max() - kUserFieldBase;
}
/// User-field types a workbook names stay below this, so that their columns stay below the
/// activity codes.
inline constexpr uint32_t kUserFieldTypeLimit = kActivityCodeBase - kUserFieldBase;

// Built-in fields the code names, by table; each name is its caption in the pickers. Only the
// fields some code treats apart are here: the rest are reached through the catalogue.

// Activities. The cost fields run from Actual Expense Cost to Variance - BL1 Total Cost.
inline constexpr uint32_t kActivityActualExpenseCostField = 10;
inline constexpr uint32_t kActivityVarianceBl1TotalCostField = 52;
inline constexpr uint32_t kActivityActualFinishField = 53;
inline constexpr uint32_t kActivityActualStartField = 54;
inline constexpr uint32_t kActivityEarlyFinishField = 57;
inline constexpr uint32_t kActivityEarlyStartField = 58;
inline constexpr uint32_t kActivityExpectedFinishField = 59;
inline constexpr uint32_t kActivityFinishField = 62;
inline constexpr uint32_t kActivityLateFinishField = 63;
inline constexpr uint32_t kActivityLateStartField = 64;
inline constexpr uint32_t kActivityPlannedFinishField = 65;
inline constexpr uint32_t kActivityPlannedStartField = 66;
inline constexpr uint32_t kActivityPrimaryConstraintDateField = 67;
inline constexpr uint32_t kActivityRemainingEarlyFinishField = 68;
inline constexpr uint32_t kActivityRemainingEarlyStartField = 69;
inline constexpr uint32_t kActivityResumeDateField = 72;
inline constexpr uint32_t kActivitySecondaryConstraintDateField = 73;
inline constexpr uint32_t kActivityStartField = 74;
inline constexpr uint32_t kActivitySuspendDateField = 75;
inline constexpr uint32_t kActivityActualDurationField = 76;
inline constexpr uint32_t kActivityAtCompletionDurationField = 77;
inline constexpr uint32_t kActivityFreeFloatField = 78;
inline constexpr uint32_t kActivityOriginalDurationField = 79;
inline constexpr uint32_t kActivityRemainingDurationField = 80;
inline constexpr uint32_t kActivityTotalFloatField = 82;
inline constexpr uint32_t kActivityVarianceBlProjectDurationField = 83;
inline constexpr uint32_t kActivityVarianceBlProjectFinishDateField = 84;
inline constexpr uint32_t kActivityVarianceBlProjectStartDateField = 85;
inline constexpr uint32_t kActivityVarianceBl1DurationField = 86;
inline constexpr uint32_t kActivityVarianceBl1FinishDateField = 87;
inline constexpr uint32_t kActivityVarianceBl1StartDateField = 88;
inline constexpr uint32_t kActivityNotesToResourcesField = 119;
inline constexpr uint32_t kActivityIdField = 120;
inline constexpr uint32_t kActivityNameField = 122;
inline constexpr uint32_t kActivityStatusField = 123;
inline constexpr uint32_t kActivityTypeField = 124;
inline constexpr uint32_t kActivityAddedByField = 125;
inline constexpr uint32_t kActivityAutoComputeActualsField = 127;
inline constexpr uint32_t kActivityCalendarField = 128;
inline constexpr uint32_t kActivityCriticalField = 129;
inline constexpr uint32_t kActivityDurationTypeField = 130;
inline constexpr uint32_t kActivityLastModifiedByField = 131;
inline constexpr uint32_t kActivityLongestPathField = 134;
inline constexpr uint32_t kActivityPrimaryConstraintField = 136;
inline constexpr uint32_t kActivityPrimaryResourceField = 137;
inline constexpr uint32_t kActivityProjectIdField = 138;
inline constexpr uint32_t kActivityProjectStatusField = 140;
inline constexpr uint32_t kActivitySecondaryConstraintField = 141;
inline constexpr uint32_t kActivityWbsField = 142;
inline constexpr uint32_t kActivityWbsNameField = 144;
inline constexpr uint32_t kActivityResourcesField = 150;
inline constexpr uint32_t kActivityPercentCompleteField = 162;
inline constexpr uint32_t kActivityDurationPercentCompleteField = 165;
inline constexpr uint32_t kActivityPercentCompleteTypeField = 173;
inline constexpr uint32_t kActivityActualLaborUnitsField = 178;
inline constexpr uint32_t kActivityActualNonlaborUnitsField = 179;
inline constexpr uint32_t kActivityActualThisPeriodLaborUnitsField = 180;
inline constexpr uint32_t kActivityActualThisPeriodNonlaborUnitsField = 181;
inline constexpr uint32_t kActivityAtCompletionLaborUnitsField = 182;
inline constexpr uint32_t kActivityAtCompletionNonlaborUnitsField = 183;
inline constexpr uint32_t kActivityBudgetedLaborUnitsField = 184;
inline constexpr uint32_t kActivityBudgetedNonlaborUnitsField = 185;
inline constexpr uint32_t kActivityRemainingLaborUnitsField = 186;
inline constexpr uint32_t kActivityRemainingNonlaborUnitsField = 187;
inline constexpr uint32_t kActivityActualProgressDateField = 192;
inline constexpr uint32_t kActivityGroupNameField = 193;
inline constexpr uint32_t kActivityBlProjectFinishField = 194;
inline constexpr uint32_t kActivityBlProjectStartField = 195;
inline constexpr uint32_t kActivityBlProjectDurationField = 202;
inline constexpr uint32_t kActivityBl1FinishField = 217;
inline constexpr uint32_t kActivityBl1StartField = 218;
inline constexpr uint32_t kActivityBl1DurationField = 225;
inline constexpr uint32_t kActivityBl1TotalFloatField = 229;
inline constexpr uint32_t kActivityBl2FinishField = 240;
inline constexpr uint32_t kActivityBl2StartField = 241;
inline constexpr uint32_t kActivityBl3FinishField = 248;
inline constexpr uint32_t kActivityBl3StartField = 249;

/// Start and Finish of the four baseline slots (the project baseline, then BL1 to BL3).
inline constexpr uint32_t kActivityBaselineStartFields[4] = {
    kActivityBlProjectStartField, kActivityBl1StartField, kActivityBl2StartField,
    kActivityBl3StartField};
inline constexpr uint32_t kActivityBaselineFinishFields[4] = {
    kActivityBlProjectFinishField, kActivityBl1FinishField, kActivityBl2FinishField,
    kActivityBl3FinishField};
/// How many values each baseline slot keeps: the project baseline and BL1 23, BL2 and BL3 their
/// eight dates.
inline constexpr int kActivityBaselineValueCounts[4] = {23, 23, 8, 8};
/// The field of value `index` of baseline slot `slot` (0 to 3): each slot's values run from its
/// Finish in the order the activity keeps them.
constexpr uint32_t ActivityBaselineField(int slot, int index) noexcept {
    return kActivityBaselineFinishFields[slot] + uint32_t(index);
}

/// A cost field of the activities (the workbook's currency is read from one's title).
constexpr bool IsActivityCostField(int64_t id) noexcept {
    return id >= kActivityActualExpenseCostField && id <= kActivityVarianceBl1TotalCostField;
}

// Projects.
inline constexpr uint32_t kProjectBlProjectFinishField = 304;
inline constexpr uint32_t kProjectBlProjectStartField = 305;
inline constexpr uint32_t kProjectDataDateField = 312;
inline constexpr uint32_t kProjectFinishField = 313;
inline constexpr uint32_t kProjectPlannedStartField = 319;
inline constexpr uint32_t kProjectScheduleFinishField = 320;
inline constexpr uint32_t kProjectStartField = 321;
inline constexpr uint32_t kProjectAtCompletionDurationField = 323;
inline constexpr uint32_t kProjectBlProjectDurationField = 324;
inline constexpr uint32_t kProjectNodeTypeField = 369;
inline constexpr uint32_t kProjectIdField = 370;
inline constexpr uint32_t kProjectNameField = 372;
inline constexpr uint32_t kProjectStatusField = 373;
inline constexpr uint32_t kProjectResponsibleManagerField = 377;
inline constexpr uint32_t kProjectActualCompletedActivitiesField = 381;
inline constexpr uint32_t kProjectActualInProgressActivitiesField = 382;
inline constexpr uint32_t kProjectActualNotStartedActivitiesField = 383;
inline constexpr uint32_t kProjectAtCompletionLaborUnitsField = 408;
inline constexpr uint32_t kProjectAtCompletionNonlaborUnitsField = 409;

// WBS nodes.
inline constexpr uint32_t kWbsCodeField = 416;
inline constexpr uint32_t kWbsTotalActivitiesField = 419;
inline constexpr uint32_t kWbsActualFinishField = 459;
inline constexpr uint32_t kWbsActualStartField = 460;
inline constexpr uint32_t kWbsBlProjectFinishField = 463;
inline constexpr uint32_t kWbsBlProjectStartField = 464;
inline constexpr uint32_t kWbsBl1FinishField = 465;
inline constexpr uint32_t kWbsBl1StartField = 466;
inline constexpr uint32_t kWbsBl2FinishField = 467;
inline constexpr uint32_t kWbsBl2StartField = 468;
inline constexpr uint32_t kWbsBl3FinishField = 469;
inline constexpr uint32_t kWbsBl3StartField = 470;
inline constexpr uint32_t kWbsFinishField = 471;
inline constexpr uint32_t kWbsRemainingEarlyFinishField = 474;
inline constexpr uint32_t kWbsRemainingEarlyStartField = 475;
inline constexpr uint32_t kWbsStartField = 476;
inline constexpr uint32_t kWbsActualDurationField = 477;
inline constexpr uint32_t kWbsAtCompletionDurationField = 478;
inline constexpr uint32_t kWbsBlProjectDurationField = 479;
inline constexpr uint32_t kWbsRemainingDurationField = 480;
inline constexpr uint32_t kWbsNodeTypeField = 513;
inline constexpr uint32_t kWbsProjectStatusField = 514;
inline constexpr uint32_t kWbsResponsibleManagerField = 515;
inline constexpr uint32_t kWbsPathField = 517;
inline constexpr uint32_t kWbsActualCompletedActivitiesField = 519;
inline constexpr uint32_t kWbsActualInProgressActivitiesField = 520;
inline constexpr uint32_t kWbsActualNotStartedActivitiesField = 521;
inline constexpr uint32_t kWbsBlProjectCompletedActivitiesField = 522;
inline constexpr uint32_t kWbsBlProjectInProgressActivitiesField = 523;
inline constexpr uint32_t kWbsBlProjectNotStartedActivitiesField = 524;
inline constexpr uint32_t kWbsActualLaborUnitsField = 540;
inline constexpr uint32_t kWbsActualNonlaborUnitsField = 541;
inline constexpr uint32_t kWbsActualThisPeriodLaborUnitsField = 542;
inline constexpr uint32_t kWbsActualThisPeriodNonlaborUnitsField = 543;
inline constexpr uint32_t kWbsAtCompletionLaborUnitsField = 544;
inline constexpr uint32_t kWbsAtCompletionNonlaborUnitsField = 545;
inline constexpr uint32_t kWbsBlProjectLaborUnitsField = 546;
inline constexpr uint32_t kWbsBlProjectNonlaborUnitsField = 547;
inline constexpr uint32_t kWbsRemainingLaborUnitsField = 548;
inline constexpr uint32_t kWbsRemainingNonlaborUnitsField = 549;
inline constexpr uint32_t kWbsNameField = 552;
inline constexpr uint32_t kWbsGroupNameField = 553;
inline constexpr uint32_t kWbsActualProgressDateField = 554;

/// Finish and Start of the four baseline slots (the project baseline, then BL1 to BL3).
inline constexpr uint32_t kWbsBaselineFinishFields[4] = {
    kWbsBlProjectFinishField, kWbsBl1FinishField, kWbsBl2FinishField, kWbsBl3FinishField};
inline constexpr uint32_t kWbsBaselineStartFields[4] = {kWbsBlProjectStartField, kWbsBl1StartField,
                                                        kWbsBl2StartField, kWbsBl3StartField};
/// The Completed, In-Progress and Not-Started activity counts, actual and of the project baseline.
inline constexpr uint32_t kWbsActualCountFields[3] = {kWbsActualCompletedActivitiesField,
                                                      kWbsActualInProgressActivitiesField,
                                                      kWbsActualNotStartedActivitiesField};
inline constexpr uint32_t kWbsBlProjectCountFields[3] = {kWbsBlProjectCompletedActivitiesField,
                                                         kWbsBlProjectInProgressActivitiesField,
                                                         kWbsBlProjectNotStartedActivitiesField};

// Resources.
inline constexpr uint32_t kResourceDefaultUnitsPerTimeField = 561;
inline constexpr uint32_t kResourceEmailAddressField = 562;
inline constexpr uint32_t kResourceMaxUnitsPerTimeField = 564;
inline constexpr uint32_t kResourcePricePerUnitField = 569;
inline constexpr uint32_t kResourcePricePerUnit2Field = 570;
inline constexpr uint32_t kResourcePricePerUnit3Field = 571;
inline constexpr uint32_t kResourcePricePerUnit4Field = 572;
inline constexpr uint32_t kResourcePricePerUnit5Field = 573;
inline constexpr uint32_t kResourceIdField = 576;
inline constexpr uint32_t kResourceNameField = 577;
inline constexpr uint32_t kResourceNotesField = 578;
inline constexpr uint32_t kResourceTypeField = 579;
/// Price / Unit and Price / Unit2 to 5.
inline constexpr uint32_t kResourcePricePerUnitFields[5] = {
    kResourcePricePerUnitField, kResourcePricePerUnit2Field, kResourcePricePerUnit3Field,
    kResourcePricePerUnit4Field, kResourcePricePerUnit5Field};

// Relationships: the predecessor and the successor tables are alike, entry for entry.
inline constexpr uint32_t kFirstPredecessorField = 586;
inline constexpr uint32_t kPredecessorLagField = 593;
inline constexpr uint32_t kPredecessorTypeField = 603;
inline constexpr uint32_t kFirstSuccessorField = 614;
inline constexpr uint32_t kSuccessorLagField = 621;
inline constexpr uint32_t kRelationshipFieldsPerSide =
    kFirstSuccessorField - kFirstPredecessorField;

/// The place of a relationship field in its side's run, the same for the two sides; -1 for any
/// other id.
constexpr int RelationshipPlace(int64_t id) noexcept {
    if (id < kFirstPredecessorField || id >= kFirstSuccessorField + kRelationshipFieldsPerSide)
        return -1;
    return int((id - kFirstPredecessorField) % kRelationshipFieldsPerSide);
}
/// A field of the successor table.
constexpr bool IsSuccessorField(int64_t id) noexcept {
    return id >= kFirstSuccessorField && id < kFirstSuccessorField + kRelationshipFieldsPerSide;
}

// Assignments.
inline constexpr uint32_t kAssignmentActivityIdField = 642;
inline constexpr uint32_t kAssignmentActivityStatusField = 643;
inline constexpr uint32_t kAssignmentResourceIdNameField = 644;
inline constexpr uint32_t kAssignmentResourceIdField = 645;
inline constexpr uint32_t kAssignmentCostAccountField = 646;
inline constexpr uint32_t kAssignmentCurveField = 647;
inline constexpr uint32_t kAssignmentRoleField = 648;
inline constexpr uint32_t kAssignmentFinishField = 659;
inline constexpr uint32_t kAssignmentStartField = 660;
inline constexpr uint32_t kAssignmentActualFinishField = 663;
inline constexpr uint32_t kAssignmentActualStartField = 664;
inline constexpr uint32_t kAssignmentPlannedFinishField = 665;
inline constexpr uint32_t kAssignmentPlannedStartField = 666;
inline constexpr uint32_t kAssignmentRemainingEarlyFinishField = 667;
inline constexpr uint32_t kAssignmentRemainingEarlyStartField = 668;
inline constexpr uint32_t kAssignmentActualDurationField = 671;
inline constexpr uint32_t kAssignmentAtCompletionDurationField = 672;
inline constexpr uint32_t kAssignmentOriginalDurationField = 673;
inline constexpr uint32_t kAssignmentRemainingDurationField = 675;
inline constexpr uint32_t kAssignmentActivityNameField = 678;
inline constexpr uint32_t kAssignmentAssignedByField = 679;
inline constexpr uint32_t kAssignmentResourceAutoComputeActualsField = 682;
inline constexpr uint32_t kAssignmentBudgetedUnitsPerTimeField = 683;
inline constexpr uint32_t kAssignmentPricePerUnitField = 695;
inline constexpr uint32_t kAssignmentRateTypeField = 700;
inline constexpr uint32_t kAssignmentRemainingUnitsPerTimeField = 701;
inline constexpr uint32_t kAssignmentResourceNameField = 703;
inline constexpr uint32_t kAssignmentRoleNameField = 706;
inline constexpr uint32_t kAssignmentWbsField = 708;
inline constexpr uint32_t kAssignmentUnitsPercentCompleteField = 711;
inline constexpr uint32_t kAssignmentActualUnitsField = 716;
inline constexpr uint32_t kAssignmentAtCompletionUnitsField = 717;
inline constexpr uint32_t kAssignmentBudgetedUnitsField = 718;
inline constexpr uint32_t kAssignmentRemainingUnitsField = 719;

// Time-phased usage. Costs and units each run Actual, Actual Overtime, Actual Regular, At
// Completion, Budgeted, Remaining Early, Remaining Late (kUsageRunLength fields); a cumulative
// ("Cum") field is 26 above the daily field it accumulates, and the cumulative fields end the
// table.
inline constexpr uint32_t kUsageRunLength = 7;
inline constexpr uint32_t kUsageActualCostField = 722;
inline constexpr uint32_t kUsageAtCompletionCostField = 725;
inline constexpr uint32_t kUsageBudgetedCostField = 726;
inline constexpr uint32_t kUsageRemainingEarlyCostField = 727;
inline constexpr uint32_t kUsageRemainingLateCostField = 728;
inline constexpr uint32_t kUsageActualUnitsField = 737;
inline constexpr uint32_t kUsageAtCompletionUnitsField = 740;
inline constexpr uint32_t kUsageBudgetedUnitsField = 741;
inline constexpr uint32_t kUsageRemainingEarlyUnitsField = 742;
inline constexpr uint32_t kUsageRemainingLateUnitsField = 743;
inline constexpr uint32_t kUsageCumActualCostField = 748;
inline constexpr uint32_t kUsageCumAtCompletionCostField = 751;
inline constexpr uint32_t kUsageCumBudgetedCostField = 752;
inline constexpr uint32_t kUsageCumRemainingEarlyCostField = 753;
inline constexpr uint32_t kUsageCumRemainingLateCostField = 754;
inline constexpr uint32_t kUsageCumActualUnitsField = 763;
inline constexpr uint32_t kUsageCumAtCompletionUnitsField = 766;
inline constexpr uint32_t kUsageCumBudgetedUnitsField = 767;
inline constexpr uint32_t kUsageCumRemainingEarlyUnitsField = 768;
inline constexpr uint32_t kUsageCumRemainingLateUnitsField = 769;
inline constexpr uint32_t kLastUsageField = 773;
inline constexpr uint32_t kCumulativeUsageOffset = kUsageCumActualCostField - kUsageActualCostField;

/// A cumulative usage field: 748 to 773.
constexpr bool IsCumulativeUsageField(int64_t id) noexcept {
    return id >= kUsageCumActualCostField && id <= kLastUsageField;
}
/// The place of an id in the run of usage fields that begins at `first`, or -1 outside it.
constexpr int UsageRunOffset(int64_t id, uint32_t first) noexcept {
    return id >= first && id < first + kUsageRunLength ? int(id - first) : -1;
}
/// The field at a place (0 to kUsageRunLength - 1) of the run that begins at `first`.
constexpr uint32_t UsageRunField(uint32_t first, int place) noexcept {
    return first + uint32_t(place);
}
/// The daily field that a cumulative field accumulates.
constexpr int64_t DailyUsageField(int64_t cumulativeId) noexcept {
    return cumulativeId - kCumulativeUsageOffset;
}

}  // namespace kestrel::document
