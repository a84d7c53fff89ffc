/*
 * Turns typed text and chosen items into pending progress edits and reads those edits back for the
 * tables. A cell edit passes from EditorKindOf and AcceptsKey, which settle the editor and its
 * opening key, to EditorText or OpenChoice for its starting state, then to ReadEditorText or
 * ChoiceValue for a value, and to StoreCellEdit, which writes it. Pending values live in the
 * ProgressUpdates handed in, where an update record keeps typed values in `edited` apart from
 * imported ones in `workbook`. SetAsideEdits alone holds edits outside the store, between Take and
 * PutBack.
 */
#include "app/progress_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <optional>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "catalogue/value_kinds.h"
#include "layouts/row.h"
#include "model/assignment_record.h"
#include "model/document.h"
#include "model/reference_records.h"
#include "model/task_record.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel::app {
namespace {

using document::ProgressUpdates;
using Pending = view::ProgressSource::Pending;

// Serves activity and assignment updates alike, as both carry the two maps. A null record, meaning
// the store has no update for it, counts as None. `text` is written only when a value is found, so
// on None it keeps what the caller had in it.
template <class Record>
Pending PendingOf(const Record* record, uint32_t fieldId, std::wstring& text) {
    if (!record) return Pending::None;
    if (const s_val* edited = record->edited.Find(fieldId)) {
        text = edited->to_string();
        return Pending::Edited;
    }
    if (const s_val* imported = record->workbook.Find(fieldId)) {
        text = imported->to_string();
        return Pending::Imported;
    }
    return Pending::None;
}

// Null for a row of another kind, which lets callers try the activity, then the assignment, then
// fall through to their answer for other rows.
document::TaskRecord* ActivityOf(view::Row& row) {
    return row.IsActivityRow() ? row.GetActivity() : nullptr;
}

document::AssignmentRecord* AssignmentOf(view::Row& row) {
    return row.IsAssignmentRow() ? row.GetAssignment() : nullptr;
}

// The shortest text without an exponent that reads back as the same number: 12.75, not
// 12.7500000001 or 12; never "1e+20", which no number editor takes.
std::wstring NumberText(double value) {
    // An infinity or NaN would be written as a word, which WholeNumber refuses, so it gives an
    // empty text instead.
    if (!std::isfinite(value)) return {};
    char buffer[400];  // the largest double has 309 digits; the smallest ends 326 places in
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    // to_chars writes no terminating zero, so `end` has to bound the text. Its output is plain
    // ASCII, so widening each char keeps it unchanged.
    return std::wstring(buffer, end);
}

// The whole text, blanks around it aside, as one number in the form the tables write ("-12.75",
// "45", ".5"); none for anything else: a comma, a blank or a letter inside, an exponent, a sign
// without digits or a number too large for a double.
std::optional<double> WholeNumber(std::wstring_view text) {
    while (!text.empty() && std::iswspace(wint_t(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::iswspace(wint_t(text.back()))) text.remove_suffix(1);
    std::string narrow;
    for (wchar_t c : text) {
        // Letting through only digits, "-" and "." makes the narrowing lossless and keeps
        // from_chars from seeing "inf" or "nan", which it would read as numbers. A leading "+" is
        // refused here too.
        if ((c < L'0' || c > L'9') && c != L'-' && c != L'.') return std::nullopt;
        narrow += char(c);
    }
    double value = 0.0;
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    // from_chars stops at the first character that does not fit: "1-2" reads as 1 with `end` at
    // the "-", so only `end == last` proves that the whole text was one number. An empty text or a
    // lone "-" fails through `ec`.
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value + 0.0;  // "-0" is 0
}

bool OnlyBlanks(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](wchar_t c) { return std::iswspace(wint_t(c)) != 0; });
}

}  // namespace

// Source ---------------------------------------------------------------------------------------

bool StoreProgressSource::IsModeOn() const { return m_updates.IsModeOn(); }
bool StoreProgressSource::HidesUpdates() const { return m_updates.HidesUpdates(); }

bool StoreProgressSource::IsActivityFieldEditable(const document::TaskRecord& activity,
                                                  uint32_t fieldId) const {
    return m_updates.IsActivityFieldEditable(&activity, fieldId);
}

