#pragma once
// Progress-update mode as a test sets it up for the activity and assignment tables: the editable
// fields, and pending texts keyed by an activity's code or an assignment's id.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/assignment_record.h"
#include "model/task_record.h"
#include "views/progress_source.h"

namespace kestrel::view::testing {

class FakeProgress : public ProgressSource {
public:
    struct Cell {
        std::wstring record;  ///< "A1" for the activity of that code, "11" for assignment 11
        uint32_t field;
        Pending kind;
        std::wstring text;
    };
    bool modeOn = true;
    bool hideUpdates = false;
    std::vector<uint32_t> editableFields;
    std::vector<Cell> pending;

    bool IsModeOn() const override { return modeOn; }
    bool HidesUpdates() const override { return hideUpdates; }
    bool IsActivityFieldEditable(const document::TaskRecord&, uint32_t fieldId) const override {
        return IsEditable(fieldId);
    }
    bool IsAssignmentFieldEditable(const document::AssignmentRecord&,
                                   uint32_t fieldId) const override {
        return IsEditable(fieldId);
    }
    Pending FindActivityPending(const document::TaskRecord& activity, uint32_t fieldId,
                                std::wstring& text) const override {
        return Find(activity.task_code.text(), fieldId, text);
    }
    Pending FindAssignmentPending(const document::AssignmentRecord& assignment, uint32_t fieldId,
                                  std::wstring& text) const override {
        return Find(std::to_wstring(assignment.taskrsrc_id.value()), fieldId, text);
    }

private:
    bool IsEditable(uint32_t fieldId) const {
        return std::find(editableFields.begin(), editableFields.end(), fieldId) !=
               editableFields.end();
    }
    Pending Find(const std::wstring& record, uint32_t fieldId, std::wstring& text) const {
        for (const Cell& c : pending) {
            if (c.record == record && c.field == fieldId) {
                text = c.text;
                return c.kind;
            }
        }
        return Pending::None;
    }
};

}  // namespace kestrel::view::testing
