// User names are kept once per name and GUIDs packed, and both read as the file wrote them,
// whether the rows are read on one thread or in parts on several.
#include <gtest/gtest.h>

#include <string>

#include "loading/xer/xer_test_support.h"
#include "model/assignment_record.h"
#include "model/task_record.h"

namespace kestrel::document {
namespace {

constexpr int kActivityCreateUser = 125;
constexpr int kActivityUpdateUser = 131;
constexpr int kAssignmentCreateUser = 679;

std::string Text() {
    std::string text = "ERMHDR\t19.12\n%T\tTASK\n%F\ttask_id\tguid\tcreate_user\tupdate_user\n";
    const char* const rows[] = {
        "%R\t1\tD5CCFSTUbEHmsRwMhj7nWA\tann\tann\n",
        "%R\t2\tD5CCFSTUbEHmsRwMhj7nWC\tbo\"\"b\tann\n",
        "%R\t3\t{not-a-guid}\tann\t\n",
        "%R\t4\t\"\"quoted\"\" guid text here\tbo\"\"b\ta much longer user name than most\n",
    };
    // Enough rows for several parts, each with its own names.
    for (int k = 0; k < 200; ++k) text += rows[k % 4];
    text += "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tguid\tcreate_user\n";
    for (int k = 0; k < 200; ++k)
        text += "%R\t" + std::to_string(k + 1) + "\t1\tAAAAAAAAAAAAAAAAAAAAAA\t" +
                (k % 2 ? "ann\n" : "bo\"\"b\n");
    return text + "%E\n";
}

TEST(SharedTexts, UserNamesAreSharedAndGuidsReadAsWritten) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        Document_xer doc;
        doc.SetParseThreads(threads, 512);
        ASSERT_TRUE(doc.LoadFromText(Text()));
        ASSERT_EQ(doc.activities.size(), 200u);
        ASSERT_EQ(doc.assignments.size(), 200u);
        const char* const guids[] = {"D5CCFSTUbEHmsRwMhj7nWA", "D5CCFSTUbEHmsRwMhj7nWC",
                                     "{not-a-guid}", "\"quoted\" guid text here"};
        const wchar_t* const creators[] = {L"ann", L"bo\"b", L"ann", L"bo\"b"};
        const wchar_t* const updaters[] = {L"ann", L"ann", L"", L"a much longer user name than most"};
        for (size_t k = 0; k < doc.activities.size(); ++k) {
            TaskRecord& task = *doc.activities[k];
            EXPECT_EQ(task.guid.Text(), guids[k % 4]) << k;
            EXPECT_EQ(task.GetValue(kActivityCreateUser)->to_string(), creators[k % 4]) << k;
            EXPECT_EQ(task.GetValue(kActivityUpdateUser)->to_string(), updaters[k % 4]) << k;
            EXPECT_TRUE(task.OwnsNothing()) << k;
        }
        for (size_t k = 0; k < doc.assignments.size(); ++k) {
            AssignmentRecord& a = *doc.assignments[k];
            EXPECT_EQ(a.guid.Text(), "AAAAAAAAAAAAAAAAAAAAAA");
            EXPECT_EQ(a.GetValue(kAssignmentCreateUser)->to_string(), k % 2 ? L"ann" : L"bo\"b");
        }
        // Neighbours of one name read one value: the name is kept once, not per record.
        EXPECT_EQ(&doc.activities[0]->create_user.Value(), &doc.activities[2]->create_user.Value());
        EXPECT_EQ(&doc.activities[0]->update_user.Value(), &doc.activities[1]->update_user.Value());
        EXPECT_EQ(&doc.assignments[1]->create_user.Value(), &doc.assignments[3]->create_user.Value());
    }
}

}  // namespace
}  // namespace kestrel::document
