#pragma once
// What the WBS, project and resource table tests share: a small schedule and helpers that list
// a table's rows as text.
//
//   OBS: 1 Board (top) > 2 Site (seq 2), 4 Office (seq 1).
//   Project P7 (root WBS 70, OBS Board), P8 (root 80, OBS Site), P9 (root 90, no OBS).
//   WBS   parent  seq  OBS     name
//   70    -       0    Board   Project seven
//   71    70      2    Site    Design     (user field "Flag": Green)
//   72    70      1    Site    Build
//   73    71      0    (6)     Subsystem  (OBS 6 is not in the file)
//   99    (98)    0    Office  Orphan     (parent 98 is not in the file)
//   80    -       0    Site    Project eight
//   90    -       0    -       Project nine
//   Project code "Region": P7 North (seq 2), P8 South (seq 1); P9 has none.
//   Resources: 1 ENG (seq 3), 2 OPS (seq 1, HTML notes), 3 QA (seq 2), 4 ENG2 (child of ENG,
//   seq 4), 5 LOST (parent 77, not in the file, seq 0).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "golden_test_support.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "loading/xer/xer_test_support.h"
#include "model/document.h"
#include "values/label_table.h"
#include "views/draw/recording_surface.h"
#include "views/group_item.h"
#include "views/view.h"


namespace kestrel::view::testing {

inline std::string RecordTablesSchedule() {
    return "ERMHDR\t19.12\n"
           "%T\tOBS\n%F\tobs_id\tparent_obs_id\tobs_name\tseq_num\n"
           "%R\t1\t\tBoard\t0\n%R\t2\t1\tSite\t2\n%R\t4\t1\tOffice\t1\n"
           "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t7\tP7\n%R\t8\tP8\n%R\t9\tP9\n"
           "%T\tPCATTYPE\n%F\tproj_catg_type_id\tproj_catg_type\n%R\t1\tRegion\n"
           "%T\tPCATVAL\n%F\tproj_catg_id\tproj_catg_type_id\tproj_catg_short_name\tproj_catg_"
           "name\tseq_num\n%R\t11\t1\tNorth\tNorthern\t2\n%R\t12\t1\tSouth\tSouthern\t1\n"
           "%T\tPROJPCAT\n%F\tproj_id\tproj_catg_type_id\tproj_catg_id\n%R\t7\t1\t11\n"
           "%R\t8\t1\t12\n"
           "%T\tPROJWBS\n%F\twbs_id\tproj_id\tparent_wbs_id\tobs_id\twbs_short_name\twbs_name\t"
           "proj_node_flag\tseq_num\n"
           "%R\t70\t7\t\t1\tP7\tProject seven\tY\t0\n"
           "%R\t71\t7\t70\t2\tDES\tDesign\tN\t2\n"
           "%R\t72\t7\t70\t2\tBLD\tBuild\tN\t1\n"
           "%R\t73\t7\t71\t6\tSUB\tSubsystem\tN\t0\n"
           "%R\t99\t8\t98\t4\tORF\tOrphan\tN\t0\n"
           "%R\t80\t8\t\t2\tP8\tProject eight\tY\t0\n"
           "%R\t90\t9\t\t\tP9\tProject nine\tY\t0\n"
           "%T\tRSRC\n%F\trsrc_id\tparent_rsrc_id\trsrc_short_name\trsrc_name\trsrc_seq_num\t"
           "rsrc_notes\n"
           "%R\t1\t\tENG\tEngineering\t3\t\n"
           "%R\t2\t\tOPS\tOperations\t1\t<HTML><body>On <b>call</b></body></HTML>\n"
           "%R\t3\t\tQA\tQuality\t2\tsee <HTML> later\n"
           "%R\t4\t1\tENG2\tSecond engineer\t4\t\n"
           "%R\t5\t77\tLOST\tLost crew\t0\t\n"
           "%T\tUDFTYPE\n%F\tudf_type_id\ttable_name\tudf_type_name\tudf_type_label\tlogical_"
           "data_type\n%R\t1\tPROJWBS\tuser_field_1\tFlag\tFT_TEXT\n"
           "%T\tUDFVALUE\n%F\tudf_type_id\tfk_id\tproj_id\tudf_text\n%R\t1\t71\t7\tGreen\n"
           "%E\n";
}

// Field ids used by the tests.
inline constexpr uint32_t kWbsCode = 416;
inline constexpr uint32_t kWbsName = 552;
inline constexpr uint32_t kResponsibleManager = 515;
inline constexpr uint32_t kWbsStatus = 514;
inline constexpr uint32_t kWbsFlag = 100001;  // the user field "Flag"
inline constexpr uint32_t kProjectId = 370;
inline constexpr uint32_t kProjectObs = 377;
inline constexpr uint32_t kProjectName = 372;
inline constexpr uint32_t kRegion = 600001;  // the project code "Region"
inline constexpr uint32_t kResourceId = 576;
inline constexpr uint32_t kResourceName = 577;
inline constexpr uint32_t kResourceNotes = 578;

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

/// The listed rows as level and text, joined by blanks: "1P7 2BLD 1[Site]" (bands in brackets).
/// `field` gives each record row's text.
inline std::string Listing(View& view, uint32_t field) {
    std::string out;
    for (Row* row : view.GetVisibleRows().rows) {
        if (!out.empty()) out += ' ';
        out += std::to_string(row->GetLevel());
        if (row->IsGroupRow())
            out += "[" + Narrow(static_cast<GroupRow*>(row)->GetTitle()) + "]";
        else
            out += Narrow(row->GetColumnValue(int(field))->to_string());
    }
    return out;
}

/// English labels and default settings (row height 18, scale 1) around every test.
class RecordTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        m_saved = SavedSettings();
        SavedSettings() = StoredSettings{};
        document = document::LoadXer(RecordTablesSchedule());
    }
    void TearDown() override { SavedSettings() = m_saved; }

    /// Paints a client area at a scroll position and answers the recording.
    std::string Paint(View& view, float width, float height, int originY = 0) {
        surface.Clear();
        view.GetCanvas().SetSurface(&surface);
        view.GetCanvas().SetOrigin(0, originY);
        view.Draw({0, 0, width, height});
        return surface.Dump();
    }

    std::unique_ptr<document::Document_xer> document;
    RecordingSurface surface;

private:
    StoredSettings m_saved;
};

}  // namespace kestrel::view::testing