bool StoreProgressSource::IsAssignmentFieldEditable(const document::AssignmentRecord& assignment,
                                                    uint32_t fieldId) const {
    return m_updates.IsAssignmentFieldEditable(&assignment, fieldId);
}

Pending StoreProgressSource::FindActivityPending(const document::TaskRecord& activity,
                                                 uint32_t fieldId, std::wstring& text) const {
    return PendingOf(m_updates.FindActivityUpdate(&activity), fieldId, text);
}

Pending StoreProgressSource::FindAssignmentPending(const document::AssignmentRecord& assignment,
                                                   uint32_t fieldId, std::wstring& text) const {
    return PendingOf(m_updates.FindAssignmentUpdate(&assignment), fieldId, text);
}

// Editors -------------------------------------------------------------------------------------

bool IsCodeColumn(const document::FieldDef& field) {
    return field.ValueKind() == document::kTextKind &&
           document::IsActivityCodeFamily(field.BaseId()) &&
           document::IsActivityCodeColumn(field.FieldId());
}

EditorKind EditorKindOf(const document::FieldDef& field, bool activityTable) {
    using document::ValueShape;
    const document::ValueKindTraits& traits = document::TraitsOfKind(field.ValueKind());
    // Checked before the shape, so a kind that takes no edit gets None even when its shape has an
    // editor below.
    if (!traits.editable) return EditorKind::None;
    switch (traits.shape) {
        case ValueShape::Integer: return EditorKind::Integer;
        case ValueShape::Decimal: return EditorKind::Decimal;
        case ValueShape::Percent: return EditorKind::Percent;
        case ValueShape::Date: return EditorKind::Date;
        case ValueShape::Code: return activityTable ? EditorKind::Choice : EditorKind::None;
        case ValueShape::Text:
            return activityTable && IsCodeColumn(field) ? EditorKind::Choice : EditorKind::Text;
        default: return EditorKind::None;
    }
}

// `codeColumn` changes the answer only for the Text kind. In the activity table a code column is
// already a Choice, so the flag matters where EditorKindOf gave Text for one, in the assignment
// table.
bool AcceptsKey(EditorKind kind, bool codeColumn, EditKey key) {
    switch (key) {
    case EditKey::Enter: return kind != EditorKind::None;
    case EditKey::Character:
        // Any character, read or not: one left out would join the characters around it.
        return kind == EditorKind::Integer || kind == EditorKind::Decimal ||
               kind == EditorKind::Percent || (kind == EditorKind::Text && !codeColumn);
    default: return false;
    }
}

EditKey KeyOfChar(wchar_t ch) {
    // The range from 0x7F to 0xA0 takes in delete, the C1 controls and the no-break space, which
    // the locale's iswspace and iswcntrl may not report. So "4" is a Character, while a tab, a
    // space or Escape is Other.
    if (ch <= L' ' || (ch >= 0x7F && ch <= 0xA0) || std::iswspace(wint_t(ch)) ||
        std::iswcntrl(wint_t(ch)))
        return EditKey::Other;
    return EditKey::Character;
}

const s_val& ShownValue(const ProgressUpdates& updates, view::Row& row, uint32_t fieldId) {
    if (document::TaskRecord* activity = ActivityOf(row))
        return document::ShownActivityValue(updates, *activity, fieldId);
    if (document::AssignmentRecord* assignment = AssignmentOf(row))
        return document::ShownAssignmentValue(updates, *assignment, fieldId);
    // A row that is neither activity nor assignment has no updates to look in, so its own column
    // value is shown, with the shared null value standing in for a null pointer.
    const s_val* own = row.GetColumnValue(int(fieldId));
    return own ? *own : s_val::null_value();
}

std::wstring EditorText(EditorKind kind, const s_val& value) {
    // Tested before the conversions, so an absent value opens an empty editor and not one holding
    // a number.
    if (IsMissing(value) || value.is_null()) return {};
    switch (kind) {
    case EditorKind::Integer: return std::to_wstring(value.as_long());
    case EditorKind::Decimal:
    case EditorKind::Percent: return NumberText(value.as_double());
    case EditorKind::Text: return value.to_string();
    default: return {};
    }
}

