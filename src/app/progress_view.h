#pragma once
// Progress-update mode between the store and the tables, without a window: the tables' progress
// source over the store, which editor a cell takes and which keys open it, the text an editor
// opens with, the value its text commits, and the date-time format of the date editor.
//
//   StoreProgressSource source(ProgressUpdates::Of(doc));
//   activityTable.SetProgressSource(&source);
//   EditorKind kind = EditorKindOf(*field, /*activityTable=*/true);
//   if (AcceptsKey(kind, IsCodeColumn(*field), EditKey::Digit)) ...
//   StoreCellEdit(updates, row, field->FieldId(), *ParseEditorText(kind, L"45"));
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/s_val.h"
#include "views/progress_source.h"

namespace kestrel {
struct DateFormatSettings;
}

namespace kestrel::document {
class CalendarRecord;
class Document;
class FieldDef;
class ProgressUpdates;
}  // namespace kestrel::document

namespace kestrel::view {
class Row;
}

namespace kestrel::app {

/// The tables' view of the store: edits first, then workbook values, while the mode is on.
class StoreProgressSource final : public view::ProgressSource {
public:
    explicit StoreProgressSource(document::ProgressUpdates& updates) : m_updates(updates) {}

    bool IsModeOn() const override;
    bool HidesUpdates() const override;
    bool IsActivityFieldEditable(const document::TaskRecord& activity,
                                 uint32_t fieldId) const override;
    bool IsAssignmentFieldEditable(const document::AssignmentRecord& assignment,
                                   uint32_t fieldId) const override;
    Pending FindActivityPending(const document::TaskRecord& activity, uint32_t fieldId,
                                std::wstring& text) const override;
    Pending FindAssignmentPending(const document::AssignmentRecord& assignment, uint32_t fieldId,
                                  std::wstring& text) const override;

private:
    document::ProgressUpdates& m_updates;
};

/// The in-place editors, one per kind of value.
enum class EditorKind : uint8_t { None, Integer, Decimal, Percent, Choice, Date, Text };

/// An activity-code column: a text field of the code family.
bool IsCodeColumn(const document::FieldDef& field);
/// The editor of a field in the activity table (`activityTable`) or the assignment table; None
/// for a kind that takes no edit (statuses only edit in the activity table).
EditorKind EditorKindOf(const document::FieldDef& field, bool activityTable);

/// The keys that may open an editor.
enum class EditKey : uint8_t { Enter, Digit, Letter, Minus, Period, Other };
/// Whether the key opens the editor of the kind: every kind opens on Enter, the number and text
/// editors also on the characters they take; a status, code or date cell on Enter alone.
bool AcceptsKey(EditorKind kind, bool codeColumn, EditKey key);
/// The key class of a typed character.
EditKey KeyOfChar(wchar_t ch);

/// The value a cell shows in the mode: the edit, else the workbook value, else the record's own
/// value. Never null.
const s_val& ShownValue(const document::ProgressUpdates& updates, view::Row& row,
                        uint32_t fieldId);
/// The text an editor opens with: the shown value at full precision ("12.75", "45"), empty for an
/// empty value; dates and choices are the editors' own business.
std::wstring EditorText(EditorKind kind, const s_val& value);
/// The value an editor's text commits: numbers read leniently (no digits read as 0; a percent
/// held within 0 to 100), text as it stands. Null for a kind that parses no text.
ValuePtr ParseEditorText(EditorKind kind, std::wstring_view text);

/// Stores an edit of the row's activity or assignment. Setting a percent complete above 0 on an
/// activity whose shown status is Not Started also sets In Progress. False when nothing was
/// stored (no record row, or its project takes no edits).
bool StoreCellEdit(document::ProgressUpdates& updates, view::Row& row, uint32_t fieldId,
                   const s_val& value);
/// Drops the pending edit of the row's field; false when there was none.
bool ClearCellEdit(document::ProgressUpdates& updates, view::Row& row, uint32_t fieldId);
/// Drops every pending edit of the row's record; false when it had none.
bool DiscardRowEdits(document::ProgressUpdates& updates, view::Row& row);
/// True when the row's record has pending edits.
bool RowHasEdits(const document::ProgressUpdates& updates, view::Row& row);

/// The choices of a choice editor: the three statuses in the label language, or the short names
/// of the code type's values in document order.
std::vector<std::wstring> ChoiceItems(const document::Document& document,
                                      const document::FieldDef& field);
/// The value a chosen item commits: a status (null when the text names none) or a code's name.
ValuePtr ChoiceValue(const document::FieldDef& field, std::wstring_view item);

/// The date editor's format from the date settings: "dd-MMM-yy HH:mm"-like parts in the
/// settings' order, minutes only after an hour; empty for an unknown order.
std::wstring BuildDateTimeFormat(const DateFormatSettings& settings);
/// Seconds (wall clock, no zone) as the format writes them.
std::wstring FormatDateTime(std::wstring_view format, int64_t seconds);
/// A date the editor read, and whether its text gave the time of day.
struct TypedDate {
    int64_t seconds = 0;  ///< at 00:00 when the text gave no time
    bool hasTime = false;
    bool operator==(const TypedDate&) const = default;
};
/// Text read by the format: its numbers and month names in its order, any run of blanks or
/// punctuation where the format has a separator, the time optional, also where the format shows
/// none ("05-Mar-24 13:45"); else an ISO date ("2024-03-05 08:00"). None for anything else or an
/// impossible date (never rolled over).
std::optional<TypedDate> ParseDateTime(std::wstring_view format, std::wstring_view text);

/// Whether a date field holds a finish (an actual finish), whose time of day is the end of work.
bool IsFinishDateField(uint32_t fieldId);
/// The calendar of the row's activity (for an assignment, of its activity); null without one.
const document::CalendarRecord* ActivityCalendarOf(view::Row& row);
/// The instant a typed date commits. A typed time stands. A date without one keeps the time of
/// day of `previous` (the cell's value, when it had one); else it takes the start of the
/// calendar's work that day (for a finish field, its end), the calendar's usual day when that day
/// has no work, and 08:00 (17:00) without a calendar or any work in it.
int64_t CommittedDate(const TypedDate& typed, std::optional<int64_t> previous,
                      const document::CalendarRecord* calendar, bool finishField);

}  // namespace kestrel::app
