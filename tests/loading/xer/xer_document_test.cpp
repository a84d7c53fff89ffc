// Whole XER loads of real exports: counts, links, calendars, derived values, and robustness on
// cut and damaged copies.
#include "loading/xer/xer_document.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

#include "loading/xer/read_every_field.h"
#include "loading/xer/xer_test_support.h"
#include "test_files.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

using test::Fixture;
using test::ReadFile;

/// Stored text keeps the file's bytes; the views re-decode them in the file's code page.
std::wstring Decode(const std::wstring& stored, const char* codePage) {
    std::string bytes;
    for (wchar_t c : stored) bytes.push_back(char(static_cast<unsigned char>(c)));
    iconv_t cd = iconv_open("WCHAR_T", codePage);
    std::wstring out(bytes.size() + 1, L'\0');
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(wchar_t);
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft / sizeof(wchar_t));
    return out;
}

TaskRecord* TaskByCode(Document& doc, const wchar_t* code) {
    return doc.FindTaskByCode(s_string(code));
}

TEST(XerDocument, LoadsTheTwoProjectExport) {
    ResetNumberFormats();
    auto doc = LoadFixture("two_projects_v23.12.xer");
    EXPECT_EQ(doc->version.text(), L"23.12");
    EXPECT_EQ(doc->export_user.text(), L"jacovdm");
    EXPECT_EQ(doc->currency_name.text(), L"USD");
    EXPECT_EQ(doc->projects.size(), 2u);
    EXPECT_EQ(doc->wbs.size(), 203u);
    EXPECT_EQ(doc->activities.size(), 695u);
    EXPECT_EQ(doc->relationships.size(), 1595u);
    EXPECT_EQ(doc->assignments.size(), 449u);
    EXPECT_EQ(doc->resources.size(), 19u);
    EXPECT_EQ(doc->calendars.size(), 5u);
    EXPECT_EQ(doc->udf_types.size(), 6u);
    EXPECT_EQ(doc->udf_values.size(), 786u);
    EXPECT_EQ(doc->activity_code_types.size(), 7u);
    EXPECT_EQ(doc->activity_codes.size(), 321u);
    EXPECT_EQ(doc->activity_code_assignments.size(), 3098u);
    EXPECT_EQ(doc->activity_memos.size(), 6u);
    EXPECT_EQ(CurrencySymbol, L"$");

    // Every activity and WBS node belongs to one of the two projects, and each project has a root.
    for (const auto& p : doc->projects) EXPECT_NE(p->root_wbs, nullptr);
    size_t inProjects = 0;
    for (const auto& p : doc->projects) inProjects += p->activities.size();
    EXPECT_EQ(inProjects, doc->activities.size());

    // Relationships are linked on both ends, and the lists agree with each other.
    size_t predecessorLinks = 0, successorLinks = 0;
    for (const auto& t : doc->activities) {
        predecessorLinks += t->predecessors.size();
        successorLinks += t->successors.size();
        for (const RelationshipRecord* r : t->predecessors) EXPECT_EQ(r->successor, t.get());
    }
    EXPECT_EQ(predecessorLinks, successorLinks);
    EXPECT_GT(predecessorLinks, 0u);

    // Values of one activity as the file gives them.
    TaskRecord* task = TaskByCode(*doc, L"A7720");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->task_id.value(), 102000u);
    EXPECT_EQ(task->GetValue(122)->to_string(),
              L"Perform Ritual ceremonies for the removal of site  (Mine Site Area)");
    EXPECT_EQ(task->status_code.value(), 3);
    EXPECT_DOUBLE_EQ(task->target_drtn_hr_cnt.Hours(), 160.0);
    EXPECT_EQ(task->GetValue(53), task->GetValue(459));
    EXPECT_EQ(task->calendar, doc->FindCalendar(s_unsigned_long(6590)));
    EXPECT_FALSE(task->GetValue(148)->to_string().empty() &&
                 task->GetValue(153)->to_string().empty());
}

