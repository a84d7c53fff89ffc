#pragma once
// What the activity and assignment tables read of progress-update mode: whether it is on, which
// fields of a record take edits, and a record's pending value of a field (an unsaved edit, else
// the value read from the update workbook). The progress-update store answers it; a table
// without one shows the schedule's values.
#include <cstdint>
#include <string>

namespace kestrel::document {
class AssignmentRecord;
class TaskRecord;
}  // namespace kestrel::document

namespace kestrel::view {

class Row;

class ProgressSource {
public:
    /// Where a cell's pending value comes from.
    enum class Pending : uint8_t { None, Edited, Imported };

    virtual ~ProgressSource() = default;

    virtual bool IsModeOn() const = 0;
    /// Pending cells show the record's own value instead of the pending one.
    virtual bool HidesUpdates() const = 0;
    /// True when the record's project takes progress edits and the field is one of them.
    virtual bool IsActivityFieldEditable(const document::TaskRecord& activity,
                                         uint32_t fieldId) const = 0;
    virtual bool IsAssignmentFieldEditable(const document::AssignmentRecord& assignment,
                                           uint32_t fieldId) const = 0;
    /// The unsaved edit of the field, else its value read from the update workbook; `text`
    /// receives the value's display text.
    virtual Pending FindActivityPending(const document::TaskRecord& activity, uint32_t fieldId,
                                        std::wstring& text) const = 0;
    virtual Pending FindAssignmentPending(const document::AssignmentRecord& assignment,
                                          uint32_t fieldId, std::wstring& text) const = 0;

    /// The answers for a row's record: an activity or an assignment row; no other row has
    /// editable fields or pending values.
    bool IsFieldEditable(const Row& row, uint32_t fieldId) const;
    Pending FindPending(const Row& row, uint32_t fieldId, std::wstring& text) const;
};

}  // namespace kestrel::view
