// Whole workbook imports: the committed fixtures (what make_xls_fixtures.py says it wrote) and
// small workbooks built in memory for the cases a fixture would only blur.
#include "loading/xls/xls_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loading/xer/xer_document.h"
#include "loading/xls/xls_import.h"
#include "test_files.h"
#include "values/app_settings.h"
#include "values/number_format.h"

namespace kestrel::document {
namespace {

using test::Fixture;

// Loads workbooks through Document_xls and checks the records, links, fields and display state
// they become. A workbook comes either from a fixture file or from an XlsWorkbook of named sheets,
// where the first row holds field names, the second titles and the rest data. A load also writes
// process-wide state, such as CurrencySymbol, so this class resets settings and number formats
// around a test. The tests near the end call SplitList and SetCellDate directly, and compare far
// dates with what Document_xer reads.
class XlsDocumentTest : public ::testing::Test {
protected:
    // Settings() and CurrencySymbol outlive a document, so a test must not inherit what an earlier
    // one left there. The defaults matter too: some cases expect the "$" symbol when no cost title
    // names another.
    void SetUp() override {
        ResetSettings();
        ResetNumberFormats();
    }
    // The reset is repeated afterwards because the plain TEST cases run no SetUp of this class and
    // would otherwise start from whatever the last load left behind.
    void TearDown() override {
        ResetSettings();
        ResetNumberFormats();
    }

    // A failed load is reported but does not end the test, since EXPECT_TRUE is not fatal: the
    // caller still gets a document and goes on with it. The caller owns that document, and record
    // pointers taken from it must not be used after it is gone. Cases that expect a load to fail
    // construct their own Document_xls instead.
    static std::unique_ptr<Document_xls> Load(const char* name) {
        auto doc = std::make_unique<Document_xls>();
        EXPECT_TRUE(doc->LoadFromFile(Fixture(name))) << name;
        return doc;
    }
    static std::unique_ptr<Document_xls> Load(const XlsWorkbook& book) {
        auto doc = std::make_unique<Document_xls>();
        EXPECT_TRUE(doc->LoadFromWorkbook(book));
        return doc;
    }
    // Walks the nodes in document order and gives the first whose short name matches, or null if
    // none does. The node stays owned by the document. The parent plays no part in the match, so
    // this suits fixtures in which a short name stands for a single node.
    static WbsRecord* Wbs(Document& doc, const wchar_t* shortName) {
        for (auto& w : doc.wbs) {
            if (w->wbs_short_name.text() == shortName) return w.get();
        }
        return nullptr;
    }
    // False covers two outcomes: the table has no field of that name, or the field exists but is
    // not available. A row that expects false would therefore also pass with a misspelt name, so
    // take care when adding one.
    static bool Available(FieldCatalog& fields, FieldTable table, const char* xerName) {
        const FieldDef* f = fields.FindByXerName(table, xerName);
        return f && f->IsAvailable();
    }
};

// The counts come first because they show what the import merged or left out; the record checks
// after them mostly look records up by code, so they do not lean on row order.
TEST_F(XlsDocumentTest, ImportsTheScheduleExport) {
    auto doc = Load("schedule_export.xls");
    EXPECT_TRUE(doc->IsXls());
    EXPECT_FALSE(doc->IsXer());
    EXPECT_EQ(doc->projects.size(), 1u);
    EXPECT_EQ(doc->activities.size(), 6u);
    EXPECT_EQ(doc->wbs.size(), 6u);            // P, A, B, C and the chain Q > X, each once
    EXPECT_EQ(doc->relationships.size(), 4u);  // the row naming NOPE alone is left out
    EXPECT_EQ(doc->resources.size(), 3u);
    EXPECT_EQ(doc->roles.size(), 2u);
    EXPECT_EQ(doc->assignments.size(), 4u);  // the rows naming NOPE and ZZZ alone are left out
    EXPECT_EQ(doc->udf_types.size(), 2u);    // 3 (TASK and RSRC share it) and 9
    EXPECT_EQ(doc->activity_code_types.size(), 1u);
    EXPECT_EQ(doc->activity_codes.size(), 3u);  // DES, BLD and the empty code
    EXPECT_EQ(doc->activity_code_assignments.size(), 6u);
    EXPECT_EQ(doc->resource_curves.size(), 4u);

    // Names keep their characters: decoded once, not widened byte by byte.
    struct Name {
        const wchar_t* code;
        const wchar_t* name;
    };
    const Name names[] = {
        {L"A1000", L"Fondations – béton coulé"},
        {L"A1010", L"Монтаж каркаса"},
        {L"A1020", L"配管工事"},
        {L"A1030", L"Straße & Brücke"},
    };
    // The names mix Latin accents, Cyrillic, Han characters and an ampersand, so a reader that
    // assumed one single-byte code page would fail on at least one of them. The last check ties
    // the task to the one project record by address, not by id.
    for (const Name& n : names) {
        SCOPED_TRACE(n.code);
        TaskRecord* t = doc->FindTaskByCode(n.code);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->task_name.text(), n.name);
        EXPECT_EQ(t->project, doc->projects.front().get());
    }
    EXPECT_EQ(doc->FindResourceByShortName(L"ENG")->rsrc_name.text(), L"Ingénieur civil");
    EXPECT_EQ(doc->FindResourceByShortName(L"CREW")->rsrc_name.text(), L"Бригада");
    EXPECT_EQ(Wbs(*doc, L"B")->wbs_name.text(), L"Études");

    // Statuses in exchange codes, English and French words.
    struct Status {
        const wchar_t* code;
        int32_t status;
    };
    for (const Status& s :
         {Status{L"A1000", 1}, Status{L"A1010", 2}, Status{L"A1020", 3}, Status{L"A1030", 2}}) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(doc->FindTaskByCode(s.code)->status_code.value(), s.status);
    }

