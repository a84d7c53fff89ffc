#pragma once
// Progress-update mode between the store and the tables, without a window: the tables' progress
// source over the store, which editor a cell takes and which keys open it, the text an editor
// opens with and the value its text commits. The rules every value obeys, typed or imported
// (dates, the percent that starts an activity), are the store's: update/progress_rules.h.
//
//   StoreProgressSource source(ProgressUpdates::Of(doc));
//   activityTable.SetProgressSource(&source);
//   EditorKind kind = EditorKindOf(*field, /*activityTable=*/true);
//   if (AcceptsKey(kind, IsCodeColumn(*field), KeyOfChar(L'4'))) ...
//   StoreCellEdit(updates, EditTarget::Of(row), field->FieldId(),
//                 *ReadEditorText(kind, L"45").value);
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/progress_updates.h"
#include "update/update_messages.h"
#include "values/s_val.h"
#include "views/progress_source.h"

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

/// The keys that may open an editor: Enter, or a character typed (a blank or a control key is
/// neither).
enum class EditKey : uint8_t { Enter, Character, Other };
/// Whether the key opens the editor of the kind: every kind opens on Enter, the number and text
/// editors also on any character, which they then hold as typed; a status, code or date cell on
/// Enter alone.
bool AcceptsKey(EditorKind kind, bool codeColumn, EditKey key);
/// The key class of a typed character.
EditKey KeyOfChar(wchar_t ch);

/// The value a cell shows in the mode: the edit, else the workbook value, else the record's own
/// value. Never null.
const s_val& ShownValue(const document::ProgressUpdates& updates, view::Row& row,
                        uint32_t fieldId);
/// The text an editor opens with: the shown value at full precision ("12.75",
/// "99.99210204081633", "45"), empty for an empty value; dates and choices are the editors' own
/// business.
std::wstring EditorText(EditorKind kind, const s_val& value);

/// What an editor's text commits: a value, or why it commits none.
struct EditorReading {
    ValuePtr value;                            ///< null when the text is refused
    std::optional<document::Refusal> refused;  ///< why a text that is not empty is refused
    /// Refused as empty: a workbook keeps no empty value, so the schedule's would come back.
    bool emptied = false;
};
/// Reads an editor's whole text, as typed or pasted, by its kind; the one judge of what an
/// editor holds. A number editor's text is one number written as the tables write it (a sign,
/// digits, "." before decimals; blanks around it), else refused: no character is dropped so that
/// the others join. An integer is whole and within 32 bits; a percent a whole number from 0 to
/// 100 (an editor left as it opened, decimals and all, is no edit and is never read). A text
/// editor's text is taken as it stands. An emptied text or number is refused. Neither a value
/// nor a reason for a kind that parses no text (dates and choices).
EditorReading ReadEditorText(EditorKind kind, std::wstring_view text);

/// Where a choice list opens: `own` is the item of the cell's value (-1 when none is), and the
/// list opens with `selected`, which is `own`, or over an empty code cell the first item, which
/// the list then holds as an edit.
struct ChoiceOpening {
    int selected = -1;
    int own = -1;
};
ChoiceOpening OpenChoice(const std::vector<std::wstring>& items, std::wstring_view cellText,
                         bool codeColumn);

/// The activity or the assignment an edit of a row's cell is for. An open editor keeps it rather
/// than its row's place in the listing, which a new listing may give to another record.
struct EditTarget {
    document::TaskRecord* activity = nullptr;
    document::AssignmentRecord* assignment = nullptr;

    /// The record of an activity or assignment row; none for any other row.
    static EditTarget Of(view::Row& row);
    /// The record as its rows name it (Row::GetRecord); null for none.
    const void* Record() const noexcept;
    explicit operator bool() const noexcept { return activity || assignment; }
};

/// Stores an edit of the target's activity (StoreActivityEdit, with its percent rule) or
/// assignment, listed or not. False when nothing was stored (no record, or its project takes no
/// edits).
bool StoreCellEdit(document::ProgressUpdates& updates, const EditTarget& target, uint32_t fieldId,
                   const s_val& value);
/// Drops the pending edit of the row's field; false when there was none.
bool ClearCellEdit(document::ProgressUpdates& updates, view::Row& row, uint32_t fieldId);
/// Drops every pending edit of the row's record; false when it had none.
bool DiscardRowEdits(document::ProgressUpdates& updates, view::Row& row);
/// True when the row's record has pending edits.
bool RowHasEdits(const document::ProgressUpdates& updates, view::Row& row);

/// Edits taken out of a store and held aside, to be put back or let go: those a No declined as
/// another file was about to open, which stay the open schedule's when that file never replaces
/// it (its load fails or is cancelled). Held by the keys of their records, which outlive a save
/// or a read of the workbooks meanwhile.
class SetAsideEdits {
public:
    /// Takes every pending edit out of the store, joining those already held (a later one of a
    /// cell replaces an earlier).
    void Take(document::ProgressUpdates& updates);
    /// Puts the held edits back into the store they came from, each where no edit made since
    /// holds its cell, and holds nothing more.
    void PutBack(document::ProgressUpdates& updates);
    /// Lets them go.
    void Clear();
    bool Empty() const noexcept { return m_activities.empty() && m_assignments.empty(); }

private:
    template <class Key>
    struct Held {
        size_t project = 0;  // its place in the store's list
        Key key;
        document::FieldValueMap edits;
    };
    const document::ProgressUpdates* m_from = nullptr;
    std::vector<Held<std::wstring>> m_activities;
    std::vector<Held<document::detail::AssignmentKey>> m_assignments;
};

/// The choices of a choice editor: the three statuses in the label language, or the short names
/// of the code type's values in document order.
std::vector<std::wstring> ChoiceItems(const document::Document& document,
                                      const document::FieldDef& field);
/// The value a chosen item commits: a status (null when the text names none) or a code's name.
ValuePtr ChoiceValue(const document::FieldDef& field, std::wstring_view item);

/// The calendar of the target's activity (for an assignment, of its activity); null without one.
const document::CalendarRecord* ActivityCalendarOf(const EditTarget& target);

}  // namespace kestrel::app
