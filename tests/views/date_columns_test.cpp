// Date columns widened to the longest date of the format in force, measured on the recording back
// end: every character of the 15-pixel cell fonts is 7 units wide there.
#include "views/date_columns.h"

#include <gtest/gtest.h>

#include "activity_table_fixture.h"
#include "layouts/display_options.h"
#include "model/document.h"
#include "views/draw/recording_surface.h"

namespace kestrel::view {
namespace {

using testing::ActivityTableTest;

TEST_F(ActivityTableTest, ALongerDateFormatWidensOnlyTheDateColumnsThatWouldCutIt) {
    const DateFormatSettings saved = ShownDateFormat();
    layout->AddColumn(testing::kStart, 90.0f);
    layout->AddColumn(testing::kTotalFloat, 40.0f);
    struct Case {
        const char* name;
        int32_t order, time;
        bool fourDigits, monthName;
        float width;  // 7 per character of the widest date and its " A", and 5 each side
        float start;  // the start column's width afterwards
    };
    const Case cases[] = {
        {"28-Sep-28 A", 1, 2, false, true, 87.0f, 90.0f},  // fits already: kept
        {"2028-09-28 22:58 A", 2, 1, true, false, 136.0f, 136.0f},
        {"2028-09-28 10:58 PM A", 2, 0, true, false, 157.0f, 157.0f},
        {"back to the short one", 1, 2, false, true, 87.0f, 157.0f},  // never narrowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateFormatSettings format = saved;
        format.order = c.order;
        format.timeFormat = c.time;
        format.fourDigitYear = c.fourDigits;
        format.monthName = c.monthName;
        format.separator = L"-";
        ShowDateFormat(format);
        RecordingSurface surface;
        const float width = DateColumnWidth(surface);
        EXPECT_EQ(width, c.width);
        WidenDateColumns(*layout, *document->fields, width);
        EXPECT_EQ(layout->GetColumn(2)->Width(), c.start);
        // Text and numbers keep their widths, however narrow.
        EXPECT_EQ(layout->GetColumn(0)->Width(), 100.0f);
        EXPECT_EQ(layout->GetColumn(3)->Width(), 40.0f);
    }
    ShowDateFormat(saved);
}

}  // namespace
}  // namespace kestrel::view