    // The times cover the afternoon and a quarter past midnight, where reading a 12-hour clock
    // goes wrong most easily: 14:30 must not come out as 2:30, nor 00:15 as 12:15. The actual end
    // has no value yet and must stay null instead of taking the planned end.
    TaskRecord* a1010 = doc->FindTaskByCode(L"A1010");
    EXPECT_EQ(a1010->task_id.value(), 1002u);
    EXPECT_EQ(a1010->start_date.seconds(), s_date(2024, 3, 11, 14, 30).seconds());
    EXPECT_EQ(a1010->restart_date.seconds(), s_date(2024, 3, 13, 0, 15).seconds());
    EXPECT_EQ(a1010->end_date.seconds(), s_date(2024, 3, 15, 16, 0).seconds());
    EXPECT_TRUE(a1010->act_end_date.is_null());
    EXPECT_DOUBLE_EQ(a1010->WorkbookValues().act_work_cost.amount(), 12.25);
    EXPECT_TRUE(a1010->target_work_qty.is_null());
    EXPECT_DOUBLE_EQ(a1010->remain_drtn_hr_cnt.Hours(), 16.0);
    EXPECT_DOUBLE_EQ(a1010->complete_pct.value(), 50.0);
    TaskRecord* a1020 = doc->FindTaskByCode(L"A1020");
    // Null and amount are checked apart because a cost of 0 and no cost are different states.
    // Compare target_work_qty of A1010 above, which is null.
    EXPECT_FALSE(a1020->WorkbookValues().act_work_cost.is_null());  // an empty cost cell is 0
    EXPECT_DOUBLE_EQ(a1020->WorkbookValues().act_work_cost.amount(), 0.0);
    EXPECT_FALSE(a1020->critical_flag.as_bool());  // "y" is not "Y"
    EXPECT_TRUE(doc->FindTaskByCode(L"A1000")->critical_flag.as_bool());
    EXPECT_TRUE(doc->FindTaskByCode(L"A1030")->remain_drtn_hr_cnt.is_null());
    // A milestone the export gave one end of shows that end at both.
    TaskRecord* a1040 = doc->FindTaskByCode(L"A1040");
    EXPECT_EQ(a1040->end_date.seconds(), a1040->start_date.seconds());
    // The copied end holds real seconds and is marked blank at the same time, so equal seconds do
    // not mean that the workbook gave both dates.
    EXPECT_TRUE(a1040->end_date.is_blank());

    EXPECT_EQ(doc->currencies.front()->curr_symbol.text(), L"€");  // from the cost column's title
    EXPECT_EQ(doc->currencies.front()->curr_type.text(), L"Euro");
    // The load also publishes the symbol in the global CurrencySymbol, not just in the document's
    // own records. That is why the number formats are reset between tests.
    EXPECT_EQ(CurrencySymbol, L"€");
    EXPECT_EQ(doc->display_curr_symbol.text(), L"€");
}

// Column ids are a base plus a number: user field type 3 is column 100003, type 9 is 100009, and
// the first activity code type is 500001. Values belong to a task id, so an import that attached
// them while reading from left to right, before task_id was known, would tie them to the wrong id.
TEST_F(XlsDocumentTest, UserValuesAndCodesFollowTheFinalTaskId) {
    // The user-field and code columns stand left of task_id: values still land on ids 1001 and on.
    auto doc = Load("schedule_export.xls");
    struct Case {
        const wchar_t* code;
        const wchar_t* owner;
        const wchar_t* phase;
    };
    const Case cases[] = {
        {L"A1000", L"Marie", L"DES"},
        {L"A1010", L"Олег", L"BLD"},
        {L"A1050", L"Zoë", L"DES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TaskRecord* t = doc->FindTaskByCode(c.code);
        ASSERT_NE(t, nullptr);
        // An id above 1000 shows that the task_id column was used. Row ordinals, which serve when
        // there is no such column, would run from 1 to 6 here.
        EXPECT_GT(t->task_id.value(), 1000u);
        EXPECT_EQ(t->GetColumnValue(100003)->to_string(), c.owner);
        EXPECT_EQ(t->GetColumnValue(500001)->to_string(), c.phase);
    }
    const FieldDef* owner = doc->fields->FindActivityField(100003);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->TitleView(), L"Risk Owner");
    EXPECT_TRUE(owner->IsAvailable());
    const FieldDef* phase = doc->fields->FindActivityField(500001);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->TitleView(), L"Phase");

    // RSRC reuses type 3, adds type 9, and both show in the resource table.
    ResourceRecord* crew = doc->FindResourceByShortName(L"CREW");
    // The value sits under the type's own number, so "B-18" is found at 100000 + 9. The order in
    // which the types were met does not matter.
    EXPECT_EQ(crew->GetColumnValue(100009)->to_string(), L"B-18");
    EXPECT_EQ(doc->FindResourceByShortName(L"ENG")->GetColumnValue(100003)->to_string(), L"Léa");
    // One type record serves both sheets, but a table needs its own column definition: 100003 has
    // to be found among the resource fields as well as among the activity fields checked above.
    EXPECT_NE(doc->fields->FindResourceField(100003), nullptr);
    EXPECT_NE(doc->fields->FindResourceField(100009), nullptr);
}

