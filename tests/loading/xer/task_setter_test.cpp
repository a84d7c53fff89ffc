// TASK values at the edges of their conversion rules: empty text, case of flags, ids out of range.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "loading/xer/xer_dictionary.h"
#include "loading/xer/xer_setters.h"
#include "model/task_record.h"

namespace kestrel::document::xer {
namespace {

/// What a member holds after the setter: its flags and its number (seconds for dates).
struct Seen {
    // Kept apart from blank because the two vary independently: an empty float expects both, an
    // empty float path only blank, and an empty date only null.
    bool null;
    // Id and Flag fill this with a fixed false, as they do not ask their cells for a blank state.
    bool blank;
    // A double holds each 32-bit integer exactly, so ids up to 4294967295 and hours such as 12.5
    // compare through one type without loss.
    double number;
};
using Probe = std::function<Seen(const TaskRecord&)>;

// Turns a pointer to an id member into a reader for it, so that a table row can name the member to
// inspect. The lambda copies the pointer, so the probe stays valid after this call ends.
Probe Id(IdCell TaskRecord::*m) {
    return [m](const TaskRecord& t) {
        return Seen{(t.*m).is_null(), false, double((t.*m).value())};
    };
}
Probe Duration(DurCell TaskRecord::*m) {
    return [m](const TaskRecord& t) {
        return Seen{(t.*m).is_null(), (t.*m).IsBlank(), (t.*m).Hours()};
    };
}
// The number is read even from a blank cell, which is how the 2147483647 behind an empty float
// path becomes visible.
Probe Whole(IntCell TaskRecord::*m) {
    return [m](const TaskRecord& t) {
        return Seen{(t.*m).is_null(), (t.*m).is_blank(), double((t.*m).value())};
    };
}
Probe Flag(FlagCell TaskRecord::*m) {
    return [m](const TaskRecord& t) {
        return Seen{(t.*m).is_null(), false, double((t.*m).value())};
    };
}
Probe Date(DateCell TaskRecord::*m) {
    return [m](const TaskRecord& t) {
        return Seen{(t.*m).is_null(), (t.*m).is_blank(), double((t.*m).seconds())};
    };
}

TEST(SetTaskField, EdgesOfEachConversion) {
    struct Case {
        const char* what;
        TaskCol column;
        std::string_view text;
        Probe probe;
        Seen expected;
    };
    // Both expected dates are built through s_date, so the rows need no knowledge of where its
    // count of seconds starts.
    const double april20 = double(s_date(2012, 4, 20).seconds());
    const double april20At8 = double(s_date(2012, 4, 20, 8, 0).seconds());
    // The id rows show two steps. First the number is clamped to the signed range: 2147483648
    // becomes 2147483647 and -99999999999 becomes -2147483648. Then the bits are read as unsigned:
    // -1 becomes 4294967295 and -2147483648 becomes 2147483648. Text after the digits is dropped,
    // so 12abc gives 12, and abc gives 0.
    const Case cases[] = {
        // Floats: empty means no value; the remaining duration is 0 instead.
        {"empty total float",
         TaskCol::total_float_hr_cnt,
         "",
         Duration(&TaskRecord::total_float_hr_cnt),
         {true, true, 0}},
        {"zero total float",
         TaskCol::total_float_hr_cnt,
         "0",
         Duration(&TaskRecord::total_float_hr_cnt),
         {false, false, 0}},
        {"empty free float",
         TaskCol::free_float_hr_cnt,
         "",
         Duration(&TaskRecord::free_float_hr_cnt),
         {true, true, 0}},
        {"empty remaining duration",
         TaskCol::remain_drtn_hr_cnt,
         "",
         Duration(&TaskRecord::remain_drtn_hr_cnt),
         {false, false, 0}},
        {"remaining duration",
         TaskCol::remain_drtn_hr_cnt,
         "12.5",
         Duration(&TaskRecord::remain_drtn_hr_cnt),
         {false, false, 12.5}},
        // Float paths: empty shows empty.
        {"empty float path",
         TaskCol::float_path,
         "",
         Whole(&TaskRecord::float_path),
         {false, true, 2147483647}},
        {"float path",
         TaskCol::float_path,
         "12",
         Whole(&TaskRecord::float_path),
         {false, false, 12}},
        {"empty float path order",
         TaskCol::float_path_order,
         "",
         Whole(&TaskRecord::float_path_order),
         {false, true, 2147483647}},
        // Flags: only a single capital Y is yes; everything else is a present no.
        {"flag Y",
         TaskCol::rev_fdbk_flag,
         "Y",
         Flag(&TaskRecord::rev_fdbk_flag),
         {false, false, 1}},
        {"flag y",
         TaskCol::rev_fdbk_flag,
         "y",
         Flag(&TaskRecord::rev_fdbk_flag),
         {false, false, 0}},
        {"flag N",
         TaskCol::rev_fdbk_flag,
         "N",
         Flag(&TaskRecord::rev_fdbk_flag),
         {false, false, 0}},
        {"flag Yes",
         TaskCol::rev_fdbk_flag,
         "Yes",
         Flag(&TaskRecord::rev_fdbk_flag),
         {false, false, 0}},
        {"empty flag",
         TaskCol::rev_fdbk_flag,
         "",
         Flag(&TaskRecord::rev_fdbk_flag),
         {false, false, 0}},
        // Ids: read as signed 32-bit numbers and kept as their bit pattern.
        {"empty id", TaskCol::task_id, "", Id(&TaskRecord::task_id), {false, false, 0}},
        {"id -1", TaskCol::task_id, "-1", Id(&TaskRecord::task_id), {false, false, 4294967295.0}},
        {"largest id",
         TaskCol::task_id,
         "2147483647",
         Id(&TaskRecord::task_id),
         {false, false, 2147483647}},
        {"id just beyond",
         TaskCol::task_id,
         "2147483648",
         Id(&TaskRecord::task_id),
         {false, false, 2147483647}},
        {"id far beyond",
         TaskCol::task_id,
         "99999999999999999999",
         Id(&TaskRecord::task_id),
         {false, false, 2147483647}},
        {"id far below",
         TaskCol::wbs_id,
         "-99999999999",
         Id(&TaskRecord::wbs_id),
         {false, false, 2147483648.0}},
        {"id with trailing text",
         TaskCol::clndr_id,
         "12abc",
         Id(&TaskRecord::clndr_id),
         {false, false, 12}},
        {"id that is no number",
         TaskCol::rsrc_id,
         "abc",
         Id(&TaskRecord::rsrc_id),
         {false, false, 0}},
        // Dates: empty leaves the date missing; a day alone is its midnight.
        {"empty date",
         TaskCol::act_start_date,
         "",
         Date(&TaskRecord::act_start_date),
         {true, false, 0}},
        {"date and time",
         TaskCol::act_start_date,
         "2012-04-20 08:00",
         Date(&TaskRecord::act_start_date),
         {false, false, april20At8}},
        {"date alone",
         TaskCol::act_start_date,
         "2012-04-20",
         Date(&TaskRecord::act_start_date),
         {false, false, april20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows share a column, so a fresh record for each keeps a value set by one row
        // from satisfying the next.
        TaskRecord task;
        SetTaskField(task, c.text, int(c.column));
        const Seen seen = c.probe(task);
        EXPECT_EQ(seen.null, c.expected.null);
        EXPECT_EQ(seen.blank, c.expected.blank);
        // This comparison allows four units in the last place, far less than 1 at 4294967295, so
        // neighbouring ids still count as different.
        EXPECT_DOUBLE_EQ(seen.number, c.expected.number);
    }
}

TEST(SetTaskField, RareColumnsMakeTheirBlockOnlyForAValue) {
    struct Case {
        const char* what;
        TaskCol column;
        std::string_view text;
        // Whether the record must own a block of rare values once the setter has run.
        bool block;
    };
    const Case cases[] = {
        {"empty suspend date", TaskCol::suspend_date, "", false},
        {"suspend date", TaskCol::suspend_date, "2012-04-20 08:00", true},
        {"empty expected finish", TaskCol::expect_end_date, "", false},
        {"expected finish", TaskCol::expect_end_date, "2012-04-20", true},
        {"empty external start", TaskCol::external_early_start_date, "", false},
        {"empty secondary constraint date", TaskCol::cstr_date2, "", false},
        {"secondary constraint date", TaskCol::cstr_date2, "2012-04-20", true},
        {"empty template guid", TaskCol::tmpl_guid, "", false},
        {"template guid", TaskCol::tmpl_guid, "AbCdEfGhIjKlMnOpQrStUv", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskRecord task;
        SetTaskField(task, c.text, int(c.column));
        // The addresses are compared, not the contents: a record without a block answers with the
        // shared None() object, so identity alone tells whether a block was made.
        EXPECT_EQ(&task.Rare() != &TaskRareValues::None(), c.block);
        EXPECT_EQ(task.OwnsNothing(), !c.block);
    }
    // A value given lands in the block, the rest of which reads as without one.
    TaskRecord task;
    SetTaskField(task, "2012-04-20 08:00", int(TaskCol::suspend_date));
    // The block exists by now, so this empty text meets a different state from the empty rows
    // above; the date must still read as null.
    SetTaskField(task, "", int(TaskCol::resume_date));
    EXPECT_EQ(task.Rare().suspend_date.seconds(), s_date(2012, 4, 20, 8, 0).seconds());
    EXPECT_TRUE(task.Rare().resume_date.is_null());
    // None() is shared by the records that have no block, so a suspend date written into it by
    // mistake would show up in all of them.
    EXPECT_TRUE(TaskRareValues::None().suspend_date.is_null());
}

}  // namespace
}  // namespace kestrel::document::xer
