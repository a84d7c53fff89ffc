// A loaded file's ids, dates and numbers are kept compact and shown through columns made after the load:
// every date a view reads is its field's current value, and the load itself reads none.
#include <gtest/gtest.h>

#include "loading/xer/xer_document.h"
#include "model/calendar_record.h"
#include "model/document_dump.h"
#include "model/reference_records.h"
#include "model/task_record.h"
#include "test_files.h"

namespace kestrel::document {
namespace {

TEST(CompactColumns, AfterALoadEveryDateReadsItsFieldFromAColumn) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromFile(test::Fixture("generated_300.xer")));
    ASSERT_FALSE(doc.activities.empty());
    ASSERT_FALSE(doc.assignments.empty());
    // Start, Finish (with their marks), Planned Start, Actual Finish of activities.
    for (const auto& t : doc.activities) {
        const std::pair<int, const DateCell*> fields[] = {{74, &t->start_date},
                                                          {62, &t->end_date},
                                                          {66, &t->target_start_date},
                                                          {53, &t->act_end_date}};
        for (const auto& [id, cell] : fields) {
            SCOPED_TRACE(id);
            const s_val* v = t->GetValue(id);
            ASSERT_TRUE(v->is_date());
            EXPECT_TRUE(cell->Holds(*static_cast<const s_date*>(v)));
        }
    }
    for (const auto& a : doc.assignments) {
        const s_val* v = a->GetValue(660);
        ASSERT_TRUE(v->is_date());
        EXPECT_TRUE(a->StartDate().Holds(*static_cast<const s_date*>(v)));
        EXPECT_EQ(a->GetValue(646), a->GetValue(646));
    }
    // Every field of every table read once more: all from columns, none made one by one.
    EXPECT_FALSE(DumpDocument(doc).empty());
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

/// The value object `v` answered for `cell`, which must be of the cell's value class.
template <class Cell>
bool Shows(const Cell& cell, const s_val* v) {
    const auto* value = dynamic_cast<const typename Cell::ValueType*>(v);
    return value && cell.Holds(*value);
}

TEST(CompactColumns, ActivityDurationsAndUnitsShowTheirCalendarsHours) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromFile(test::Fixture("generated_300.xer")));
    size_t withCalendar = 0;
    for (const auto& t : doc.activities) {
        // Original Duration, Budgeted Labor Units; Remaining Float keeps the default hours.
        const auto* duration = dynamic_cast<const s_dur*>(t->GetValue(79));
        const auto* units = dynamic_cast<const s_unit*>(t->GetValue(184));
        const auto* remainingFloat = dynamic_cast<const s_dur*>(t->GetValue(81));
        ASSERT_TRUE(duration && units && remainingFloat);
        EXPECT_DOUBLE_EQ(duration->Hours(), t->target_drtn_hr_cnt.Hours());
        EXPECT_DOUBLE_EQ(units->Value(), t->target_work_qty.Value());
        EXPECT_FALSE(remainingFloat->FactorsFromCalendar());
        if (!t->calendar) continue;
        ++withCalendar;
        const double perDay = t->calendar->day_hr_cnt.as_double();
        EXPECT_TRUE(duration->FactorsFromCalendar());
        EXPECT_DOUBLE_EQ(duration->Factors().perDay, perDay);
        EXPECT_DOUBLE_EQ(units->Factors().perDay, perDay);
        EXPECT_EQ(t->GetValue(79), duration);  // the column's value, taken once
    }
    EXPECT_GT(withCalendar, 0u);
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

TEST(CompactColumns, RelationshipTypesAndLagsReadFromColumns) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromFile(test::Fixture("generated_300.xer")));
    ASSERT_FALSE(doc.relationships.empty());
    for (const auto& r : doc.relationships) {
        EXPECT_TRUE(Shows(r->lag_hr_cnt, r->GetValue(593)));
        EXPECT_TRUE(Shows(r->pred_type, r->GetValue(631)));
        EXPECT_EQ(r->GetValue(603), r->GetValue(631));  // both sides, one value
    }
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

TEST(CompactColumns, AssignmentNumbersAfterDerivationReadFromColumns) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromFile(test::Fixture("generated_300.xer")));
    ASSERT_FALSE(doc.assignments.empty());
    for (const auto& a : doc.assignments) {
        // A file column, derived ones (totals, durations from the calendar, percentage), a
        // price whose kind derivation sets, a code and a flag.
        EXPECT_TRUE(Shows(a->remain_qty, a->GetValue(719)));
        EXPECT_TRUE(Shows(a->ActCost(), a->GetValue(650)));
        EXPECT_TRUE(Shows(a->RemainDuration(), a->GetValue(675)));
        EXPECT_TRUE(Shows(a->EffortCompletePct(), a->GetValue(711)));
        EXPECT_TRUE(Shows(a->cost_per_qty, a->GetValue(695)));
        EXPECT_TRUE(Shows(a->ot_factor, a->GetValue(694)));
        EXPECT_TRUE(Shows(a->rsrc_type, a->GetValue(704)));
        EXPECT_TRUE(Shows(a->rollup_dates_flag, a->GetValue(687)));
        EXPECT_EQ(a->GetValue(719), a->GetValue(719));
    }
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

TEST(CompactColumns, UserFieldValuesReadTheirTypesMemberFromColumns) {
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromFile(test::Fixture("generated_300.xer")));
    size_t checked[7] = {};
    for (const auto& u : doc.udf_values) {
        if (!u->udf_type || u->udf_type->table_name.view() != L"TASK") continue;
        TaskRecord* task = doc.FindTask(u->fk_id);
        ASSERT_NE(task, nullptr);
        const s_val* v = task->GetColumnValue(100000 + int(u->udf_type_id.value()));
        const int32_t type = u->udf_type->logical_data_type.value();
        SCOPED_TRACE(type);
        switch (type) {
            case 0:
            case 1: EXPECT_TRUE(Shows(u->udf_date, v)); break;
            case 2: EXPECT_EQ(v, &u->udf_text); break;
            case 3: EXPECT_TRUE(Shows(u->udf_number, v)); break;
            case 4: EXPECT_TRUE(Shows(u->udf_cost, v)); break;
            case 5: EXPECT_TRUE(Shows(u->udf_integer, v)); break;
            case 6: EXPECT_TRUE(Shows(u->udf_indicator, v)); break;
            default: ADD_FAILURE(); continue;
        }
        ++checked[type];
        EXPECT_EQ(task->GetColumnValue(100000 + int(u->udf_type_id.value())), v);
    }
    for (int type = 0; type < 7; ++type) EXPECT_GT(checked[type], 0u) << type;
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

}  // namespace
}  // namespace kestrel::document