// The path text of a row is cut into segments and turned into nodes, reusing those already made.
// The six nodes therefore come from the distinct paths, however many rows repeat them, and pointer
// comparisons below prove that the nodes are shared and not merely equal in name.
TEST_F(XlsDocumentTest, WbsTreeIsBuiltOncePerPath) {
    auto doc = Load("schedule_export.xls");
    ProjectRecord& project = *doc->projects.front();
    WbsRecord* p = Wbs(*doc, L"P");
    WbsRecord* a = Wbs(*doc, L"A");
    WbsRecord* b = Wbs(*doc, L"B");
    WbsRecord* c = Wbs(*doc, L"C");
    WbsRecord* q = Wbs(*doc, L"Q");
    WbsRecord* x = Wbs(*doc, L"X");
    // Wbs() gives null for a name it does not find, and the lines below dereference these
    // pointers, so the test has to stop here if one is missing.
    ASSERT_TRUE(p && a && b && c && q && x);
    EXPECT_EQ(project.root_wbs, p);
    EXPECT_EQ(project.proj_short_name.text(), L"P");
    EXPECT_EQ(p->node_type.value(), 1);
    EXPECT_EQ(a->parent, p);
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(c->parent, p);
    EXPECT_EQ(a->wbs_name.text(), L"Architecture");  // renamed by the row with exactly its path
    EXPECT_EQ(c->wbs_name.text(), L"Construction works");  // the later row names it
    EXPECT_EQ(c->activities.size(), 2u);
    // A path outside the project's code: one parentless chain, shared by both its rows.
    EXPECT_EQ(q->parent, nullptr);
    // Q has no parent and is not attached to the project root, so code that walks down from
    // root_wbs does not reach Q or X, though both are in doc->wbs.
    EXPECT_EQ(x->parent, q);
    EXPECT_EQ(x->activities.size(), 2u);
    EXPECT_EQ(doc->FindTaskByCode(L"A1050")->wbs, x);
    // Field 416 gives the full path of a node. For B the parents are A and then P, so the text
    // reads P.A.B from the top down.
    EXPECT_EQ(b->GetValue(416)->to_string(), L"P.A.B");
    // A node's index equals its position in doc->wbs. Inserting, removing or sorting nodes without
    // renumbering them breaks this rule.
    for (size_t i = 0; i < doc->wbs.size(); ++i) EXPECT_EQ(doc->wbs[i]->index.value(), int32_t(i));
}

// Expected records are listed in the order of the document's vectors, and the loops compare by
// index. The size assertions before the loops keep an index from running past the end when an
// import yields fewer records.
TEST_F(XlsDocumentTest, RelationshipsResourcesAndAssignments) {
    auto doc = Load("schedule_export.xls");
    struct Link {
        const wchar_t* from;
        const wchar_t* to;
        int32_t type;
        double lag;
    };
    const Link links[] = {
        {L"A1000", L"A1010", 1, 0.0},
        {L"A1010", L"A1020", 3, 0.0},
        {L"A1020", L"A1030", 1, 16.0},  // an unknown word is finish-to-start
        {L"A1030", L"A1040", 2, 8.5},
    };
    ASSERT_EQ(doc->relationships.size(), std::size(links));
    for (size_t i = 0; i < std::size(links); ++i) {
        SCOPED_TRACE(i);
        const RelationshipRecord& r = *doc->relationships[i];
        // Ids run from 1 to 4 in step with the records that were kept, so the row that was left
        // out makes no gap.
        EXPECT_EQ(r.task_pred_id.value(), uint32_t(i + 1));
        ASSERT_TRUE(r.predecessor && r.successor);
        EXPECT_EQ(r.predecessor->task_code.text(), links[i].from);
        EXPECT_EQ(r.successor->task_code.text(), links[i].to);
        // A relationship is filed under its successor: task_id repeats the id of the task that
        // follows, while the predecessor is reached through its own pointer.
        EXPECT_EQ(r.task_id.value(), r.successor->task_id.value());
        EXPECT_EQ(r.pred_type.value(), links[i].type);
        EXPECT_DOUBLE_EQ(r.lag_hr_cnt.Hours(), links[i].lag);
    }

    ResourceRecord* eng = doc->FindResourceByShortName(L"ENG");
    ResourceRecord* crew = doc->FindResourceByShortName(L"CREW");
    ResourceRecord* conc = doc->FindResourceByShortName(L"CONC");
    ASSERT_TRUE(eng && crew && conc);
    // The resources form one chain, ENG above CREW above CONC. Both links are compared by address,
    // so a second record made for the same short name would fail the check.
    EXPECT_EQ(crew->parent, eng);
    EXPECT_EQ(conc->parent, crew);
    EXPECT_TRUE(eng->active_flag.as_bool());
    EXPECT_TRUE(crew->active_flag.as_bool());  // only "N" is inactive
    EXPECT_FALSE(conc->active_flag.as_bool());
    EXPECT_EQ(conc->rsrc_type.value(), s_resource_type::kMaterial);
    EXPECT_EQ(crew->rsrc_notes.text(), L"<p>Day shift</p>");
    EXPECT_EQ(eng->rsrc_notes.text(), L"<p>Senior</p>");
    ASSERT_TRUE(eng->calendar && eng->currency);
    EXPECT_EQ(eng->calendar->clndr_name.text(), L"Standard");
    EXPECT_EQ(eng->currency->curr_type.text(), L"Euro");
    // Roles: codes paired with names in code order; the later name of code A is dropped.
    ASSERT_EQ(doc->roles.size(), 2u);
    EXPECT_EQ(doc->roles[0]->role_short_name.text(), L"A");
    EXPECT_EQ(doc->roles[0]->role_name.text(), L"Alpha");
    EXPECT_EQ(doc->roles[1]->role_short_name.text(), L"B");
    EXPECT_EQ(eng->role, doc->roles[1].get());
    EXPECT_EQ(crew->role, doc->roles[0].get());

    struct Assignment {
        const wchar_t* task;
        ResourceRecord* resource;
        double actualCost;
    };
    // The third column is the actual cost. Rows two and three expect 0.0, and the loop also
    // requires a value that is not null, so zero has to be stored as a number and not left out.
    const Assignment expected[] = {{L"A1000", eng, 3400.0},
                                   {L"A1010", crew, 0.0},
                                   {L"A1020", conc, 0.0},
                                   {L"A1030", eng, 170.0}};
    ASSERT_EQ(doc->assignments.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        AssignmentRecord& a = *doc->assignments[i];
        ASSERT_NE(a.activity, nullptr);
        EXPECT_EQ(a.activity->task_code.text(), expected[i].task);
        EXPECT_EQ(a.resource, expected[i].resource);
        // An assignment is linked from both sides: it points at its activity and resource, and
        // each of them lists it in turn. Code that adds or removes an assignment has to keep the
        // three in step, since the lists hold plain pointers to records the document owns.
        EXPECT_NE(std::find(a.activity->assignments.begin(), a.activity->assignments.end(), &a),
                  a.activity->assignments.end());
        EXPECT_NE(std::find(a.resource->assignments.begin(), a.resource->assignments.end(), &a),
                  a.resource->assignments.end());
        EXPECT_FALSE(a.ActCost().is_null());
        EXPECT_DOUBLE_EQ(a.ActCost().amount(), expected[i].actualCost);
        ASSERT_NE(a.curve, nullptr);
    }
    // The actual start follows the row: the first assignment has one, the third has none and stays
    // null rather than taking a date from elsewhere.
    EXPECT_EQ(doc->assignments[0]->act_start_date.seconds(), s_date(2024, 3, 4, 8, 0).seconds());
    EXPECT_TRUE(doc->assignments[2]->act_start_date.is_null());
    EXPECT_TRUE(doc->assignments[0]->cost_qty_link_flag.as_bool());
    EXPECT_FALSE(doc->assignments[1]->cost_qty_link_flag.as_bool());  // "y"
    EXPECT_DOUBLE_EQ(doc->assignments[1]->target_qty.Value(), 80.0);
    EXPECT_EQ(doc->assignments[3]->curve->curv_name.text(), L"Back Loaded");
}

