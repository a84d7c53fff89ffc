#include "model/calendar_record.h"

#include <gtest/gtest.h>

namespace kestrel::document {
namespace {

TEST(CalendarRecord, StartsWithSevenEmptyWeekdaysAndDefaultHours) {
    CalendarRecord calendar;
    ASSERT_EQ(calendar.Weekdays().size(), 7u);
    EXPECT_EQ(calendar.Weekdays().begin()->first, 1);
    EXPECT_TRUE(calendar.Weekdays().at(7).periods.empty());
    EXPECT_EQ(calendar.day_hr_cnt.as_double(), 8.0);
    EXPECT_EQ(calendar.month_hr_cnt.as_double(), 172.0);
}

}  // namespace
}  // namespace kestrel::document