// For the number and text kinds exactly one of `value`, `refused` and `emptied` is set on return;
// for the other kinds none is. Callers must therefore test `value` before they dereference it.
EditorReading ReadEditorText(EditorKind kind, std::wstring_view text) {
    EditorReading read;
    const bool number =
        kind == EditorKind::Integer || kind == EditorKind::Decimal || kind == EditorKind::Percent;
    if (!number && kind != EditorKind::Text) return read;
    // An empty value would be written as an empty cell, which reads back as no value.
    if (text.empty() || (number && OnlyBlanks(text))) {
        // Blanks alone empty a number editor, but in a text editor they are a value and are stored
        // as typed.
        read.emptied = true;
        return read;
    }
    if (kind == EditorKind::Text) {
        read.value.reset(new s_string(std::wstring(text)));
        return read;
    }
    const std::optional<double> value = WholeNumber(text);
    if (!value) {
        read.refused = document::Refusal::NotANumber;
        return read;
    }
    // Judged by the value and not by the spelling: "45.0" is whole and commits as 45, "12.5" is
    // not.
    const bool whole = *value == std::trunc(*value);
    switch (kind) {
    case EditorKind::Integer:
        // The range has to be checked before the cast, since converting a double outside int32_t
        // is undefined. 2147483647 passes; 2147483648 is refused with the same reason as 1.5.
        if (!whole || *value < double(INT32_MIN) || *value > double(INT32_MAX))
            read.refused = document::Refusal::NotAWholeNumber;
        else
            read.value.reset(new s_int(int32_t(*value)));
        break;
    case EditorKind::Percent:
        // The range is tested before wholeness, which decides the reason given: 100.5 is out of
        // range, 99.5 is not a whole number. Both 0 and 100 are accepted.
        if (*value < 0.0 || *value > 100.0)
            read.refused = document::Refusal::PercentOutOfRange;
        else if (!whole)
            read.refused = document::Refusal::NotAWholeNumber;
        else
            read.value.reset(new s_percent(*value));
        break;
    // Only Decimal gets this far, as Text and the kinds without a parser have returned above.
    default: read.value.reset(new s_double(*value)); break;
    }
    return read;
}

ChoiceOpening OpenChoice(const std::vector<std::wstring>& items, std::wstring_view cellText,
                         bool codeColumn) {
    // An empty cell text would be the beginning of every item, so it is kept out of the search and
    // `own` stays -1. The first match ends the loop.
    ChoiceOpening opening;
    // The item that begins with the cell's text: a status's word or a code's name.
    if (!cellText.empty())
        for (size_t k = 0; k < items.size() && opening.own < 0; ++k)
            if (std::wstring_view(items[k]).substr(0, cellText.size()) == cellText)
                opening.own = int(k);
    opening.selected = opening.own;
    // Here `selected` and `own` part: an empty code cell over two items opens with selected 0 and
    // own -1. A text that matches no item leaves both at -1, so the list does not suggest a code
    // in place of an unknown one.
    if (opening.own < 0 && cellText.empty() && codeColumn && !items.empty()) opening.selected = 0;
    return opening;
}

EditTarget EditTarget::Of(view::Row& row) { return {ActivityOf(row), AssignmentOf(row)}; }

const void* EditTarget::Record() const noexcept {
    if (activity) return activity;
    return assignment;
}

bool StoreCellEdit(ProgressUpdates& updates, const EditTarget& target, uint32_t fieldId,
                   const s_val& value) {
    // Both store calls answer with a pointer that is null when nothing was stored, and that
    // becomes the result.
    if (target.activity)
        return document::StoreActivityEdit(updates, target.activity, fieldId, value) != nullptr;
    if (target.assignment)
        return updates.SetAssignmentValue(target.assignment, fieldId, value) != nullptr;
    return false;
}