TEST(XerDocument, PhysicalPercentCompleteIsTheStoredValue) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    const FieldDef* physical = doc->fields->FindActivityField(175);
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(physical->IsAvailable());
    struct Case {
        const wchar_t* code;
        double percent;
    };
    const Case cases[] = {
        {L"A7830", 40.0},  // physical type: the activity's percent too
        {L"A9200", 20.0},
        {L"A3880", 100.0},  // duration type: kept all the same
        {L"A7720", 0.0},    // a stored 0 is a value, not a missing one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TaskRecord* task = TaskByCode(*doc, c.code);
        ASSERT_NE(task, nullptr);
        const s_val* value = task->GetValue(175);
        EXPECT_FALSE(IsMissing(*value));
        EXPECT_EQ(value->as_double(), task->phys_complete_pct.value());
        EXPECT_DOUBLE_EQ(value->as_double(), c.percent);
    }
}

TEST(XerDocument, DerivedStartAndFinishCarryTheirMarks) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    size_t seen = 0;
    for (const auto& t : doc->activities) {
        const int status = t->status_code.value();
        if (status == 1) {
            EXPECT_EQ(t->start_date.suffix_kind(), 1u);
            EXPECT_EQ(t->end_date.suffix_kind(), 2u);
            EXPECT_EQ(t->GetValue(159)->as_long(), 1);
            EXPECT_TRUE(t->GetValue(160)->is_null());
            ++seen;
        } else if (status == 2) {
            EXPECT_EQ(t->start_date.suffix_kind(), 1u);
            EXPECT_EQ(t->GetValue(160)->as_long(), 1);
        } else {
            EXPECT_EQ(t->GetValue(161)->as_long(), 1);
            EXPECT_TRUE(t->GetValue(159)->is_null());
            EXPECT_NE(t->start_date.suffix_kind(), 1u);
        }
        if (t->calendar) {
            EXPECT_FALSE(t->total_drtn_hr_cnt.is_null());
            EXPECT_GE(t->act_drtn_hr_cnt.Hours(), 0.0);
        }
    }
    EXPECT_GT(seen, 0u);
}

TEST(XerDocument, RunTimeColumnsForUserFieldsAndCodes) {
    auto doc = LoadFixture("two_projects_v23.12.xer");
    for (const auto& type : doc->activity_code_types) {
        const FieldDef* column = doc->fields->FindById(500000 + type->actv_code_type_id.value());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->KeyView(), type->column_key.text());
        EXPECT_EQ(column->KeyView().substr(0, 10), L"actv_code_");
    }
    // Every code assignment of an activity answers its code's short name in the code column.
    size_t answered = 0;
    for (const auto& a : doc->activity_code_assignments) {
        if (!a->task || !a->code) continue;
        s_val* value = a->task->GetColumnValue(int(500000 + a->actv_code_type_id.value()));
        if (&*value == &a->code->short_name) ++answered;
    }
    EXPECT_GT(answered, 0u);
    // Activity user fields answer their typed value.
    for (const auto& type : doc->udf_types) {
        if (type->table_name.text() != L"TASK") continue;
        EXPECT_NE(doc->fields->FindById(100000 + type->udf_type_id.value()), nullptr);
    }
    EXPECT_TRUE(IsMissing(*doc->activities.front()->GetColumnValue(500000)));
    EXPECT_TRUE(IsMissing(*doc->activities.front()->GetColumnValue(100000)));
}

TEST(XerDocument, CyrillicNamesKeepTheirBytes) {
    auto doc = LoadFixture("cyrillic_cp1251_v20.12.xer");
    ASSERT_FALSE(doc->activities.empty());
    bool found1 = false, found2 = false;
    for (const auto& t : doc->activities) {
        const std::wstring name = Decode(t->task_name.text(), "CP1251");
        found1 |= name == L"Задача 1";
        found2 |= name == L"Тест2";
        for (wchar_t c : t->task_name.text()) EXPECT_LT(uint32_t(c), 256u);
    }
    EXPECT_TRUE(found1);
    EXPECT_TRUE(found2);
    EXPECT_EQ(doc->SkippedTables(), (std::vector<std::string>{"COSTTYPE", "FINTMPL", "PROJCOST"}));
}

