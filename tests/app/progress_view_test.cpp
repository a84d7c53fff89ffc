// What an in-place editor opens with and commits, which keys open it, and the edits of a row,
// without a window.
#include "app/progress_view.h"

#include <gtest/gtest.h>

#include <optional>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "layouts/row.h"
#include "model/assignment_record.h"
#include "model/task_record.h"
#include "update/update_test_support.h"
#include "values/label_table.h"
#include "values/s_codes.h"
#include "values/s_number.h"
#include "values/s_string.h"

namespace kestrel::app {
namespace {

using document::LabelsTest;
using document::Scene;

// Enter opens every editor; a character opens the number and text editors with it, whether
// their kind reads it or not, so that none is lost while the next one opens the editor.
TEST(CellEditor, KindsAndTheKeysThatOpenThem) {
    Scene scene("editor_kinds");
    const document::FieldCatalog& fields = *scene.Doc().fields;
    struct Case {
        uint32_t field;
        bool activityTable;
        EditorKind kind;
        bool character;
    };
    const Case cases[] = {
        {162, true, EditorKind::Percent, true},    {123, true, EditorKind::Choice, false},
        {54, true, EditorKind::Date, false},       {100900, true, EditorKind::Text, true},
        {100903, true, EditorKind::Decimal, true}, {711, false, EditorKind::Percent, true},
        {664, false, EditorKind::Date, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const document::FieldDef* field = c.activityTable ? fields.FindActivityField(c.field)
                                                          : fields.FindAssignmentField(c.field);
        ASSERT_NE(field, nullptr);
        const EditorKind kind = EditorKindOf(*field, c.activityTable);
        EXPECT_EQ(kind, c.kind);
        const bool code = IsCodeColumn(*field);
        EXPECT_TRUE(AcceptsKey(kind, code, EditKey::Enter));
        EXPECT_EQ(AcceptsKey(kind, code, EditKey::Character), c.character);
        EXPECT_FALSE(AcceptsKey(kind, code, EditKey::Other));
    }
    // A status opens no editor in the assignment table.
    EXPECT_EQ(EditorKindOf(*fields.FindActivityField(123), false), EditorKind::None);
    for (wchar_t c : {L'q', L'7', L'-', L'.', L',', L'e', L'+', L'%', L'\u00e9'}) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(KeyOfChar(c), EditKey::Character);
    }
    for (wchar_t c : {L' ', L'\t', L'\r', L'\b', wchar_t(0x1B), wchar_t(0x7F), wchar_t(0xA0)}) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(KeyOfChar(c), EditKey::Other);
    }
}

TEST(CellEditor, OpensWithTheShownValueAtFullPrecision) {
    struct Case {
        EditorKind kind;
        ValuePtr value;
        std::wstring text;
    };
    Case cases[] = {
        {EditorKind::Decimal, ValuePtr(new s_double(12.75)), L"12.75"},
        {EditorKind::Decimal, ValuePtr(new s_double()), L""},  // empty, never "0"
        {EditorKind::Percent, ValuePtr(new s_percent(45)), L"45"},
        {EditorKind::Percent, ValuePtr(new s_percent(37.5)), L"37.5"},
        {EditorKind::Percent, ValuePtr(new s_percent(99.9921020408163)), L"99.9921020408163"},
        {EditorKind::Decimal, ValuePtr(new s_double(1e20)), L"100000000000000000000"},
        {EditorKind::Decimal, ValuePtr(new s_double(-0.00001)), L"-0.00001"},
        {EditorKind::Integer, ValuePtr(new s_int(-3)), L"-3"},
        {EditorKind::Text, ValuePtr(new s_string(std::wstring(L"Crew B"))), L"Crew B"},
        {EditorKind::Text, ValuePtr(&s_val::null_value()), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EditorText(c.kind, *c.value), c.text);
    }
}

// An editor's whole text is read as one value of its kind, or refused: nothing typed is read as
// 0, clamped, cut at a separator, or joined across a character dropped.
TEST(CellEditor, ReadsTheWholeTextOrRefusesIt) {
    using document::Refusal;
    struct Case {
        EditorKind kind;
        std::wstring text;
        std::optional<double> value;  // none: refused
        std::optional<Refusal> why = std::nullopt;
    };
    const Case cases[] = {
        {EditorKind::Percent, L"45", 45},
        {EditorKind::Percent, L"0", 0},
        {EditorKind::Percent, L"100", 100},
        {EditorKind::Percent, L" 45\t", 45},  // blanks around a number are no part of it
        {EditorKind::Percent, L"45.0", 45},
        // A percent is typed whole; one it opens on with decimals is no edit, and never read.
        {EditorKind::Percent, L"3.5", {}, Refusal::NotAWholeNumber},
        {EditorKind::Percent, L"99.9921020408163", {}, Refusal::NotAWholeNumber},
        {EditorKind::Percent, L"335", {}, Refusal::PercentOutOfRange},
        {EditorKind::Percent, L"100.01", {}, Refusal::PercentOutOfRange},
        {EditorKind::Percent, L"-5", {}, Refusal::PercentOutOfRange},  // never 5
        {EditorKind::Percent, L"3,5", {}, Refusal::NotANumber},        // never 35
        {EditorKind::Percent, L"abc", {}, Refusal::NotANumber},
        {EditorKind::Percent, L"4 5", {}, Refusal::NotANumber},
        {EditorKind::Percent, L"1.2.3", {}, Refusal::NotANumber},
        {EditorKind::Percent, L".", {}, Refusal::NotANumber},
        {EditorKind::Integer, L"-7", -7},
        {EditorKind::Integer, L"2147483647", 2147483647},
        {EditorKind::Integer, L"7.0", 7},
        {EditorKind::Integer, L"7.5", {}, Refusal::NotAWholeNumber},
        {EditorKind::Integer, L"2147483648", {}, Refusal::NotAWholeNumber},
        {EditorKind::Integer, L"1e3", {}, Refusal::NotANumber},  // never 13
        {EditorKind::Integer, L" -7x", {}, Refusal::NotANumber},
        {EditorKind::Integer, L"-", {}, Refusal::NotANumber},
        {EditorKind::Decimal, L"3.25", 3.25},
        {EditorKind::Decimal, L"-.5", -0.5},
        {EditorKind::Decimal, L"100000000000000000000", 1e20},
        {EditorKind::Decimal, L"1,5", {}, Refusal::NotANumber},    // never 15, in any language
        {EditorKind::Decimal, L"1,234", {}, Refusal::NotANumber},  // never 1234
        {EditorKind::Decimal, L"1 234", {}, Refusal::NotANumber},
        {EditorKind::Decimal, L"1e5", {}, Refusal::NotANumber},
        {EditorKind::Decimal, L"3-", {}, Refusal::NotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EditorReading read = ReadEditorText(c.kind, c.text);
        EXPECT_FALSE(read.emptied);
        EXPECT_EQ(bool(read.value), c.value.has_value());
        EXPECT_EQ(read.refused, c.why);
        if (read.value && c.value) {
            EXPECT_EQ(c.kind == EditorKind::Integer ? double(read.value->as_long())
                                                     : read.value->as_double(),
                      *c.value);
        }
    }
    // The text a decimal editor opens with reads back as the value it shows, bit for bit.
    for (double shown : {99.9921020408163, 84.78, 12.75, 1.0 / 3.0, 0.1 + 0.2}) {
        SCOPED_TRACE(shown);
        const ValuePtr read =
            ReadEditorText(EditorKind::Decimal, EditorText(EditorKind::Decimal, s_double(shown)))
                .value;
        ASSERT_TRUE(read);
        EXPECT_EQ(read->as_double(), shown);
    }
    // Emptied, a number or a text is refused: a workbook keeps no empty value. A text is taken
    // as it stands.
    for (EditorKind kind :
         {EditorKind::Integer, EditorKind::Decimal, EditorKind::Percent, EditorKind::Text}) {
        for (const wchar_t* emptied : {L"", L" "}) {
            if (kind == EditorKind::Text && *emptied) continue;
            const EditorReading read = ReadEditorText(kind, emptied);
            EXPECT_TRUE(read.emptied);
            EXPECT_FALSE(read.value);
        }
    }
    EXPECT_EQ(ReadEditorText(EditorKind::Text, L"Keep Case").value->to_string(), L"Keep Case");
    EXPECT_EQ(ReadEditorText(EditorKind::Text, L"1,5").value->to_string(), L"1,5");
    EXPECT_FALSE(ReadEditorText(EditorKind::Date, L"x").value);
}

// A list opens on the item of its cell's value, which it then holds as no edit; over an empty
// code cell it opens on its first item, an edit from the start.
TEST(CellEditor, AChoiceListOpensOnItsCellsItem) {
    const std::vector<std::wstring> statuses = {L"Not Started", L"In Progress", L"Completed"};
    const std::vector<std::wstring> codes = {L"P1", L"P2", L"P3"};
    struct Case {
        const char* name;
        const std::vector<std::wstring>& items;
        std::wstring cell;
        bool code;
        int selected, own;
    };
    const std::vector<std::wstring> one = {L"KM1"};
    const std::vector<std::wstring> none;
    const Case cases[] = {
        {"a status", statuses, L"In Progress", false, 1, 1},
        {"no status", statuses, L"", false, -1, -1},
        {"a code", codes, L"P2", true, 1, 1},
        {"an empty code cell", codes, L"", true, 0, -1},
        {"an empty cell of a one-code type", one, L"", true, 0, -1},
        {"a type without codes", none, L"", true, -1, -1},
        {"a code no longer listed", codes, L"Q9", true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChoiceOpening opening = OpenChoice(c.items, c.cell, c.code);
        EXPECT_EQ(opening.selected, c.selected);
        EXPECT_EQ(opening.own, c.own);
    }
}

// Discarding brings back the schedule's values; clearing drops one cell's edit.
TEST(CellEditor, RowEditsAreDiscardedAndClearedByTheirRow) {
    Scene scene("editor_discard");
    document::ProgressUpdates& updates = scene.Updates();
    document::TaskRecord* task = scene.Task(L"A1000");
    view::ActivityRow row(*task);
    ASSERT_TRUE(StoreCellEdit(updates, EditTarget::Of(row), document::kActivityPercentCompleteField,
                              s_percent(5)));
    EXPECT_EQ(ShownValue(updates, row, document::kActivityStatusField).as_long(), 2);
    EXPECT_TRUE(RowHasEdits(updates, row));
    EXPECT_TRUE(ClearCellEdit(updates, row, document::kActivityPercentCompleteField));
    EXPECT_FALSE(ClearCellEdit(updates, row, document::kActivityPercentCompleteField));
    EXPECT_TRUE(DiscardRowEdits(updates, row));
    EXPECT_FALSE(RowHasEdits(updates, row));
    EXPECT_EQ(ShownValue(updates, row, document::kActivityStatusField).as_long(), 3);
}

// Edits set aside come back each to its own record, where no edit made since holds the cell, also
// when the records were read anew meanwhile (a save reads its workbook back) and must be made
// again.
TEST(SetAside, EditsComeBackUnderTheEditsMadeSince) {
    Scene scene("set_aside");
    document::ProgressUpdates& updates = scene.Updates();
    // One activity ID in each project.
    document::TaskRecord* first = scene.Task(L"A1000", 0);
    document::TaskRecord* second = scene.Task(L"A1000", 1);
    document::AssignmentRecord* assignment = scene.Assignment(5002);
    const uint32_t percent = document::kActivityPercentCompleteField;
    const uint32_t notes = 100900;
    ASSERT_NE(updates.SetActivityValue(first, percent, s_percent(30)), nullptr);
    ASSERT_NE(updates.SetActivityValue(first, notes, s_string(std::wstring(L"wet"))), nullptr);
    ASSERT_NE(updates.SetActivityValue(second, percent, s_percent(70)), nullptr);
    ASSERT_NE(updates.SetAssignmentValue(assignment, 711, s_percent(40)), nullptr);

    SetAsideEdits aside;
    aside.Take(updates);
    EXPECT_FALSE(aside.Empty());
    EXPECT_FALSE(updates.HasUnsavedEdits());
    for (const auto& project : updates.Projects()) project->ClearRecords();
    ASSERT_NE(updates.SetActivityValue(first, percent, s_percent(60)), nullptr);

    aside.PutBack(updates);
    EXPECT_TRUE(aside.Empty());
    const auto edited = [&](document::TaskRecord* task, uint32_t field) {
        const document::ActivityUpdate* record = updates.FindActivityUpdate(task);
        const s_val* value = record ? record->edited.Find(field) : nullptr;
        return value ? value->to_string() : std::wstring(L"none");
    };
    EXPECT_EQ(edited(first, percent), L"60%");
    EXPECT_EQ(edited(first, notes), L"wet");
    EXPECT_EQ(edited(second, percent), L"70%");
    const document::AssignmentUpdate* record = updates.FindAssignmentUpdate(assignment);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->edited.Find(711), nullptr);
    EXPECT_EQ(record->edited.Find(711)->to_string(), L"40%");

    // Let go, they are gone for good.
    aside.Take(updates);
    aside.Clear();
    aside.PutBack(updates);
    EXPECT_FALSE(updates.HasUnsavedEdits());
}

TEST_F(LabelsTest, StatusChoicesAndTheirValues) {
    Scene scene("editor_choice");
    const document::FieldDef& status =
        *scene.Doc().fields->FindActivityField(document::kActivityStatusField);
    const std::vector<std::wstring> items = ChoiceItems(scene.Doc(), status);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], s_activity_status(3).to_string());
    EXPECT_EQ(ChoiceValue(status, items[1])->as_long(), 2);
    EXPECT_FALSE(ChoiceValue(status, L""));  // nothing selected stores nothing
}

}  // namespace
}  // namespace kestrel::app
