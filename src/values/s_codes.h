#pragma once
// Values of the enumerated XER code fields ("TK_Complete", "CS_MSO", "PR_FS", ...).
//
//   s_activity_status status(L"TK_Active");   // from XER text, or "In Progress", "En cours"
//   status.value();                           // 2
//   status.to_string();                       // the word in the current label language
//
// Each class keeps one int32 code. Text that matches no accepted word gives the class's default;
// an integer is kept as given, and one the class does not list displays as empty text.
#include <cstdint>
#include <string_view>

#include "values/s_val.h"

namespace kestrel {

/// Shared body of the code classes: the code, its display word and its order. `Self` names the
/// class, whose constant table (words, labels, ranks, default) lives in s_codes.cpp.
template <class Self>
class CodeValue : public s_val {
public:
    /// Keeps the integer unchanged (no range test); `null` sets the null flag.
    explicit CodeValue(int32_t value, bool null = false) noexcept : m_value(value) {
        set_null(null);
    }

    /// The stored code number.
    int32_t value() const noexcept { return m_value; }

    std::wstring to_string() const override;
    s_val* clone() const override;
    /// Orderings read the other operand as the same class; the missing value compares false.
    bool less(const s_val& other) const override;
    bool less_equal(const s_val& other) const override;
    bool greater(const s_val& other) const override;
    bool greater_equal(const s_val& other) const override;
    bool equals(const s_val& other) const override;
    bool not_equals(const s_val& other) const override;

protected:
    int32_t m_value;
};

class s_calendar_type final : public CodeValue<s_calendar_type> {
public:
    using CodeValue::CodeValue;
    explicit s_calendar_type(std::wstring_view text);
};

class s_activity_status final : public CodeValue<s_activity_status> {
public:
    static constexpr int32_t kCompleted = 1;   // TK_Complete
    static constexpr int32_t kInProgress = 2;  // TK_Active
    static constexpr int32_t kNotStarted = 3;  // TK_NotStart

    using CodeValue::CodeValue;
    explicit s_activity_status(std::wstring_view text);
    /// Latin-1 bytes, as the workbooks and cell edits give them.
    explicit s_activity_status(std::string_view text);
    int32_t as_long() const override { return m_value; }
};

class s_activity_type final : public CodeValue<s_activity_type> {
public:
    static constexpr int32_t kTaskDependent = 0;      // TT_Task
    static constexpr int32_t kResourceDependent = 1;  // TT_Rsrc
    static constexpr int32_t kLevelOfEffort = 2;      // TT_LOE
    static constexpr int32_t kStartMilestone = 3;     // TT_Mile
    static constexpr int32_t kFinishMilestone = 4;    // TT_FinMile
    static constexpr int32_t kWbsSummary = 5;         // TT_WBS

    using CodeValue::CodeValue;
    explicit s_activity_type(std::wstring_view text);
};

class s_leveling_priority final : public CodeValue<s_leveling_priority> {
public:
    using CodeValue::CodeValue;
    explicit s_leveling_priority(std::wstring_view text);
};

class s_duration_type final : public CodeValue<s_duration_type> {
public:
    using CodeValue::CodeValue;
    explicit s_duration_type(std::wstring_view text);
};

class s_constraint_type final : public CodeValue<s_constraint_type> {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kAsLateAsPossible = 1;  // CS_ALAP
    // The start constraints run from Start On to Mandatory Start, the finish ones from Finish On
    // to Mandatory Finish.
    static constexpr int32_t kStartOn = 2;           // CS_MSO
    static constexpr int32_t kStartOnOrBefore = 3;   // CS_MSOB
    static constexpr int32_t kStartOnOrAfter = 4;    // CS_MSOA
    static constexpr int32_t kMandatoryStart = 5;    // CS_MANDSTART
    static constexpr int32_t kFinishOn = 6;          // CS_MEO
    static constexpr int32_t kFinishOnOrBefore = 7;  // CS_MEOB
    static constexpr int32_t kFinishOnOrAfter = 8;   // CS_MEOA
    static constexpr int32_t kMandatoryFinish = 9;   // CS_MANDFIN

    /// A constraint on the start date, or on the finish date.
    static constexpr bool IsStartConstraint(int32_t code) noexcept {
        return code >= kStartOn && code <= kMandatoryStart;
    }
    static constexpr bool IsFinishConstraint(int32_t code) noexcept {
        return code >= kFinishOn && code <= kMandatoryFinish;
    }

