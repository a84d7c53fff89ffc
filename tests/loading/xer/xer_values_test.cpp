// The loader's quick readers of numbers and dates give what the general readers give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "loading/xer/xer_values.h"
#include "values/date_parse.h"
#include "values/s_codes.h"
#include "values/text_convert.h"

namespace kestrel::document::xer {
namespace {

// Compares representations because == treats 0.0 and -0.0 as equal, which would hide a lost sign
// in the -0 cases, and treats NaN as different from itself.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(XerValues, NumbersReadAsTheGeneralReaderReadsThem) {
    // No expected values are listed: ParseDouble supplies them, so ParseNumber has to agree on
    // malformed text too. The long numbers sit around the limit of exact integers in a double,
    // 2^53 = 9007199254740992: fifteen nines lie below it, sixteen above, where not every integer
    // can be represented.
    const char* const texts[] = {"",
                                 "-",
                                 ".",
                                 "-.",
                                 "0",
                                 "-0",
                                 "-0.0",
                                 "5.",
                                 "-.5",
                                 "0.1",
                                 "0.3",
                                 "123.456",
                                 "-78.125",
                                 "0.000000000000001",
                                 "999999999999999",
                                 "9999999999999999",
                                 "12345678901234567890",
                                 "0.30000000000000004",
                                 "123456789.123456",
                                 "1e5",
                                 "2.5E-3",
                                 " 12",
                                 "+3",
                                 "1.2.3",
                                 "12abc",
                                 "1,5",
                                 "--1",
                                 "0000000000000000001.5",
                                 "1.7976931348623157e308",
                                 "4.9e-324",
                                 "inf"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(SameBits(ParseNumber(text), ParseDouble(std::string_view(text))));
    }
    // Values as files write them: up to 15 digits, with and without a fraction.
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        // Gives repeatable, scattered values without a random generator. The product is unsigned,
        // so it wraps instead of overflowing. For i = 1 the remainder is 427799, scaled by 2^-19
        // to about 0.816, then negated and printed with one decimal as -0.8. The largest magnitude
        // is about 5.2e11, so sign, 12 digits, point and 8 decimals fit easily in the buffer.
        const double value = std::ldexp(double((i * 2654435761u) % 1000003u), i % 40 - 20);
        std::snprintf(text, sizeof text, "%.*f", i % 9, i % 2 ? -value : value);
        SCOPED_TRACE(text);
        // A failed ASSERT leaves the test, so at most one of the 20000 values is reported.
        ASSERT_TRUE(SameBits(ParseNumber(text), ParseDouble(std::string_view(text))));
    }
}

TEST(XerValues, DatesReadAsTheGeneralReaderReadsThem) {
    // Most rows damage one part of the expected form. The characters / and : stand directly before
    // 0 and after 9 in ASCII, so a digit test that is off by one would accept them. The byte 0xFF
    // is negative where char is signed. One row is written as two adjacent literals, because a hex
    // escape directly followed by 24 would take those digits in.
    const char* const texts[] = {"2024-02-29 23:59",
                                 "2023-02-29 08:00",
                                 "2023-02-31 08:00",
                                 "2023-04-31 00:00",
                                 "1970-01-01 00:00",
                                 "1969-12-31 23:59",
                                 "0000-01-01 00:00",
                                 "9999-12-31 23:59",
                                 "2024-00-10 08:00",
                                 "2024-13-10 08:00",
                                 "2024-01-00 08:00",
                                 "2024-01-32 08:00",
                                 "2024-01-10 24:00",
                                 "2024-01-10 23:60",
                                 "2024-1-10 08:00",
                                 "2024-01-10 8:00",
                                 " 024-01-10 08:00",
                                 "2024-01-10T08:00",
                                 "2024-01-10 08:00:30",
                                 "2024-01-10 08-00",
                                 "2024-01-10  8:00",
                                 "-024-01-10 08:00",
                                 "2024-01-10",
                                 "2024-0a-10 08:00",
                                 "20:4-01-10 08:00",
                                 "2024-01-10 08:0/",
                                 "2024-01-1\xFF 08:00",
                                 "\xFF\xFF"
                                 "24-01-10 08:00",
                                 "2024+01-10 08:00",
                                 "2024-01-10 08;00",
                                 "2250-06-15 12:30",
                                 "3000-02-29 00:00"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadDate(text), ParseXerDate(std::string_view(text)));
    }
    // Every day of years around the leap rules, at times through the day.
    char text[32];
    // 2100 is divisible by 100 but not by 400 and so has no leap day, while 2000 and 2400 have
    // one.
    for (int year : {1970, 1999, 2000, 2023, 2024, 2100, 2400, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            // Runs to 31 in every month on purpose: dates such as 30 February must also get the
            // same answer from both readers.
            for (int day = 1; day <= 31; ++day) {
                // Day 10 of month 3 gives hour 70 % 24 = 22 and minute 133 % 60 = 13, so the text
                // for 2024 is 2024-03-10 22:13.
                const int hour = (day * 7) % 24, minute = (day * 13 + month) % 60;
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour,
                              minute);
                SCOPED_TRACE(text);
                ASSERT_EQ(ReadDate(text), ParseXerDate(std::string_view(text)));
            }
        }
    }
}

TEST(XerValues, CodeWordsReadTheSameWhenSeenBefore) {
    // More words than the reader keeps, repeated in changing order, and words of two classes.
    const char* const words[] = {
        "TT_Task",        "TT_Rsrc",  "TT_LOE",      "TT_Mile",    "TT_FinMile",
        "TT_WBS",         "",         "TT_X",        "tt_task",    "TK_Active",
        "Task Dependent", "TT_Task ", "TK_NotStart", "TK_Complete"};
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < std::size(words); ++i) {
            // The step through the 14 words is 3, 4, then 5. Steps 3 and 5 visit every word once;
            // step 4 shares a factor with 14, so it visits seven words and then the same seven
            // again, from i = 7 onwards. Words are thus met again at different distances.
            const char* word = words[(i * (round + 3)) % std::size(words)];
            SCOPED_TRACE(word);
            CodeCell<s_activity_type> type{0};
            CodeCell<s_activity_status> status{0};
            // The same word goes straight into a second class, so a remembered result must not be
            // reused across classes.
            SetCode(type, word);
            SetCode(status, word);
            // The expected code is built directly from the widened word, without going through
            // SetCode. The temporary lives until the end of the full expression, which covers the
            // constructor's use of the view.
            const s_activity_type expectedType(ShortWide(word).View());
            const s_activity_status expectedStatus(ShortWide(word).View());
            EXPECT_TRUE(type.Holds(expectedType));
            EXPECT_TRUE(status.Holds(expectedStatus));
        }
    }
}

}  // namespace
}  // namespace kestrel::document::xer