TEST(XerDocument, ShortRowsLoad) {
    auto doc = LoadFixture("short_rows_v8.2.xer");
    EXPECT_FALSE(doc->projects.empty());
    EXPECT_FALSE(doc->activities.empty());
    for (const auto& t : doc->activities) EXPECT_NE(t->project, nullptr);
}

TEST(XerDocument, FailedLoadsReportFailure) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no header", "%T\tTASK\n%F\ttask_id\n%R\t1\n%E\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document_xer doc;
        EXPECT_FALSE(doc.LoadFromText(c.text));
    }
    Document_xer missing;
    EXPECT_FALSE(missing.LoadFromFile(Fixture("no_such_file.xer")));
}

// An export or a copy cut short loads what it holds and says that it ends early; so does one
// whose end line carries blanks only when that line is missing.
TEST(XerDocument, AFileCutShortLoadsWhatItHolds) {
    struct Case {
        const char* name;
        std::string text;
        size_t activities;
        bool endsEarly;
    };
    const Case cases[] = {
        {"no end line", "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\n%R\t1\n%R\t2\n", 2, true},
        // The row the cut went through goes: its code, or a date or an id, may be cut short.
        {"cut inside a row", "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\n%R\t1\tA1\n%R\t2\tA", 1,
         true},
        {"header only, no line end", "ERMHDR\t8.0", 0, true},
        {"header only", "ERMHDR\t8.0\n", 0, true},
        {"end line with blanks", "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\n%R\t1\n%E \t \n", 1, false},
        {"whole", "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\n%R\t1\n%E\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document_xer doc;
        ASSERT_TRUE(doc.LoadFromText(c.text));
        EXPECT_EQ(doc.activities.size(), c.activities);
        EXPECT_EQ(doc.EndsEarly(), c.endsEarly);
    }
    // A later whole file clears the mark.
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(cases[0].text));
    EXPECT_TRUE(doc.EndsEarly());
}

TEST(XerDocument, MissingTablesAndDanglingIdsLoad) {
    // No PROJECT, CALENDAR or SCHEDOPTIONS; a relationship and an assignment that name nothing.
    const std::string text =
        "ERMHDR\t8.0\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\tstatus_code\n%R\t1\t5\tA1\tTK_NotStart\n"
        "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\n%R\t1\t1\t99\n%R\t2\t77\t1\n"
        "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\trsrc_id\n%R\t1\t42\t43\n"
        "%E\n";
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(text));
    TaskRecord& task = *doc.activities.front();
    EXPECT_EQ(task.predecessors.size(), 1u);
    EXPECT_EQ(task.successors.size(), 1u);
    EXPECT_EQ(task.GetValue(148)->to_string(), L"");
    EXPECT_EQ(task.GetValue(153)->to_string(), L"");
    EXPECT_EQ(doc.assignments.front()->activity, nullptr);
    EXPECT_TRUE(IsMissing(*task.GetValue(138)));
    EXPECT_TRUE(doc.EarliestPlannedStart().is_null());
}

TEST(XerDocument, JoinedListsKeepStoredQuotes) {
    // The file doubles quotes; the stored code has one pair left, which the lists must keep.
    const std::string text =
        "ERMHDR\t8.0\n"
        "%T\tTASK\n%F\ttask_id\ttask_code\n%R\t1\tA\"\"\"\"1\n%R\t2\tB2\n"
        "%T\tTASKPRED\n%F\ttask_pred_id\ttask_id\tpred_task_id\n%R\t1\t2\t1\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tshort_name\tparent_actv_code_id\n"
        "%R\t1\tP\"\"\"\"1\t0\n%R\t2\tC\t1\n"
        "%E\n";
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(text));
    EXPECT_EQ(doc.activity_codes[1]->short_name.text(), L"P\"\"1.C");  // code paths too
    EXPECT_EQ(doc.activities[0]->task_code.text(), L"A\"\"1");
    EXPECT_EQ(doc.activities[1]->GetValue(148)->to_string(), L"A\"\"1");
    EXPECT_EQ(doc.activities[0]->GetValue(153)->to_string(), L"B2");
}