// Erases from `edited` only. A workbook value for the same field stays in the record and is what
// the cell shows next.
bool ClearCellEdit(ProgressUpdates& updates, view::Row& row, uint32_t fieldId) {
    if (document::TaskRecord* activity = ActivityOf(row)) {
        auto* record = updates.FindActivityUpdate(activity);
        return record && record->edited.Erase(fieldId);
    }
    if (document::AssignmentRecord* assignment = AssignmentOf(row)) {
        auto* record = updates.FindAssignmentUpdate(assignment);
        return record && record->edited.Erase(fieldId);
    }
    return false;
}

bool RowHasEdits(const ProgressUpdates& updates, view::Row& row) {
    if (document::TaskRecord* activity = ActivityOf(row)) {
        const auto* record = updates.FindActivityUpdate(activity);
        return record && !record->edited.Empty();
    }
    if (document::AssignmentRecord* assignment = AssignmentOf(row)) {
        const auto* record = updates.FindAssignmentUpdate(assignment);
        return record && !record->edited.Empty();
    }
    return false;
}

bool DiscardRowEdits(ProgressUpdates& updates, view::Row& row) {
    // This check must come first: it proves that the update record exists, and the lookups below
    // dereference their result without testing it.
    if (!RowHasEdits(updates, row)) return false;
    if (document::TaskRecord* activity = ActivityOf(row))
        updates.FindActivityUpdate(activity)->edited.Clear();
    else if (document::AssignmentRecord* assignment = AssignmentOf(row))
        updates.FindAssignmentUpdate(assignment)->edited.Clear();
    return true;
}

namespace {

// These overloads let Hold compare either kind of key: an activity's id text, or the three ids of
// an assignment.
bool SameKey(const std::wstring& a, const std::wstring& b) { return a == b; }
bool SameKey(const document::detail::AssignmentKey& a, const document::detail::AssignmentKey& b) {
    return document::detail::AssignmentKeyEqual()(a, b);
}

// Moves a record's edits into those held for its key, a later edit of a cell replacing the
// earlier one.
template <class Held, class Key>
void Hold(std::vector<Held>& held, size_t project, Key key, document::FieldValueMap& edits) {
    // The project's place is part of the match, so equal keys in two projects are held apart.
    auto found = std::find_if(held.begin(), held.end(), [&](const Held& h) {
        return h.project == project && SameKey(h.key, key);
    });
    if (found == held.end()) {
        held.push_back({project, std::move(key), {}});
        // Taken afresh because push_back may move the vector's elements and invalidate `found`.
        found = held.end() - 1;
    }
    for (const auto& [field, value] : edits)
        if (value) found->edits.Set(field, *value);
    // Clearing is what takes the edits out of the store, and it must follow the loop that reads
    // them.
    edits.Clear();
}

// Puts held edits into the record, each where no edit holds its cell; without a record, into one
// `store` makes from the schedule's record (null when the schedule has none).
template <class Record, class Scheduled, class Store>
void PutBackInto(Record* record, Scheduled* scheduled, const document::FieldValueMap& edits,
                 Store store) {
    for (const auto& [field, value] : edits) {
        if (!value) continue;
        if (record) {
            // An edit typed after Take wins over the held one.
            if (!record->edited.Find(field)) record->edited.Set(field, *value);
        } else if (scheduled) {
            // Keeping the returned record sends the remaining fields through the branch above.
            // With three held fields and no record, the first goes through `store` and the other
            // two are set directly. If `store` gives null, the next field tries again.
            record = store(scheduled, field, *value);
        }
    }
}

}  // namespace

void SetAsideEdits::Take(ProgressUpdates& updates) {
    // Held edits belong to one store, told by its address. Taking from another store drops what
    // was held, since project places and keys of the first mean nothing in the second. `m_from` is
    // only compared, never dereferenced.
    if (m_from != &updates) Clear();
    m_from = &updates;
    const auto& projects = updates.Projects();
    // The index is kept with each edit and is how PutBack finds the project again, so it relies on
    // the store's projects keeping their order in between.
    for (size_t p = 0; p < projects.size(); ++p) {
        for (const auto& record : projects[p]->ActivityUpdates())
            if (!record->edited.Empty())
                Hold(m_activities, p, record->GetActivityId().text(), record->edited);
        for (const auto& record : projects[p]->AssignmentUpdates())
            if (!record->edited.Empty())
                Hold(m_assignments, p,
                     document::detail::AssignmentKey{record->GetActivityId().text(),
                                                     record->GetResourceId().text(),
                                                     record->GetRoleId().text()},
                     record->edited);
    }
}

