/*
 * Declares the functions that turn one text value of a row into one stored field: the table
 * selects the function, and the column code selects the field inside it. The record comes in by
 * reference and is changed in place, so a row is built by calling the same setter on one record
 * for value after value. The value comes in as a view, and a code has meaning only together with
 * its own table. Nothing is returned, so the caller is not told whether a value was stored or
 * ignored.
 */
#pragma once
// One setter per XER table: stores one value of a "%R" row into the row's record. `code` is the
// column's code in its table (xer_dictionary.h); codes the table does not store change nothing.
#include <string_view>

namespace kestrel::document {
// Forward declarations are enough because the setters take their records by reference, which keeps
// the model headers out of the files that include this one. Code that creates a record or touches
// its fields still needs the model header.
class ActivityCodeRecord;
class ActivityCodeTypeRecord;
class ActivityCodeAssignmentRecord;
class ActivityStepRecord;
class ObsRecord;
class WbsRecord;
class TaskRecord;
class ProjectRecord;
class ResourceRecord;
class ResourceRateRecord;
class ResourceCodeRecord;
class ResourceCodeTypeRecord;
class ResourceCodeAssignmentRecord;
class ResourceRoleRecord;
class AssignmentRecord;
class ShiftRecord;
class ShiftPeriodRecord;
class CalendarRecord;
class RoleRecord;
class RoleRateRecord;
class RoleLimitRecord;
class CurrencyRecord;
class RelationshipRecord;
class ProjectCodeRecord;
class ProjectCodeTypeRecord;
class ProjectCodeAssignmentRecord;
class UdfTypeRecord;
class UdfValueRecord;
class MemoTypeRecord;
class MemoRecord;
class ResourceCurveRecord;
class UnitOfMeasureRecord;
class FeedbackRecord;
class TaskNoteRecord;
}  // namespace kestrel::document

namespace kestrel::document::xer {

// Activities, projects, WBS, assignments.
void SetTaskField(TaskRecord& r, std::string_view bytes, int code);
void SetProjectField(ProjectRecord& r, std::string_view bytes, int code);
void SetProjwbsField(WbsRecord& r, std::string_view bytes, int code);
void SetTaskrsrcField(AssignmentRecord& r, std::string_view bytes, int code);
void SetCalendarField(CalendarRecord& r, std::string_view bytes, int code);

// Resources and their rates.
void SetRsrcField(ResourceRecord& r, std::string_view bytes, int code);
void SetRsrcrateField(ResourceRateRecord& r, std::string_view bytes, int code);

// Reference tables.
void SetActvcodeField(ActivityCodeRecord& r, std::string_view bytes, int code);
void SetActvtypeField(ActivityCodeTypeRecord& r, std::string_view bytes, int code);
void SetTaskactvField(ActivityCodeAssignmentRecord& r, std::string_view bytes, int code);
void SetTaskprocField(ActivityStepRecord& r, std::string_view bytes, int code);
void SetObsField(ObsRecord& r, std::string_view bytes, int code);
void SetRcatvalField(ResourceCodeRecord& r, std::string_view bytes, int code);
void SetRcattypeField(ResourceCodeTypeRecord& r, std::string_view bytes, int code);
void SetRsrcrcatField(ResourceCodeAssignmentRecord& r, std::string_view bytes, int code);
void SetRsrcroleField(ResourceRoleRecord& r, std::string_view bytes, int code);
void SetShiftField(ShiftRecord& r, std::string_view bytes, int code);
void SetShiftperField(ShiftPeriodRecord& r, std::string_view bytes, int code);
void SetRolesField(RoleRecord& r, std::string_view bytes, int code);
void SetRolerateField(RoleRateRecord& r, std::string_view bytes, int code);
void SetRolelimitField(RoleLimitRecord& r, std::string_view bytes, int code);
void SetCurrtypeField(CurrencyRecord& r, std::string_view bytes, int code);
void SetTaskpredField(RelationshipRecord& r, std::string_view bytes, int code);
void SetPcatvalField(ProjectCodeRecord& r, std::string_view bytes, int code);
void SetPcattypeField(ProjectCodeTypeRecord& r, std::string_view bytes, int code);
void SetProjpcatField(ProjectCodeAssignmentRecord& r, std::string_view bytes, int code);
void SetUdftypeField(UdfTypeRecord& r, std::string_view bytes, int code);
void SetUdfvalueField(UdfValueRecord& r, std::string_view bytes, int code);
void SetMemotypeField(MemoTypeRecord& r, std::string_view bytes, int code);
// Both memo tables fill the same record type, so the compiler does not notice when the two setters
// are swapped. They place their ids differently: second_id gets the task id here and the project
// id in SetWbsmemoField.
void SetTaskmemoField(MemoRecord& r, std::string_view bytes, int code);
void SetWbsmemoField(MemoRecord& r, std::string_view bytes, int code);
void SetRsrccurvdataField(ResourceCurveRecord& r, std::string_view bytes, int code);
void SetUmeasureField(UnitOfMeasureRecord& r, std::string_view bytes, int code);
// Storing the feedback text also splits it, so one call with that column can change more of the
// record than the field named by the code.
void SetTaskfdbkField(FeedbackRecord& r, std::string_view bytes, int code);
void SetTasknoteField(TaskNoteRecord& r, std::string_view bytes, int code);

}  // namespace kestrel::document::xer
