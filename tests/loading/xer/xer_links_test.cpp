// Links of the smaller XER tables, the project's root WBS node and user-defined field values,
// through whole loads of small inline files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "loading/xer/xer_document.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

constexpr char kHeader[] = "ERMHDR\t20.12\t2025-01-01\tProject\tadmin\tAdmin\tdbx\tPM\tEUR\n";

TEST(XerLinks, IntegerUserFieldsSaturate) {
    struct Case {
        const char* number;
        int32_t value;
    };
    const Case cases[] = {
        {"12.9", 12},
        {"-12.9", -12},
        {"1e20", std::numeric_limits<int32_t>::max()},
        {"-1e20", std::numeric_limits<int32_t>::min()},
        {"1e400", std::numeric_limits<int32_t>::max()},  // reads as infinity
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string text =
            std::string(kHeader) +
            "%T\tTASK\n%F\ttask_id\ttask_code\n%R\t100\tA\n"
            "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tlogical_data_type\n"
            "%R\t5\tTASK\tcount\tFT_INT\n"
            "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tudf_number\n%R\t5\t100\t" +
            c.number + "\n%E\n";
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(text));
        s_val* value = doc.activities[0]->GetColumnValue(100005);
        EXPECT_FALSE(IsMissing(*value));
        EXPECT_EQ(value->as_long(), c.value);
    }
}

}  // namespace
}  // namespace kestrel::document