// A field counts as available when a column or another part of the import filled it, so the
// expectations mix direct columns with derived ones. The second half checks the three predicates
// that decide whether schedule bars can be drawn.
TEST_F(XlsDocumentTest, AvailableFieldsAndScheduleBarPredicates) {
    auto doc = Load("schedule_export.xls");
    FieldCatalog& fields = *doc->fields;
    struct Case {
        FieldTable table;
        const char* name;
        bool available;
    };
    const Case cases[] = {
        {FieldTable::Activity, "task_name", true},         // a TASK column
        {FieldTable::Activity, "late_start_date", false},  // no column, nothing filled it
        {FieldTable::Activity, "_wbs_id", true},           // filled through the WBS import
        {FieldTable::Wbs, "_start_date", true},
        {FieldTable::Wbs, "wbs_name", true},
        {FieldTable::Project, "project_short_name", true},
        {FieldTable::Assignment, "task__start_date", true},
        {FieldTable::Assignment, "act_cost", true},
        {FieldTable::Assignment, "remain_cost", false},
        {FieldTable::Resource, "rsrc_name", true},
        {FieldTable::Resource, "email_addr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Available(fields, c.table, c.name), c.available);
    }

    // In these three files canDraw goes with startAndFinish and not with misses. The header-only
    // export misses a schedule field and can still draw, because Start and Finish are there; the
    // minimal export lacks them and cannot.
    struct Predicates {
        const char* file;
        bool misses, startAndFinish, canDraw;
    };
    const Predicates predicates[] = {
        {"schedule_export.xls", false, true, true},
        {"header_only_export.xls", true, true, true},  // Start and Finish without Status
        {"minimal_export.xls", true, false, false},
    };
    for (const Predicates& p : predicates) {
        SCOPED_TRACE(p.file);
        auto loaded = Load(p.file);
        EXPECT_EQ(loaded->MissesScheduleFields(), p.misses);
        EXPECT_EQ(loaded->HasStartFinishFields(), p.startAndFinish);
        EXPECT_EQ(loaded->CanDrawScheduleBars(), p.canDraw);
    }
}

// Columns are made from the header rows alone, so a sheet without data rows still yields user
// field types, code types and a currency. Activities and WBS nodes come from data rows and stay
// empty.
TEST_F(XlsDocumentTest, HeaderOnlySheetMakesColumnsButNoActivities) {
    auto doc = Load("header_only_export.xls");
    EXPECT_TRUE(doc->activities.empty());
    EXPECT_TRUE(doc->wbs.empty());
    // user_field_7 and user_field_07 share one type; _x, _0 and the bare prefix make none.
    ASSERT_EQ(doc->udf_types.size(), 1u);
    EXPECT_EQ(doc->udf_types[0]->udf_type_id.value(), 7u);
    EXPECT_EQ(doc->udf_types[0]->logical_data_type.value(), 2);
    size_t userColumns = 0;
    // BaseId() 2 marks a user field column. Exactly one is expected: the number after the prefix
    // is read as a number, so 7 and 07 name the same type, and a second column for it would show
    // up here as a count of 2.
    for (const FieldDef& f : doc->fields->Fields(FieldTable::Activity))
        userColumns += f.BaseId() == 2;
    EXPECT_EQ(userColumns, 1u);
    // Code types are numbered in column order, whatever follows the prefix.
    ASSERT_EQ(doc->activity_code_types.size(), 2u);
    EXPECT_EQ(doc->activity_code_types[0]->actv_code_type.text(), L"Area");
    // The second code column becomes 500002 and takes its title from the title row. Its field name
    // has no say in the number.
    ASSERT_NE(doc->fields->FindActivityField(500002), nullptr);
    EXPECT_EQ(doc->fields->FindActivityField(500002)->TitleView(), L"Trade");
    EXPECT_EQ(doc->currencies.front()->curr_symbol.text(), L"$");
}

// Years are chosen as the user's unit because no case below expects years from its sheet: a sheet
// value that leaked into Settings() would show at once. The copy in user is what the settings must
// equal again after the load and after the scope.
TEST_F(XlsDocumentTest, SettingsSheetAppliesToItsDocumentOnly) {
    Settings().duration.unitOfTime = kYears;
    Settings().unit.unitOfTime = kYears;
    const AppSettings user = Settings();

    // A unit of -1 means the document brings none of its own, and the user's unit stays in force
    // when it is shown.
    struct Case {
        const char* file;
        int32_t durationUnit, workUnit;
    };
    const Case cases[] = {
        {"schedule_export.xls", kDays, kHours},
        {"header_only_export.xls", kWeeks,
         kMonths},                       // CR LF line ends; the lower-case line is ignored
        {"minimal_export.xls", -1, -1},  // not the settings shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto doc = Load(c.file);
        EXPECT_EQ(doc->DisplaySettings().durationUnitOfTime, c.durationUnit);
        EXPECT_EQ(doc->DisplaySettings().unitUnitOfTime, c.workUnit);
        // Loading changes nothing the settings file would save.
        EXPECT_EQ(Settings().duration.unitOfTime, user.duration.unitOfTime);
        EXPECT_EQ(Settings().unit.decimals, user.unit.decimals);
        {
            // While this object lives, Settings() gives the document's display values over the
            // user's, and UserSettings() still gives what the user had. Its destructor puts the
            // user's values back, so the checks after the block must run once it has ended.
            ScopedXlsDisplay shown(*doc);
            EXPECT_EQ(Settings().duration.unitOfTime,
                      c.durationUnit >= 0 ? c.durationUnit : int32_t(kYears));
            EXPECT_EQ(Settings().unit.unitOfTime, c.workUnit >= 0 ? c.workUnit : int32_t(kYears));
            // No decimals and a shown label are expected in all three cases, even for the workbook
            // whose sheet brings no units, so these two do not depend on what the sheet says.
            EXPECT_EQ(Settings().duration.decimals, 0);
            EXPECT_TRUE(Settings().unit.showLabel);
            EXPECT_EQ(shown.UserSettings().duration.unitOfTime, int32_t(kYears));
        }
        EXPECT_EQ(Settings().duration.unitOfTime, user.duration.unitOfTime);
        EXPECT_EQ(Settings().unit.unitOfTime, user.unit.unitOfTime);
        EXPECT_EQ(Settings().duration.decimals, user.duration.decimals);
        EXPECT_EQ(Settings().unit.showLabel, user.unit.showLabel);
    }
}

// The return value and OpenResult() answer different questions. A workbook can be Opened and the
// load still fail, when the content is not an export the importer takes, so callers must test the
// return value. A path with no file behind it reports NotCompoundFile, the same as a file of
// another format.
TEST_F(XlsDocumentTest, RefusedWorkbooksFailTheLoad) {
    struct Case {
        const char* file;
        XlsOpenResult result;
    };
    const Case cases[] = {
        {"password_protected.xls", XlsOpenResult::Encrypted},
        {"password_protected_late.xls", XlsOpenResult::Encrypted},
        {"not_compound.xls", XlsOpenResult::NotCompoundFile},
        {"no_such_file.xls", XlsOpenResult::NotCompoundFile},
        {"no_userdata_export.xls", XlsOpenResult::Opened},  // read, but no export of ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Document_xls doc;
        EXPECT_FALSE(doc.LoadFromFile(Fixture(c.file)));
        EXPECT_EQ(doc.OpenResult(), c.result);
        EXPECT_TRUE(doc.activities.empty());
        EXPECT_TRUE(doc.projects.empty());
    }
}

// Runs in two passes. The first load goes to the end and counts how often progress is reported;
// the second part repeats the load that many times and refuses at report 0, 1, 2 and so on, so
// that a stop at any reporting point is tried.
TEST_F(XlsDocumentTest, ALoadToldToStopAnywhereIsCancelled) {
    size_t calls = 0;
    {
        Document_xls whole;
        whole.SetLoadProgress([&](const LoadProgress& p) {
            EXPECT_LE(p.done, p.total);
            return ++calls > 0;
        });
        ASSERT_TRUE(whole.LoadFromFile(Fixture("schedule_export.xls")));
    }
    ASSERT_GE(calls, 4u);  // read whole, then linking steps
    // The complete load has set CurrencySymbol from the cost title. Without this reset the symbol
    // would already equal the fixture's, and a cancelled load that wrote it too early would go
    // unnoticed.
    ResetNumberFormats();
    const std::wstring currency = CurrencySymbol;
    for (size_t stopAt = 0; stopAt < calls; ++stopAt) {
        SCOPED_TRACE(stopAt);
        size_t told = 0;
        Document_xls doc;
        // The callback returns false once, at the report numbered stopAt. With stopAt 2 it answers
        // true, true, false and told ends at 3, so a told above stopAt + 1 means the load went on
        // reporting after it was refused. The counter is declared before doc because the callback
        // holds a reference to it.
        doc.SetLoadProgress([&](const LoadProgress&) { return told++ != stopAt; });
        EXPECT_FALSE(doc.LoadFromFile(Fixture("schedule_export.xls")));
        EXPECT_EQ(doc.LastLoadFailure(), Document::LoadFailure::Cancelled);
        EXPECT_EQ(told, stopAt + 1);
        EXPECT_EQ(CurrencySymbol, currency);
    }
}

TEST_F(XlsDocumentTest, IdsAreRowOrdinalsWithoutATaskIdColumn) {
    XlsWorkbook book;
    book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
    // Code columns of 11 and of 12 characters both assign codes.
    book.AddSheet("TASK", {{"user_field_5", "actv_code_x", "task_code", "actv_code_12"},
                           {"Note", "Area", "Activity ID", "Trade"},
                           {"n1", "North", "T1", "Pipes"},
                           {"", "South", "T2", ""},
                           {"n3", "North", "T3", "Pipes"}});
    auto doc = Load(book);
    ASSERT_EQ(doc->activities.size(), 3u);
    // Data rows are counted from 1, after the names and titles, so T1, T2 and T3 get ids 1, 2 and
    // 3.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(doc->activities[i]->task_id.value(), i + 1);
    // The number in user_field_5 gives column 100005. Code columns are counted by position
    // instead: actv_code_x is 500001 and actv_code_12 is 500002, not 500012.
    EXPECT_EQ(doc->activities[2]->GetColumnValue(100005)->to_string(), L"n3");
    EXPECT_EQ(doc->activities[1]->GetColumnValue(500001)->to_string(), L"South");
    EXPECT_EQ(doc->activities[2]->GetColumnValue(500002)->to_string(), L"Pipes");
    EXPECT_EQ(doc->activity_codes.size(), 4u);  // North, South, Pipes and the empty code
}

// Parsing takes the number at the start of the cell and stops at the first character that does not
// fit: "12,5" gives 12, and "n/a" gives 0 because nothing was read. Field 11 is the cost, 175 the
// physical percentage and 162 the activity percentage.
TEST_F(XlsDocumentTest, NumberCellsReadTheirLeadingNumber) {
    XlsWorkbook book;
    book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
    book.AddSheet(
        "TASK", {{"task_code", "act_work_cost", "calc_phys_complete_pct", "complete_pct"},
                 {"Activity ID", "Actual Labor Cost", "Physical % Complete", "Activity % Complete"},
                 {"T1", "1234.5", "40", "55"},
                 {"T2", "", "", ""},
                 {"T3", "12,5", "12,5", "7.25"},
                 {"T4", "n/a", "100", "x"}});
    auto doc = Load(book);
    const FieldDef* physical = doc->fields->FindActivityField(175);
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(physical->IsAvailable());
    struct Case {
        const wchar_t* code;
        double cost, physical, complete;
    };
    const Case cases[] = {
        {L"T1", 1234.5, 40.0, 55.0},
        {L"T2", 0.0, 0.0, 0.0},     // empty cells give 0, not a missing value
        {L"T3", 12.0, 12.0, 7.25},  // a decimal comma ends the number
        {L"T4", 0.0, 100.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TaskRecord* t = doc->FindTaskByCode(c.code);
        ASSERT_NE(t, nullptr);
        // The missing check stands apart from the value, as 0.0 is a legal result here. An empty
        // or unreadable cell must still leave a value behind.
        for (int id : {11, 175, 162}) EXPECT_FALSE(IsMissing(*t->GetValue(id))) << id;
        EXPECT_DOUBLE_EQ(t->GetValue(11)->as_double(), c.cost);
        EXPECT_DOUBLE_EQ(t->GetValue(175)->as_double(), c.physical);
        EXPECT_DOUBLE_EQ(t->GetValue(162)->as_double(), c.complete);
    }
}

// Columns for several baselines arrive side by side and go to different fields: 195 for the
// project baseline start, 225 for the first baseline's duration, 188 for the work variance and 248
// for the third baseline's finish. An afternoon text such as 2:30:00 PM has to read as 14:30.
TEST_F(XlsDocumentTest, BaselineColumnsFillTheirSlots) {
    XlsWorkbook book;
    book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
    book.AddSheet("TASK",
                  {{"task_code", "base_start_date", "primary_base_drtn_hr_cnt", "var_work_qty",
                    "tertiary_base_end_date"},
                   {"Activity ID", "BL Project Start", "BL1 Duration", "Variance", "BL3 Finish"},
                   {"T1", "3/5/2024 2:30:00 PM", "16", "-2.5", "3/8/2024 5:00:00 PM"},
                   {"T2", "", "", "", ""}});
    auto doc = Load(book);
    ASSERT_EQ(doc->activities.size(), 2u);
    TaskRecord& t1 = *doc->activities[0];
    EXPECT_EQ(t1.GetValue(195)->as_int64(), s_date(2024, 3, 5, 14, 30).seconds());
    EXPECT_DOUBLE_EQ(t1.GetValue(225)->as_double(), 16.0);
    EXPECT_DOUBLE_EQ(t1.GetValue(188)->as_double(), -2.5);
    EXPECT_EQ(t1.GetValue(248)->as_int64(), s_date(2024, 3, 8, 17, 0).seconds());
    // Empty cells leave the slots empty.
    TaskRecord& t2 = *doc->activities[1];
    // For an activity without baseline data no slot is made. GetValue still returns something to
    // ask, but it is marked missing, unlike the empty cost and percentage cells, which read as 0.
    EXPECT_EQ(t2.BaselineSlot(1), nullptr);
    EXPECT_TRUE(IsMissing(*t2.GetValue(195)));
}

// The symbol is the text between the last pair of parentheses, so "(net)" is passed over for
// "(CHF)". An empty pair is a pair and gives an empty symbol, while a title without a pair, or
// with the closing one before the opening one, leaves the default "$".
TEST_F(XlsDocumentTest, CurrencySymbolComesFromTheLastParenthesesOfACostTitle) {
    struct Case {
        const char* title;
        const wchar_t* symbol;
    };
    const Case cases[] = {
        {"Actual Labor Cost (EUR)", L"EUR"},
        {"Actual Labor Cost", L"$"},
        {"Actual Labor Cost ()", L""},
        {"Cost (net) (CHF)", L"CHF"},
        {"Cost ) (", L"$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        XlsWorkbook book;
        book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
        book.AddSheet("TASK",
                      {{"task_code", "act_work_cost"}, {"Activity ID", c.title}, {"T1", "5"}});
        auto doc = Load(book);
        EXPECT_EQ(doc->currencies.front()->curr_symbol.text(), c.symbol);
    }
}

// A.B puts B under A, and B.C.A puts C under B and then asks for A under C. That last link is
// refused: going up from A would lead to C, B and A again, and code that follows parent pointers
// to the top would not end.
TEST_F(XlsDocumentTest, ResourcePathsThatLoopLinkNoCycle) {
    XlsWorkbook book;
    book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
    book.AddSheet("TASK", {{"task_code"}, {"Activity ID"}, {"T1"}});
    book.AddSheet("RSRC", {{"rsrc_short_name"}, {"Resource ID"}, {"A"}, {"B"}, {"C"}});
    book.AddSheet("TASKRSRC", {{"task_id", "rsrc_id", "rsrc__rsrc_concat_name"},
                               {"Activity ID", "Resource ID", "Path"},
                               {"T1", "A", "A.B"},
                               {"T1", "B", "B.C.A"},
                               {"", "", ""},  // a blank row in the middle is skipped alone
                               {"T1", "C", "C"}});
    auto doc = Load(book);
    // Three records from four data rows: the blank row gives no assignment, and the row for C
    // after it is still read.
    EXPECT_EQ(doc->assignments.size(), 3u);
    ResourceRecord* a = doc->FindResourceByShortName(L"A");
    ResourceRecord* b = doc->FindResourceByShortName(L"B");
    ResourceRecord* c = doc->FindResourceByShortName(L"C");
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(c->parent, b);
    EXPECT_EQ(a->parent, nullptr);  // C.A would close a loop
}

// The parent links come from the path column alone. R1.R2 is the start of R1.R23 as plain text,
// yet it names another resource, so skipping it as already covered would lose the link of R2. In
// the last case R3 appears under R2 and later under R23, and it keeps R2.
TEST_F(XlsDocumentTest, ResourcePathsLinkAtSegmentBoundaries) {
    struct Case {
        std::vector<std::string> paths;
        // Each resource's parent; "" for none.
        std::vector<std::pair<const wchar_t*, const wchar_t*>> parents;
    };
    const Case cases[] = {
        // A path that is a byte prefix of another, but not a whole segment of it, still counts.
        {{"R1.R2", "R1.R23"}, {{L"R2", L"R1"}, {L"R23", L"R1"}, {L"R1", L""}}},
        {{"R1.R23", "R1.R2"}, {{L"R2", L"R1"}, {L"R23", L"R1"}}},
        // The longest path alone links the whole chain.
        {{"R1.R2", "R1", "R1.R2.R3"}, {{L"R2", L"R1"}, {L"R3", L"R2"}, {L"R1", L""}}},
        {{"R1.R2", "R1.R2.R3", "R1.R23.R3"}, {{L"R2", L"R1"}, {L"R23", L"R1"}, {L"R3", L"R2"}}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& p : c.paths) trace += p + " ";
        SCOPED_TRACE(trace);
        std::vector<std::vector<std::string>> rows = {
            {"task_id", "rsrc_id", "rsrc__rsrc_concat_name"},
            {"Activity ID", "Resource ID", "Path"}};
        // The rows assign the same resource to the same task, so that nothing but the path differs
        // between them.
        for (const std::string& p : c.paths) rows.push_back({"T1", "R1", p});
        XlsWorkbook book;
        book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
        book.AddSheet("TASK", {{"task_code"}, {"Activity ID"}, {"T1"}});
        book.AddSheet("RSRC",
                      {{"rsrc_short_name"}, {"Resource ID"}, {"R1"}, {"R2"}, {"R23"}, {"R3"}});
        book.AddSheet("TASKRSRC", rows);
        auto doc = Load(book);
        for (const auto& [child, parent] : c.parents) {
            SCOPED_TRACE(child);
            ResourceRecord* r = doc->FindResourceByShortName(child);
            ASSERT_NE(r, nullptr);
            // An empty parent name stands for a resource at the top, whose parent must be null.
            EXPECT_EQ(r->parent, *parent ? doc->FindResourceByShortName(parent) : nullptr);
        }
    }
}

// Codes and names are paired by position before they are put in order: "B,A" with "Beta,Alpha"
// gives B with Beta and A with Alpha, and the records then come out as A, B. A resource is linked
// by comparing its role_id with a role's short name; when no list column is there, the role_id
// itself makes the role.
TEST_F(XlsDocumentTest, RolesComeFromTheRoleColumnsPresent) {
    struct Case {
        const char* name;
        std::vector<std::string> columns;                              // after rsrc_short_name
        std::vector<std::string> cells;                                // of the one resource ENG
        std::vector<std::pair<const wchar_t*, const wchar_t*>> roles;  // short name, name
        const wchar_t* engRole;                                        // short name; null: none
    };
    const Case cases[] = {
        {"codes and names",
         {"role_code_list", "role_list", "role_id"},
         {"B,A", "Beta,Alpha", "A"},
         {{L"A", L"Alpha"}, {L"B", L"Beta"}},
         L"A"},
        {"codes alone",
         {"role_code_list", "role_id"},
         {"B,A", "B"},
         {{L"A", L""}, {L"B", L""}},
         L"B"},
        // Roles named only have no short name, so no resource links to them.
        {"names alone",
         {"role_list", "role_id"},
         {"Beta,Alpha", "Alpha"},
         {{L"", L"Alpha"}, {L"", L"Beta"}},
         nullptr},
        {"role id alone", {"role_id"}, {"A"}, {{L"A", L""}}, L"A"},
        {"no role column", {"rsrc_name"}, {"Engineer"}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names = {"rsrc_short_name"};
        names.insert(names.end(), c.columns.begin(), c.columns.end());
        std::vector<std::string> row = {"ENG"};
        row.insert(row.end(), c.cells.begin(), c.cells.end());
        XlsWorkbook book;
        book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
        // The column names serve as the title row too, since titles have no bearing on these
        // cases. The workbook has no TASK sheet and the load is still expected to succeed.
        book.AddSheet("RSRC", {names, names, row});
        auto doc = Load(book);
        ASSERT_EQ(doc->roles.size(), c.roles.size());
        for (size_t i = 0; i < c.roles.size(); ++i) {
            EXPECT_EQ(doc->roles[i]->role_short_name.text(), c.roles[i].first);
            EXPECT_EQ(doc->roles[i]->role_name.text(), c.roles[i].second);
        }
        ResourceRecord* eng = doc->FindResourceByShortName(L"ENG");
        ASSERT_NE(eng, nullptr);
        if (c.engRole) {
            ASSERT_NE(eng->role, nullptr);
            EXPECT_EQ(eng->role->role_short_name.text(), c.engRole);
        } else {
            EXPECT_EQ(eng->role, nullptr);
        }
    }
}

// Columns with the rsrc__ prefix stand on the assignment sheet but describe the resource, so their
// values are written through to it. ENG starts with the Standard calendar, gets Day shift from its
// first assignment and ends with Night shift and 1.5 from its second.
TEST_F(XlsDocumentTest, AssignmentColumnsOfTheResourceFillIt) {
    XlsWorkbook book;
    book.AddSheet("USERDATA", {{"user_data"}, {"User Data"}, {""}});
    book.AddSheet("TASK", {{"task_code"}, {"Activity ID"}, {"T1"}, {"T2"}});
    book.AddSheet("RSRC", {{"rsrc_short_name", "clndr_id"},
                           {"Resource ID", "Calendar"},
                           {"ENG", "Standard"},
                           {"CREW", "Standard"}});
    book.AddSheet("TASKRSRC", {{"task_id", "rsrc_id", "rsrc__clndr_id", "rsrc__max_qty_per_hr"},
                               {"Activity ID", "Resource ID", "Calendar", "Max Units/Time"},
                               {"T1", "ENG", "Day shift", "2"},
                               {"T2", "ENG", "Night shift", "1.5"},
                               {"T1", "CREW", "Site", ""}});
    auto doc = Load(book);
    ASSERT_EQ(doc->assignments.size(), 3u);
    struct Case {
        const wchar_t* resource;
        const wchar_t* calendar;  // the last row of the resource names it
        bool maxMissing;
        double max;
    };
    const Case cases[] = {
        {L"ENG", L"Night shift", false, 1.5},
        {L"CREW", L"Site", true, 0.0},  // an empty cell leaves no value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        ResourceRecord* r = doc->FindResourceByShortName(c.resource);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->calendar, nullptr);
        EXPECT_EQ(r->calendar->clndr_name.text(), c.calendar);
        // The calendar is shared through the resource. The assignment whose own row said Day shift
        // must therefore also point at Night shift once the later row has been applied.
        for (const AssignmentRecord* a : r->assignments) EXPECT_EQ(a->calendar, r->calendar);
        ResourceRateRecord* rate = r->FindCurrentRate();
        ASSERT_NE(rate, nullptr);
        // The rate record exists even when its cell was empty; what is null is the quantity in it.
        // The number is read only when a value is expected.
        EXPECT_EQ(rate->max_qty_per_hr.is_null(), c.maxMissing);
        if (!c.maxMissing) {
            EXPECT_DOUBLE_EQ(rate->max_qty_per_hr.Value(), c.max);
        }
    }
    FieldCatalog& fields = *doc->fields;
    EXPECT_TRUE(Available(fields, FieldTable::Assignment, "rsrc__clndr_id"));
    EXPECT_TRUE(Available(fields, FieldTable::Resource, "clndr_id"));
    // RSRC has no max_qty_per_hr column in this workbook. The field becomes available for
    // resources because the assignment sheet filled it.
    EXPECT_TRUE(Available(fields, FieldTable::Resource, "max_qty_per_hr"));
}

// A run of separators counts as one cut, so "A,,B" has two pieces, and a separator at the end adds
// none. Trimming comes after cutting: the space in "a, ,b" breaks the run and becomes an empty
// piece, and the carriage return left by cutting "x=1\r\n" at the line feed is removed.
TEST(SplitList, CutsAtRunsOfSeparatorsAndTrims) {
    struct Case {
        std::string_view text, separators;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        {"", ",", {}},
        {"A,,B", ",", {"A", "B"}},
        {" A , B ", ",", {"A", "B"}},
        {"a, ,b", ",", {"a", "", "b"}},  // a blank piece keeps its place
        {"x=1\r\ny=2\r\n", "\n", {"x=1", "y=2"}},
        {"P.A.B", ".", {"P", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(SplitList(c.text, c.separators), c.pieces);
    }
}

}  // namespace
// Dates far ahead: as date cells, as date texts and as day numbers, each the same instant as the
// XER reader makes of the same date. The workbook reader's own text of a date cell runs early
// from 1 March 2100 on, by a day for each century year it takes for a leap year.
TEST_F(XlsDocumentTest, FarDatesMatchTheXerReading) {
    // The dates close in on the end of February 2100, which has no 29th because 2100 is divisible
    // by 100 but not by 400. By 2588 four such years have passed (2100, 2200, 2300 and 2500), so a
    // reader that took them for leap years would be four days off.
    const char* const dates[] = {"2035-06-30 09:15", "2036-01-01 00:00", "2099-12-31 23:59",
                                 "2100-02-28 12:00", "2100-03-01 08:00", "2101-01-01 00:00",
                                 "2588-07-04 16:30", "9999-12-31 23:59"};
    // The same date strings are fed to the XER reader as tab-separated text, with ids 1 to 8 and
    // codes D1 to D8. Its results are the expected values, so the test demands that the two
    // readers agree and needs no second list of instants.
    std::string xerText = "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\ttarget_start_date\n";
    for (int i = 0; i < 8; ++i) {
        xerText += "%R\t" + std::to_string(i + 1) + "\tD" + std::to_string(i + 1) + "\t" +
                   dates[i] + "\n";
    }
    Document_xer xer;
    ASSERT_TRUE(xer.LoadFromText(xerText + "%E\n"));
    auto xls = Load("far_dates_export.xls");
    ASSERT_EQ(xls->activities.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(dates[i]);
        const s_date& expected = xer.activities[i]->target_start_date;
        ASSERT_FALSE(expected.is_null());
        const TaskRecord& t = *xls->activities[i];
        // Comparing the codes first makes sure that the fixture's row and the XER row stand for
        // the same date, as the two are matched by index alone.
        EXPECT_EQ(t.task_code.text(), xer.activities[i]->task_code.text());
        EXPECT_EQ(t.target_start_date.seconds(), expected.seconds()) << "date cell";
        EXPECT_EQ(t.target_end_date.seconds(), expected.seconds()) << "date text";
        EXPECT_EQ(t.early_start_date.seconds(), expected.seconds()) << "day number";
    }
}

// The last valid day number is 2958465, 9999-12-31. The huge value has to be refused before it is
// converted, because turning a double that does not fit into an integer is undefined in C++. NaN
// compares false with any bound, so a test that merely asks for too small or too large would let
// it through.
TEST(XlsCellDate, DayNumbersOutsideTheCalendarAreNoDate) {
    for (const char* cell : {"0", "-1", "2958466", "1e300", "nan"}) {
        SCOPED_TRACE(cell);
        // The date starts with a value, so a null afterwards shows that SetCellDate cleared it and
        // did not just leave it alone.
        s_date date(int64_t(1));
        SetCellDate(date, cell);
        EXPECT_TRUE(date.is_null());
    }
    // The whole part counts days and the fraction is the time of day. Day 25569 is 1970-01-01, so
    // 45292.5 is 19723.5 days later, and times 86400 that makes 1704110400 seconds.
    s_date noon;
    SetCellDate(noon, "45292.5");
    EXPECT_EQ(noon.seconds(), 1704110400);  // 2024-01-01 12:00
}

}  // namespace kestrel::document
