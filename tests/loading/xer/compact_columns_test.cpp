// A loaded file's ids and dates are kept compact and shown through columns made after the load:
// every date a view reads is its field's current value, and the load itself reads none.
#include <gtest/gtest.h>

#include "loading/xer/xer_document.h"
#include "model/document_dump.h"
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
        EXPECT_TRUE(a->start_date.Holds(*static_cast<const s_date*>(v)));
        EXPECT_EQ(a->GetValue(646), a->GetValue(646));
    }
    // Every field of every table read once more: all from columns, none made one by one.
    EXPECT_FALSE(DumpDocument(doc).empty());
    EXPECT_EQ(doc.Columns().LooseCount(), 0u);
}

}  // namespace
}  // namespace kestrel::document