void SetAsideEdits::PutBack(ProgressUpdates& updates) {
    // Also true when nothing is held, as Clear leaves `m_from` null, so a second PutBack does
    // nothing.
    if (m_from != &updates) {
        Clear();
        return;
    }
    const auto& projects = updates.Projects();
    // A record read anew from its workbook since (a save, a read) is found by its key; one gone
    // is made again from its schedule record.
    for (const Held<std::wstring>& held : m_activities) {
        // Edits of a project place the list no longer has are passed over, and the Clear at the
        // end lets them go.
        if (held.project >= projects.size()) continue;
        document::ProjectUpdate& project = *projects[held.project];
        // Only a view of the held text, valid because `m_activities` is not changed until the loop
        // is over.
        const TextRef key{std::wstring_view(held.key)};
        document::ActivityUpdate* record = project.FindActivity(key);
        // The schedule is searched only when no update record exists, and an edit whose key is in
        // neither is dropped.
        PutBackInto(record, record ? nullptr : project.FindScheduleActivity(key), held.edits,
                    [&](document::TaskRecord* activity, uint32_t field, const s_val& value) {
                        return updates.SetActivityValue(activity, field, value);
                    });
    }
    for (const Held<document::detail::AssignmentKey>& held : m_assignments) {
        if (held.project >= projects.size()) continue;
        document::ProjectUpdate& project = *projects[held.project];
        const document::AssignmentKeyRef key = held.key.Ref();
        document::AssignmentUpdate* record = project.FindAssignment(key);
        PutBackInto(record, record ? nullptr : project.FindScheduleAssignment(key), held.edits,
                    [&](document::AssignmentRecord* assignment, uint32_t field,
                        const s_val& value) {
                        return updates.SetAssignmentValue(assignment, field, value);
                    });
    }
    // Runs whether or not each edit found a place, so one Take is put back at most once.
    Clear();
}

void SetAsideEdits::Clear() {
    m_from = nullptr;
    m_activities.clear();
    m_assignments.clear();
}

std::vector<std::wstring> ChoiceItems(const document::Document& document,
                                      const document::FieldDef& field) {
    std::vector<std::wstring> items;
    if (field.ValueKind() == document::kActivityStatusKind) {
        // Lists the codes from 3 down to 1. ChoiceValue goes back from the item's text and not
        // from its position, so the order here does not affect which status is stored.
        for (int status : {3, 2, 1}) items.push_back(s_activity_status(status).to_string());
        return items;
    }
    const uint32_t type = document::ActivityCodeTypeOf(field.FieldId());
    // The null test comes first, so a code without a type is never matched by whatever its value
    // holds.
    for (const auto& code : document.activity_codes)
        if (!code->actv_code_type_id.is_null() && code->actv_code_type_id.value() == type)
            items.push_back(code->short_name.to_string());
    return items;
}

ValuePtr ChoiceValue(const document::FieldDef& field, std::wstring_view item) {
    if (field.ValueKind() == document::kActivityStatusKind) {
        if (item.empty()) return nullptr;
        // Read from text the code comes flagged null; the edit is a present status.
        const int32_t code = s_activity_status(item).value();
        // Codes 1 to 3 are the ones ChoiceItems offers; any other result means the text named no
        // status.
        if (code < 1 || code > 3) return nullptr;
        return ValuePtr(new s_activity_status(code));
    }
    // The item is taken as it stands, without a lookup among the document's codes, so the caller
    // should pass one that ChoiceItems returned.
    return ValuePtr(new s_string(std::wstring(item)));
}

const document::CalendarRecord* ActivityCalendarOf(const EditTarget& target) {
    if (target.activity) return document::CalendarOf(*target.activity);
    if (target.assignment) return document::CalendarOf(*target.assignment);
    return nullptr;
}

}  // namespace kestrel::app