    using CodeValue::CodeValue;
    explicit s_constraint_type(std::wstring_view text);
};

class s_percent_comlete_type final : public CodeValue<s_percent_comlete_type> {
public:
    using CodeValue::CodeValue;
    explicit s_percent_comlete_type(std::wstring_view text);
};

class s_project_status final : public CodeValue<s_project_status> {
public:
    static constexpr int32_t kActive = 0;    // WS_Open
    static constexpr int32_t kInactive = 1;  // WS_Closed
    static constexpr int32_t kPlanned = 2;   // WS_Planned
    static constexpr int32_t kWhatIf = 4;    // WS_Whatif

    using CodeValue::CodeValue;
    explicit s_project_status(std::wstring_view text);
};

class s_resource_type final : public CodeValue<s_resource_type> {
public:
    static constexpr int32_t kLabor = 0;     // RT_Labor
    static constexpr int32_t kNonlabor = 1;  // RT_Equip
    static constexpr int32_t kMaterial = 2;  // RT_Mat

    using CodeValue::CodeValue;
    explicit s_resource_type(std::wstring_view text);
    explicit s_resource_type(std::string_view text);
};

class s_rate_type final : public CodeValue<s_rate_type> {
public:
    using CodeValue::CodeValue;
    /// Unmatched text gives 0 (standard rate).
    explicit s_rate_type(std::wstring_view text);
    /// Unmatched bytes give 5, which displays as empty text.
    explicit s_rate_type(std::string_view text);
};

class s_relationship_type final : public CodeValue<s_relationship_type> {
public:
    using CodeValue::CodeValue;
    explicit s_relationship_type(std::wstring_view text);
};

/// Value of an indicator user-defined field. Built from text it carries the null flag.
class s_custom_indicator final : public CodeValue<s_custom_indicator> {
public:
    using CodeValue::CodeValue;
    explicit s_custom_indicator(std::wstring_view text);
    explicit s_custom_indicator(std::string_view text);
};

/// Kind of a WBS tree node.
class s_node_type final : public CodeValue<s_node_type> {
public:
    using CodeValue::CodeValue;
    static constexpr int32_t kWbs = 0;
    static constexpr int32_t kProject = 1;
    static constexpr int32_t kEps = 2;
};

/// Data type of a user-defined field.
class s_logical_data_type final : public CodeValue<s_logical_data_type> {
public:
    using CodeValue::CodeValue;
    explicit s_logical_data_type(std::wstring_view text);
};

class s_activity_code_type_scope final : public CodeValue<s_activity_code_type_scope> {
public:
    using CodeValue::CodeValue;
    explicit s_activity_code_type_scope(std::wstring_view text);
};

/// Built from text it carries the null flag.
class s_proficiency_level final : public CodeValue<s_proficiency_level> {
public:
    using CodeValue::CodeValue;
    explicit s_proficiency_level(std::wstring_view text);
    explicit s_proficiency_level(std::string_view text);
};

class s_rate_source final : public CodeValue<s_rate_source> {
public:
    using CodeValue::CodeValue;
    explicit s_rate_source(std::wstring_view text);
    explicit s_rate_source(std::string_view text);
};

/// Always displays as empty text.
class s_review_status final : public CodeValue<s_review_status> {
public:
    using CodeValue::CodeValue;
};

// The member functions are instantiated once, in s_codes.cpp.
extern template class CodeValue<s_calendar_type>;
extern template class CodeValue<s_activity_status>;
extern template class CodeValue<s_activity_type>;
extern template class CodeValue<s_leveling_priority>;
extern template class CodeValue<s_duration_type>;
extern template class CodeValue<s_constraint_type>;
extern template class CodeValue<s_percent_comlete_type>;
extern template class CodeValue<s_project_status>;
extern template class CodeValue<s_resource_type>;
extern template class CodeValue<s_rate_type>;
extern template class CodeValue<s_relationship_type>;
extern template class CodeValue<s_custom_indicator>;
extern template class CodeValue<s_node_type>;
extern template class CodeValue<s_logical_data_type>;
extern template class CodeValue<s_activity_code_type_scope>;
extern template class CodeValue<s_proficiency_level>;
extern template class CodeValue<s_rate_source>;
extern template class CodeValue<s_review_status>;

// Records hold many of these by value: the code sits in the base's padding.
static_assert(sizeof(void*) != 8 || sizeof(s_activity_status) == 16);

}  // namespace kestrel