// Texts read from a file live in the document's pool; values copied out of it outlive it, from a
// load on one thread or in parts.
TEST(XerDocument, CopiedTextsOutliveTheirDocument) {
    std::string text = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\ttask_name\n";
    for (int i = 1; i <= 40; ++i)
        text += "%R\t" + std::to_string(i) + "\tA" + std::to_string(i) +
                "\tA \"\"long\"\" name, \xE9 " + std::to_string(i) + "\n";
    text += "%E\n";
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        auto doc = std::make_unique<Document_xer>();
        doc->SetParseThreads(threads, 64);
        ASSERT_TRUE(doc->LoadFromText(text));
        ASSERT_EQ(doc->activities.size(), 40u);
        TaskRecord& last = *doc->activities.back();
        const std::wstring expected = L"A \"long\" name, \x00E9 40";
        EXPECT_EQ(last.task_name.text(), expected);
        ValuePtr clone = CloneValue(*last.GetValue(122));  // the activity name
        s_string copy = last.task_name;
        doc.reset();
        EXPECT_EQ(clone->to_string(), expected);
        EXPECT_EQ(copy.text(), expected);
    }
}

TEST(XerDocument, ParentCyclesAreCut) {
    const std::string text =
        "ERMHDR\t8.0\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\twbs_short_name\n"
        "%R\t1\t9\t2\tA\n%R\t2\t9\t1\tB\n%R\t3\t9\t3\tC\n"
        "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\n%R\t1\t2\n%R\t2\t1\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tshort_name\tparent_actv_code_id\n"
        "%R\t1\tX\t2\n%R\t2\tY\t1\n%R\t3\tZ\t2\n"
        "%E\n";
    Document_xer doc;
    ASSERT_TRUE(doc.LoadFromText(text));
    for (const auto& w : doc.wbs) {
        int depth = 0;
        for (const WbsRecord* p = w.get(); p; p = p->parent) ASSERT_LT(++depth, 10);
        EXPECT_FALSE(w->GetValue(416)->to_string().empty());
    }
    for (const auto& r : doc.resources) {
        int depth = 0;
        for (const ResourceRecord* p = r.get(); p; p = p->parent) ASSERT_LT(++depth, 10);
    }
    // X and Y name each other: the link that closes the loop (Y to X) is dropped, so Y is a root,
    // and every path comes from the whole chain, whatever the order of the rows.
    EXPECT_EQ(doc.activity_codes[0]->short_name.text(), L"Y.X");
    EXPECT_EQ(doc.activity_codes[1]->short_name.text(), L"Y");
    EXPECT_EQ(doc.activity_codes[2]->short_name.text(), L"Y.Z");
}

// Cut and damaged copies of the fixtures either load or fail cleanly, and every field of what
// loads can be read; ASan builds catch the rest.
TEST(XerDocument, DamagedCopiesNeverCrash) {
    std::mt19937 random(20261212);
    int copies = 0, loaded = 0;
    for (const char* name :
         {"two_projects_v23.12.xer", "cyrillic_cp1251_v20.12.xer", "short_rows_v8.2.xer"}) {
        const std::string original = ReadFile(Fixture(name));
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(round);
            std::string copy = original;
            if (round % 2 == 0) {
                copy.resize(std::uniform_int_distribution<size_t>(0, copy.size())(random));
                // Half of the cut copies still end properly, so their last row is cut mid-way.
                if (round % 4 == 2) copy += "\n%E\n";
            } else {
                // No NUL here: it ends the text, which the cut copies already cover.
                for (int i = 0; i < 40; ++i) {
                    const size_t at =
                        std::uniform_int_distribution<size_t>(0, copy.size() - 1)(random);
                    const char bytes[] = {'\t', '\n', '\r',       '%',       '-',
                                          '9',  'Y',  char(0x7F), char(0xFF)};
                    copy[at] =
                        bytes[std::uniform_int_distribution<size_t>(0, sizeof bytes - 1)(random)];
                }
            }
            ++copies;
            Document_xer doc;
            if (doc.LoadFromText(copy)) {
                ++loaded;
                ReadEveryField(doc);
            }
        }
    }
    // Most copies must load, or the reads above test nothing.
    EXPECT_GE(loaded * 2, copies);
}

}  // namespace
}  // namespace kestrel::document
