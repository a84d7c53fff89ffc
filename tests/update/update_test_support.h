#pragma once
// What the progress-update tests share: a small schedule written for them (two projects, roles,
// an assignment without a resource, user fields of several kinds), a document of it opened from
// a temporary folder with its store set up, and a retry policy that counts its pauses instead of
// sleeping.
//
//   Scene scene("store");
//   ProgressUpdates& updates = scene.Updates();
//   EnterProgressMode(updates);
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loading/xer/xer_document.h"
#include "test_files.h"
#include "update/progress_updates.h"
#include "update/update_mode.h"
#include "update/workbook/workbook_file.h"
#include "values/label_table.h"

namespace kestrel::document {

/// Status words and month names come from the label table, in English in these tests.
class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().ResetForTests();
        LabelTable::Instance().SetUpLanguage(L"ENU");
    }
    void TearDown() override { LabelTable::Instance().ResetForTests(); }
};

/// Two projects (ids 10 and 20, named by their root WBS nodes); A1000 exists in both. A1000 of
/// project 10 has ENG1 twice, as "Engineer" and as "Inspector"; A1010 has the role "Engineer"
/// without a resource and CRANE without a role; A1020 has ENG1 as "Engineer" alone. User fields:
/// activity text 100900, activity cost 100901, activity number 100903 and assignment text 100902.
inline std::string SmallScheduleXer(const std::string& firstName = "Tower",
                                    const std::string& secondName = "Bridge") {
    const std::string projects =
        "ERMHDR\t19.12\t2024-03-01\tProject\tadmin\tAdmin\tdb\tProject Management\tUSD\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t10\tP1\n%R\t20\tP2\n"
        "%T\tPROJWBS\n"
        "%F\twbs_id\tproj_id\tparent_wbs_id\tproj_node_flag\twbs_short_name\twbs_name\n";
    const std::string wbs = "%R\t100\t10\t\tY\tP1\t" + firstName +
                            "\n%R\t101\t10\t100\tN\tW1\tWork\n%R\t200\t20\t\tY\tP2\t" +
                            secondName + "\n";
    return projects + wbs +
           "%T\tRSRC\n%F\trsrc_id\trsrc_short_name\trsrc_name\n%R\t1\tENG1\tEngineer One\n"
           "%R\t2\tCRANE\tCrane\n"
           "%T\tROLES\n%F\trole_id\trole_short_name\trole_name\n%R\t7\tR1\tEngineer\n"
           "%R\t8\tR2\tInspector\n"
           "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\ttask_name\tstatus_code\t"
           "act_start_date\tphys_complete_pct\n"
           "%R\t1000\t10\t101\tA1000\tExcavate\tTK_NotStart\t\t0\n"
           "%R\t1010\t10\t101\tA1010\tPour\tTK_Active\t2024-03-04 08:00\t20\n"
           "%R\t1020\t10\t101\tA1020\tCure\tTK_Complete\t2024-03-01 08:00\t100\n"
           "%R\t2000\t20\t200\tA1000\tSurvey\tTK_NotStart\t\t0\n"
           "%T\tTASKRSRC\n%F\ttaskrsrc_id\ttask_id\tproj_id\trsrc_id\trole_id\n"
           "%R\t5001\t1000\t10\t1\t7\n%R\t5002\t1000\t10\t1\t8\n%R\t5003\t1010\t10\t\t7\n"
           "%R\t5004\t1010\t10\t2\t\n%R\t5005\t1020\t10\t1\t7\n"
           "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\t"
           "logical_data_type\n"
           "%R\t900\tTASK\tuser_text\tNotes\tFT_TEXT\n"
           "%R\t901\tTASK\tuser_cost\tAllowance\tFT_MONEY\n"
           "%R\t902\tTASKRSRC\trsrc_note\tCrew note\tFT_TEXT\n"
           "%R\t903\tTASK\tuser_num\tRating\tFT_FLOAT_2_DECIMALS\n"
           "%E\n";
}

/// Counts the pauses of busy-file waits.
struct PauseCounter {
    int pauses = 0;
    std::chrono::milliseconds total{0};
    RetryPolicy Policy() {
        RetryPolicy policy;
        policy.sleep = [this](std::chrono::milliseconds ms) {
            ++pauses;
            total += ms;
        };
        return policy;
    }
};

