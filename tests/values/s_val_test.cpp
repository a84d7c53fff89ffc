/*
 * Checks that the missing value is one shared object which reads as empty text or zero and answers
 * false to each comparison and text test, so it can stand in where no value exists.
 */
#include "values/s_val.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(MissingValue, IsOneSharedObjectThatAnswersNothing) {
    s_val& missing = s_val::null_value();
    EXPECT_EQ(&missing, &s_val::null_value());
    // clone hands back the object itself, so its result must not simply be deleted.
    EXPECT_EQ(missing.clone(), &missing);
    EXPECT_TRUE(missing.is_null());
    EXPECT_TRUE(IsMissing(missing));
    EXPECT_EQ(missing.to_string(), L"");
    EXPECT_EQ(missing.as_long(), 0);
    EXPECT_EQ(missing.as_double(), 0.0);
    EXPECT_EQ(missing.as_int64(), 0);
    EXPECT_FALSE(missing.as_bool());
    EXPECT_FALSE(missing.less(missing));
    EXPECT_FALSE(missing.less_equal(missing));
    EXPECT_FALSE(missing.greater(missing));
    EXPECT_FALSE(missing.greater_equal(missing));
    EXPECT_FALSE(missing.equals(missing));
    // False just like equals, so neither is the opposite of the other here.
    EXPECT_FALSE(missing.not_equals(missing));
    EXPECT_FALSE(missing.contains(missing));
    EXPECT_FALSE(missing.equals_no_case(missing));
    EXPECT_FALSE(missing.starts_with(missing));
    EXPECT_FALSE(missing.ends_with(missing));
    EXPECT_FALSE(missing.is_date() || missing.is_duration() || missing.is_string() ||
                 missing.is_unit());
    ValuePtr owned = CloneValue(missing);  // deleter must leave the shared value alone
    EXPECT_EQ(owned.get(), &missing);
}

}  // namespace
}  // namespace kestrel
