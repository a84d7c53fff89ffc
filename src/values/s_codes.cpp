/*
 * Turns the words of enumerated code fields into int32 codes and back into display words, and puts
 * the codes in order, all driven by constant tables. Each class has a CodeSet that points at its
 * CodeEntry rows and holds its defaults and ordering choices. The constructors at the end pass
 * their set to Parse by name, while the CodeValue members reach the same set through kSetOf and
 * look up rows with Find. The four ordering comparisons work on SortKey results, the equality pair
 * on the codes themselves. A new class needs a set, a kSetOf specialization and an explicit
 * instantiation here.
 */
#include "values/s_codes.h"

#include <span>
#include <string>

#include "values/label_table.h"

namespace kestrel {
namespace {

/// One code of a class. Empty words are not accepted; a value listed only for its rank has none.
struct CodeEntry {
    // Keep a row's index equal to its value where the codes allow it: Find tries that index first
    // and scans the table only when it misses.
    int32_t value;
    // Slots left out of a row are empty views. Parse refuses empty text before it looks at them,
    // so they can't match.
    std::wstring_view words[3];  // the exchange code first, then the display words accepted
    int32_t label;               // display word's label id, 0 for none
    std::wstring_view fixed;     // shown after the label (or alone), in every language
    int32_t rank;                // place in sort order, for the classes sorted by word
};

// The rules in which the classes differ, next to their rows. A default may be a code that no row
// lists: unmatched project status text gives 5, Find returns null for it, and the value displays
// as empty text.
struct CodeSet {
    // A view only; it stays valid because the row arrays are constants at namespace scope.
    std::span<const CodeEntry> entries;
    int32_t textDefault;    // unmatched wide text
    int32_t narrowDefault;  // unmatched narrow text
    bool byRank;            // sort by rank instead of by value
    bool fullOrder;         // at-most and at-least follow the sort order; otherwise they are false
    bool textSetsNull;      // values built from text carry the null flag
};

constexpr CodeEntry kCalendarTypes[] = {
    {0, {L"CA_Base"}, 57387, {}, 0},
    {1, {L"CA_Rsrc"}, 40218, {}, 0},
    {2, {L"CA_Project"}, 57389, {}, 0},
};
// English and French words are both accepted whatever the current label language is. Code 0 is the
// result for unmatched text; its row has no label, so it displays as empty text.
constexpr CodeEntry kActivityStatuses[] = {
    {0, {}, 0, {}, 0},
    {s_activity_status::kCompleted, {L"TK_Complete", L"Completed", L"Terminé"}, 3140, {}, 0},
    {s_activity_status::kInProgress, {L"TK_Active", L"In Progress", L"En cours"}, 3141, {}, 0},
    {s_activity_status::kNotStarted, {L"TK_NotStart", L"Not Started", L"Non débutée"}, 3142, {}, 0},
};
// Ranks follow the alphabetical order of the English words, from Finish Milestone (0) to WBS
// Summary (5). They are fixed numbers, so the order stays the same in every label language, and a
// row added in the middle means renumbering those after it.
constexpr CodeEntry kActivityTypes[] = {
    {s_activity_type::kTaskDependent, {L"TT_Task", L"Task Dependent"}, 51495, {}, 4},
    {s_activity_type::kResourceDependent, {L"TT_Rsrc", L"Resource Dependent"}, 51496, {}, 2},
    {s_activity_type::kLevelOfEffort, {L"TT_LOE", L"Level of Effort"}, 51497, {}, 1},
    {s_activity_type::kStartMilestone, {L"TT_Mile", L"Start Milestone"}, 1203, {}, 3},
    {s_activity_type::kFinishMilestone, {L"TT_FinMile", L"Finish Milestone"}, 3756, {}, 0},
    {s_activity_type::kWbsSummary, {L"TT_WBS", L"WBS Summary"}, 57293, {}, 5},
};
constexpr CodeEntry kLevelingPriorities[] = {
    {0, {L"PT_Top", L"1 - Top"}, 1040, {}, 0},       {1, {L"PT_High", L"2 - High"}, 1041, {}, 0},
    {2, {L"PT_Normal", L"3 - Normal"}, 1042, {}, 0}, {3, {L"PT_Low", L"4 - Low"}, 1043, {}, 0},
    {4, {L"PT_Lowest", L"5 - Lowest"}, 1044, {}, 0},
};
// The two long names differ first at "&" and "and"; "&" comes before letters, so code 3 has rank 0
// and code 1 has rank 1.
constexpr CodeEntry kDurationTypes[] = {
    {0, {L"DT_FixedRate", L"Fixed Units/Time"}, 1430, {}, 3},
    {1, {L"DT_FixedDrtn", L"Fixed Duration and Units/Time"}, 1024, {}, 1},
    {2, {L"DT_FixedQty", L"Fixed Units"}, 1025, {}, 2},
    {3, {L"DT_FixedDUR2", L"Fixed Duration & Units"}, 3742, {}, 0},
};
// Rank 9 puts kNone after every real constraint, although its code, 0, is the lowest.
constexpr CodeEntry kConstraintTypes[] = {
    {s_constraint_type::kNone, {}, 0, {}, 9},
    {s_constraint_type::kAsLateAsPossible, {L"CS_ALAP", L"As Late As Possible"}, 51506, {}, 0},
    {s_constraint_type::kStartOn, {L"CS_MSO", L"Start On"}, 51500, {}, 6},
    {s_constraint_type::kStartOnOrBefore, {L"CS_MSOB", L"Start On or Before"}, 51501, {}, 8},
    {s_constraint_type::kStartOnOrAfter, {L"CS_MSOA", L"Start On or After"}, 51502, {}, 7},
    {s_constraint_type::kMandatoryStart, {L"CS_MANDSTART", L"Mandatory Start"}, 51647, {}, 5},
    {s_constraint_type::kFinishOn, {L"CS_MEO", L"Finish On"}, 51503, {}, 1},
    {s_constraint_type::kFinishOnOrBefore, {L"CS_MEOB", L"Finish On or Before"}, 51504, {}, 3},
    {s_constraint_type::kFinishOnOrAfter, {L"CS_MEOA", L"Finish On or After"}, 51505, {}, 2},
    {s_constraint_type::kMandatoryFinish, {L"CS_MANDFIN", L"Mandatory Finish"}, 51648, {}, 4},
};
// Here the row without a word has rank 0 and sorts before Duration, Physical and Units.
constexpr CodeEntry kPercentCompleteTypes[] = {
    {0, {}, 0, {}, 0},
    {1, {L"CP_Phys", L"Physical"}, 51489, {}, 2},
    {2, {L"CP_Drtn", L"Duration"}, 51490, {}, 1},
    {3, {L"CP_Units", L"Units"}, 51491, {}, 3},
};
// There is no code 3, so kWhatIf (4) sits at index 3, where the direct lookup in Find can't reach
// it and the scan does.
constexpr CodeEntry kProjectStatuses[] = {
    {s_project_status::kActive, {L"WS_Open", L"Active"}, 1329, {}, 0},
    {s_project_status::kInactive, {L"WS_Closed", L"Inactive"}, 1330, {}, 0},
    {s_project_status::kPlanned, {L"WS_Planned", L"Planned"}, 30261, {}, 0},
    {s_project_status::kWhatIf, {L"WS_Whatif", L"What-if"}, 2898, {}, 0},
};
constexpr CodeEntry kResourceTypes[] = {
    {s_resource_type::kLabor, {L"RT_Labor", L"Labor"}, 4306, {}, 0},
    {s_resource_type::kNonlabor, {L"RT_Equip", L"Nonlabor"}, 1717, {}, 0},
    {s_resource_type::kMaterial, {L"RT_Mat", L"Material"}, 4307, {}, 0},
};
// Codes 3 and 4 share label 51261 and differ only in the digit that to_string appends directly
// after it.
constexpr CodeEntry kRateTypes[] = {
    {0, {L"COST_PER_QTY", L"Price / Unit", L"Standard Rate"}, 200065, {}, 0},
    {1, {L"COST_PER_QTY2", L"Price / Unit2", L"Internal Rate"}, 200067, {}, 0},
    {2, {L"COST_PER_QTY3", L"Price / Unit3", L"External Rate"}, 200066, {}, 0},
    {3, {L"COST_PER_QTY4", L"Price / Unit4"}, 51261, L"4", 0},
    {4, {L"COST_PER_QTY5", L"Price / Unit5"}, 51261, L"5", 0},
};
constexpr CodeEntry kRelationshipTypes[] = {
    {0, {L"PR_FF", L"FF"}, 1462, {}, 0},
    {1, {L"PR_FS", L"FS"}, 1463, {}, 0},
    {2, {L"PR_SF", L"SF"}, 1464, {}, 0},
    {3, {L"PR_SS", L"SS"}, 1465, {}, 0},
};
// The digit in the exchange code is not the stored code: UDF_G3 is 1 and UDF_G1 is 2. With no
// label id, to_string gives the exchange code itself in every language, and that text parses back
// to the same code. Ranks order the colors by their English names, with the empty indicator last.
constexpr CodeEntry kCustomIndicators[] = {
    {0, {}, 0, {}, 4},
    {1, {L"UDF_G3", L"Green"}, 0, L"UDF_G3", 1},
    {2, {L"UDF_G1", L"Red"}, 0, L"UDF_G1", 2},
    {3, {L"UDF_G2", L"Yellow"}, 0, L"UDF_G2", 3},
    {4, {L"UDF_G4", L"Blue"}, 0, L"UDF_G4", 0},
};
// No words, because this class has no constructor from text. kEps (2) has no row and so displays
// as empty text, but it still compares by its number.
constexpr CodeEntry kNodeTypes[] = {
    {0, {}, 40224, {}, 0},
    {1, {}, 57389, {}, 0},
};
constexpr CodeEntry kLogicalDataTypes[] = {
    {0, {L"FT_START_DATE"}, 30106, {}, 0},  {1, {L"FT_END_DATE"}, 30107, {}, 0},
    {2, {L"FT_TEXT"}, 4299, {}, 0},         {3, {L"FT_FLOAT_2_DECIMALS"}, 200024, {}, 0},
    {4, {L"FT_MONEY"}, 51559, {}, 0},       {5, {L"FT_INT"}, 3088, {}, 0},
    {6, {L"FT_STATICTYPE"}, 200025, {}, 0},
};
// Label ids 57387 and 57389 also serve the calendar types, and 57389 the project node, so a
// changed label text shows in all of them.
constexpr CodeEntry kActivityCodeScopes[] = {
    {0, {L"AS_Global"}, 57387, {}, 0},
    {1, {L"AS_EPS"}, 57388, {}, 0},
    {2, {L"AS_Project"}, 57389, {}, 0},
};
// The exchange codes are the bare digits, matched as text: "3" gives 3, while "03" or "3 " gives
// the default 0.
constexpr CodeEntry kProficiencyLevels[] = {
    {0, {}, 0, {}, 0},
    {1, {L"1", L"1 - Master"}, 1441, {}, 0},
    {2, {L"2", L"2 - Expert"}, 1442, {}, 0},
    {3, {L"3", L"3 - Skilled"}, 1443, {}, 0},
    {4, {L"4", L"4 - Proficient"}, 1444, {}, 0},
    {5, {L"5", L"5 - Inexperienced"}, 1445, {}, 0},
};
constexpr CodeEntry kRateSources[] = {
    {0, {L"ST_Custom", L"Override"}, 0, L"Override", 0},
    {1, {L"ST_Rsrc", L"Resource"}, 0, L"Resource", 0},
    {2, {L"ST_Role", L"Role"}, 0, L"Role", 0},
};

// Fields: entries, wide default, narrow default, by rank, full order, text sets null.
constexpr CodeSet kCalendarType{kCalendarTypes, 0, 0, false, true, false};
constexpr CodeSet kActivityStatus{kActivityStatuses, 0, 0, false, false, false};
constexpr CodeSet kActivityType{kActivityTypes, 0, 0, true, true, false};
constexpr CodeSet kLevelingPriority{kLevelingPriorities, 2, 2, false, false, false};
constexpr CodeSet kDurationType{kDurationTypes, 3, 3, true, false, false};
constexpr CodeSet kConstraintType{kConstraintTypes, 0, 0, true, false, false};
constexpr CodeSet kPercentCompleteType{kPercentCompleteTypes, 0, 0, true, false, false};
constexpr CodeSet kProjectStatus{kProjectStatuses, 5, 5, false, false, false};
constexpr CodeSet kResourceType{kResourceTypes, 0, 0, false, false, false};
// The one set whose two defaults differ: unmatched wide text becomes the listed rate 0, unmatched
// narrow text the unlisted 5, which displays as empty text.
constexpr CodeSet kRateType{kRateTypes, 0, 5, false, false, false};
constexpr CodeSet kRelationshipType{kRelationshipTypes, 1, 1, false, false, false};
constexpr CodeSet kCustomIndicator{kCustomIndicators, 0, 0, true, false, true};
constexpr CodeSet kNodeType{kNodeTypes, 0, 0, false, true, false};
constexpr CodeSet kLogicalDataType{kLogicalDataTypes, 2, 2, false, false, false};
constexpr CodeSet kActivityCodeScope{kActivityCodeScopes, 0, 0, false, true, false};
constexpr CodeSet kProficiencyLevel{kProficiencyLevels, 0, 0, false, false, true};
constexpr CodeSet kRateSource{kRateSources, 3, 3, false, false, false};
// With no rows, Find returns null for every code, so the display text is always empty; comparisons
// use the plain numbers.
constexpr CodeSet kReviewStatus{{}, 0, 0, false, false, false};

// Links a class to its set for the CodeValue members, which dereference this pointer without a
// test. A class without its own specialization would still compile and then read through null.
template <class Self>
constexpr const CodeSet* kSetOf = nullptr;
template <>
constexpr const CodeSet* kSetOf<s_calendar_type> = &kCalendarType;
template <>
constexpr const CodeSet* kSetOf<s_activity_status> = &kActivityStatus;
template <>
constexpr const CodeSet* kSetOf<s_activity_type> = &kActivityType;
template <>
constexpr const CodeSet* kSetOf<s_leveling_priority> = &kLevelingPriority;
template <>
constexpr const CodeSet* kSetOf<s_duration_type> = &kDurationType;
template <>
constexpr const CodeSet* kSetOf<s_constraint_type> = &kConstraintType;
template <>
constexpr const CodeSet* kSetOf<s_percent_comlete_type> = &kPercentCompleteType;
template <>
constexpr const CodeSet* kSetOf<s_project_status> = &kProjectStatus;
template <>
constexpr const CodeSet* kSetOf<s_resource_type> = &kResourceType;
template <>
constexpr const CodeSet* kSetOf<s_rate_type> = &kRateType;
template <>
constexpr const CodeSet* kSetOf<s_relationship_type> = &kRelationshipType;
template <>
constexpr const CodeSet* kSetOf<s_custom_indicator> = &kCustomIndicator;
template <>
constexpr const CodeSet* kSetOf<s_node_type> = &kNodeType;
template <>
constexpr const CodeSet* kSetOf<s_logical_data_type> = &kLogicalDataType;
template <>
constexpr const CodeSet* kSetOf<s_activity_code_type_scope> = &kActivityCodeScope;
template <>
constexpr const CodeSet* kSetOf<s_proficiency_level> = &kProficiencyLevel;
template <>
constexpr const CodeSet* kSetOf<s_rate_source> = &kRateSource;
template <>
constexpr const CodeSet* kSetOf<s_review_status> = &kReviewStatus;

// Every table lists value i at index i where it lists it at all, so most lookups are direct.
const CodeEntry* Find(const CodeSet& set, int32_t value) {
    if (value >= 0 && size_t(value) < set.entries.size() &&
        set.entries[size_t(value)].value == value)
        return &set.entries[size_t(value)];
    // Reached by codes that are out of range or not at their own index. Project status 4 is found
    // here at index 3; project status 3 finds 4 at its index, matches nothing in the scan and ends
    // as null.
    for (const CodeEntry& entry : set.entries)
        if (entry.value == value) return &entry;
    return nullptr;
}

// Whole-text, case-sensitive match; the length test rejects nearly every word at once.
int32_t Parse(const CodeSet& set, std::wstring_view text) {
    // Without this test, empty text would equal the first unused word slot. For a leveling
    // priority that would give 0 (Top) instead of the default 2 (Normal).
    if (!text.empty())
        for (const CodeEntry& entry : set.entries)
            for (std::wstring_view word : entry.words)
                if (word == text) return entry.value;
    return set.textDefault;
}

// Narrow text is Latin-1: each byte is compared with one character of the word.
bool SameLatin1(std::wstring_view word, std::string_view bytes) {
    // Also guards the indexing below. "Terminé" has 7 characters and matches 7 Latin-1 bytes; the
    // same word in UTF-8 takes 8 bytes and is rejected here.
    if (word.size() != bytes.size()) return false;
    // The cast to unsigned char matters for bytes from 0x80 up: where char is signed, the byte
    // 0xE9 for "é" would widen to a negative value and never equal the character.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (word[i] != wchar_t(static_cast<unsigned char>(bytes[i]))) return false;
    return true;
}

// Same walk as the wide overload, but it ends in narrowDefault. The argument type of the
// constructor therefore decides which default applies.
int32_t Parse(const CodeSet& set, std::string_view text) {
    if (!text.empty())
        for (const CodeEntry& entry : set.entries)
            for (std::wstring_view word : entry.words)
                if (SameLatin1(word, text)) return entry.value;
    return set.narrowDefault;
}

int32_t SortKey(const CodeSet& set, int32_t value) {
    // Sets ordered by value leave every rank at 0, so reading ranks there would make all their
    // codes tie.
    if (!set.byRank) return value;
    const CodeEntry* entry = Find(set, value);
    // An unlisted code ties with the row of rank 0: activity type 9 is neither less nor greater
    // than Finish Milestone, though equals tells them apart.
    return entry ? entry->rank : 0;
}

// The other operand is read as the same class, as the family's contract says. The shared missing
// value is the one foreign operand a sort over a half-filled field can hand us; it has no code
// to read, so every comparison with it is false.
template <class Self>
const CodeValue<Self>* Operand(const s_val& other) {
    if (IsMissing(other)) return nullptr;
    return static_cast<const CodeValue<Self>*>(&other);
}

}  // namespace

template <class Self>
std::wstring CodeValue<Self>::to_string() const {
    // The null flag is not consulted: a value marked null still gives the word of its code.
    const CodeEntry* entry = Find(*kSetOf<Self>, m_value);
    if (!entry) return {};
    std::wstring text = entry->label ? GetLabel(entry->label) : std::wstring();
    text += entry->fixed;
    return text;
}

template <class Self>
s_val* CodeValue<Self>::clone() const {
    // The cast makes the copy a full Self, null flag included, rather than just its CodeValue
    // part. The caller owns the new object.
    return new Self(static_cast<const Self&>(*this));
}

template <class Self>
bool CodeValue<Self>::less(const s_val& other) const {
    const auto* rhs = Operand<Self>(other);
    const CodeSet& set = *kSetOf<Self>;
    // For activity types the ranks decide: Level of Effort (code 2, rank 1) is less than Task
    // Dependent (code 0, rank 4).
    return rhs && SortKey(set, m_value) < SortKey(set, rhs->m_value);
}

template <class Self>
bool CodeValue<Self>::less_equal(const s_val& other) const {
    const auto* rhs = Operand<Self>(other);
    const CodeSet& set = *kSetOf<Self>;
    // Without fullOrder this is false even for two equal codes, so it can't be replaced by "less
    // or equals".
    return rhs && set.fullOrder && SortKey(set, m_value) <= SortKey(set, rhs->m_value);
}

template <class Self>
bool CodeValue<Self>::greater(const s_val& other) const {
    const auto* rhs = Operand<Self>(other);
    const CodeSet& set = *kSetOf<Self>;
    return rhs && SortKey(set, m_value) > SortKey(set, rhs->m_value);
}

template <class Self>
bool CodeValue<Self>::greater_equal(const s_val& other) const {
    const auto* rhs = Operand<Self>(other);
    const CodeSet& set = *kSetOf<Self>;
    // Activity status has no fullOrder, so for 3 against 2 greater is true while this is false.
    return rhs && set.fullOrder && SortKey(set, m_value) >= SortKey(set, rhs->m_value);
}

template <class Self>
bool CodeValue<Self>::equals(const s_val& other) const {
    const auto* rhs = Operand<Self>(other);
    // Compares codes, not ranks, so two unlisted codes that tie in the sort order remain
    // different.
    return rhs && m_value == rhs->m_value;
}

// Every class answers not-equal, so a "not equal" filter on any code field finds the other codes.
template <class Self>
bool CodeValue<Self>::not_equals(const s_val& other) const {
    // Not the negation of equals: against the missing value both are false.
    const auto* rhs = Operand<Self>(other);
    return rhs && m_value != rhs->m_value;
}

// The header declares these instantiations extern, and the member bodies exist only in this file,
// so a class left out of this list would fail to link. They must stay below the kSetOf
// specializations that the bodies use.
template class CodeValue<s_calendar_type>;
template class CodeValue<s_activity_status>;
template class CodeValue<s_activity_type>;
template class CodeValue<s_leveling_priority>;
template class CodeValue<s_duration_type>;
template class CodeValue<s_constraint_type>;
template class CodeValue<s_percent_comlete_type>;
template class CodeValue<s_project_status>;
template class CodeValue<s_resource_type>;
template class CodeValue<s_rate_type>;
template class CodeValue<s_relationship_type>;
template class CodeValue<s_custom_indicator>;
template class CodeValue<s_node_type>;
template class CodeValue<s_logical_data_type>;
template class CodeValue<s_activity_code_type_scope>;
template class CodeValue<s_proficiency_level>;
template class CodeValue<s_rate_source>;
template class CodeValue<s_review_status>;

s_calendar_type::s_calendar_type(std::wstring_view text)
    : CodeValue(Parse(kCalendarType, text), kCalendarType.textSetsNull) {}

s_activity_status::s_activity_status(std::wstring_view text)
    : CodeValue(Parse(kActivityStatus, text), kActivityStatus.textSetsNull) {}
s_activity_status::s_activity_status(std::string_view text)
    : CodeValue(Parse(kActivityStatus, text), kActivityStatus.textSetsNull) {}

s_activity_type::s_activity_type(std::wstring_view text)
    : CodeValue(Parse(kActivityType, text), kActivityType.textSetsNull) {}

s_leveling_priority::s_leveling_priority(std::wstring_view text)
    : CodeValue(Parse(kLevelingPriority, text), kLevelingPriority.textSetsNull) {}

s_duration_type::s_duration_type(std::wstring_view text)
    : CodeValue(Parse(kDurationType, text), kDurationType.textSetsNull) {}

s_constraint_type::s_constraint_type(std::wstring_view text)
    : CodeValue(Parse(kConstraintType, text), kConstraintType.textSetsNull) {}

s_percent_comlete_type::s_percent_comlete_type(std::wstring_view text)
    : CodeValue(Parse(kPercentCompleteType, text), kPercentCompleteType.textSetsNull) {}

s_project_status::s_project_status(std::wstring_view text)
    : CodeValue(Parse(kProjectStatus, text), kProjectStatus.textSetsNull) {}

s_resource_type::s_resource_type(std::wstring_view text)
    : CodeValue(Parse(kResourceType, text), kResourceType.textSetsNull) {}
s_resource_type::s_resource_type(std::string_view text)
    : CodeValue(Parse(kResourceType, text), kResourceType.textSetsNull) {}

s_rate_type::s_rate_type(std::wstring_view text)
    : CodeValue(Parse(kRateType, text), kRateType.textSetsNull) {}
s_rate_type::s_rate_type(std::string_view text)
    : CodeValue(Parse(kRateType, text), kRateType.textSetsNull) {}

s_relationship_type::s_relationship_type(std::wstring_view text)
    : CodeValue(Parse(kRelationshipType, text), kRelationshipType.textSetsNull) {}

// textSetsNull is true for this set, so the flag is set on a match too: "UDF_G3" gives code 1
// marked null. The constructor from an integer leaves the flag clear unless told otherwise.
s_custom_indicator::s_custom_indicator(std::wstring_view text)
    : CodeValue(Parse(kCustomIndicator, text), kCustomIndicator.textSetsNull) {}
s_custom_indicator::s_custom_indicator(std::string_view text)
    : CodeValue(Parse(kCustomIndicator, text), kCustomIndicator.textSetsNull) {}

s_logical_data_type::s_logical_data_type(std::wstring_view text)
    : CodeValue(Parse(kLogicalDataType, text), kLogicalDataType.textSetsNull) {}

s_activity_code_type_scope::s_activity_code_type_scope(std::wstring_view text)
    : CodeValue(Parse(kActivityCodeScope, text), kActivityCodeScope.textSetsNull) {}

s_proficiency_level::s_proficiency_level(std::wstring_view text)
    : CodeValue(Parse(kProficiencyLevel, text), kProficiencyLevel.textSetsNull) {}
s_proficiency_level::s_proficiency_level(std::string_view text)
    : CodeValue(Parse(kProficiencyLevel, text), kProficiencyLevel.textSetsNull) {}

s_rate_source::s_rate_source(std::wstring_view text)
    : CodeValue(Parse(kRateSource, text), kRateSource.textSetsNull) {}
s_rate_source::s_rate_source(std::string_view text)
    : CodeValue(Parse(kRateSource, text), kRateSource.textSetsNull) {}

}  // namespace kestrel