/// A schedule file in a temporary folder, opened, with its progress-update store set up.
class Scene {
public:
    explicit Scene(const std::string& name, const std::string& xer = SmallScheduleXer(),
                   const std::string& fileName = "plan.xer")
        : m_folder(name), m_file(m_folder.path() / fileName) {
        test::WriteFile(m_file, xer);
        Open();
    }
    /// Opens the file again, as a new document (the workbooks stay).
    void Open() {
        m_doc = std::make_unique<Document_xer>();
        EXPECT_TRUE(m_doc->LoadFromFile(m_file));
        ProgressUpdates& updates = ProgressUpdates::Of(*m_doc);
        updates.SetRetryPolicy(pauses.Policy());
        updates.Setup(*m_doc, m_file);
    }
    Document_xer& Doc() { return *m_doc; }
    ProgressUpdates& Updates() { return ProgressUpdates::Of(*m_doc); }
    ProjectUpdate& Project(size_t i) { return *Updates().Projects().at(i); }
    const std::filesystem::path& Folder() const { return m_folder.path(); }
    const std::filesystem::path& File() const { return m_file; }
    std::filesystem::path Workbook(const std::string& name) const {
        return m_folder.path() / m_file.stem() / name;
    }
    /// The activity of the project (0 or 1) with the code.
    TaskRecord* Task(const std::wstring& code, size_t project = 0) {
        for (auto& t : m_doc->activities)
            if (t->task_code.text() == code && t->project == m_doc->projects.at(project).get())
                return t.get();
        ADD_FAILURE() << "no activity";
        return nullptr;
    }
    AssignmentRecord* Assignment(uint32_t id) {
        for (auto& a : m_doc->assignments)
            if (a->taskrsrc_id.value() == id) return a.get();
        ADD_FAILURE() << "no assignment " << id;
        return nullptr;
    }

    PauseCounter pauses;

private:
    test::TempFolder m_folder;
    std::filesystem::path m_file;
    std::unique_ptr<Document_xer> m_doc;
};

/// The text of a cell of a workbook's sheet, 8-bit or 16-bit; empty when the cell is empty.
inline std::wstring CellText(const XlsKit::WorkbookFile& book, size_t sheet, int32_t row,
                             int32_t column) {
    const XlsKit::Cell* cell = book.GetSheet(sheet)->GetCell(row, column);
    return cell ? cell->GetWideText() : std::wstring();
}

/// A sheet of a workbook a test writes: its name and its rows of cell texts. "" leaves a cell
/// empty; "=?" is a formula without a stored result, "=TRUE" one whose result is TRUE, "=#N/A"
/// one whose result is that error.
struct SheetOfTexts {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};

/// Writes a new workbook of the sheets at the path (a file there is replaced).
inline void WriteWorkbook(const std::filesystem::path& path,
                          const std::vector<SheetOfTexts>& sheets) {
    XlsKit::WorkbookFile book;
    book.CreateBlank(int(sheets.size()));
    for (size_t s = 0; s < sheets.size(); ++s) {
        const auto sheet = book.GetSheet(s);
        ASSERT_TRUE(sheet->SetName(sheets[s].name));
        for (size_t r = 0; r < sheets[s].rows.size(); ++r) {
            for (size_t c = 0; c < sheets[s].rows[r].size(); ++c) {
                const std::string& text = sheets[s].rows[r][c];
                if (text.empty()) continue;
                XlsKit::Cell* cell = sheet->GetOrCreateCell(int32_t(r), int32_t(c));
                if (text[0] != '=') {
                    cell->SetNarrowText(text);
                    continue;
                }
                // The result field of a formula: a kind in byte 0 below 0xFFFF in bytes 6-7.
                cell->type_ = XlsKit::Cell::FORMULA;
                cell->formula = std::make_shared<XlsKit::CellFormula>();
                uint8_t* result = cell->formula->result;
                result[6] = result[7] = 0xFF;
                result[0] = text == "=TRUE" ? 1 : text == "=#N/A" ? 2 : 3;
                result[2] = text == "=TRUE" ? 1 : text == "=#N/A" ? 0x2A : 0;
            }
        }
    }
    std::filesystem::remove(path);
    ASSERT_TRUE(book.SaveAsNewFile(path)) << book.LastError();
}

/// The column of a header name in a sheet's row 0, or -1.
inline int32_t ColumnOf(const XlsKit::WorkbookFile& book, size_t sheet, const std::wstring& name) {
    const auto s = book.GetSheet(sheet);
    for (int32_t c = 0; c < s->ColumnCount(); ++c)
        if (CellText(book, sheet, 0, c) == name) return c;
    return -1;
}

}  // namespace kestrel::document
