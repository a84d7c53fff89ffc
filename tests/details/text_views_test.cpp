/*
 * Checks the text panes of a detail tab by what they report and what they paint. Each test parses
 * a small schedule from a string, points a stub master at a row for one of its records and creates
 * the view over both. The memo view is rebuilt after each change of selection before its caption
 * and text are read, while the feedback view is only painted and measured. Paint returns the
 * drawing as lines of text, from which the tests take positions, fonts and boxes to compare with
 * the reported content size.
 */
#include "details/text_views.h"

#include <gtest/gtest.h>

#include "details/details_test_support.h"

namespace kestrel::view {
namespace {

using testing::DetailsTest;
using testing::LoadXer;
using testing::Paint;
using testing::PaintedText;
using testing::StubMaster;
using testing::Texts;

// Activity 100 has two memos, a note and two feedback messages, 101 has none of these, and 102 has
// a single short message. Memo 91 names topic 9, which MEMOTYPE lacks. The literals break after
// \x7F because a hex escape takes in every hex digit that follows, so the B of "Bob" would become
// part of it.
const std::string kSchedule =
    "ERMHDR\t19.12\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
    "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\ttask_name\n%R\t100\t1\tA100\tDig\n"
    "%R\t101\t1\tA101\tFill\n%R\t102\t1\tA102\tLevel\n"
    "%T\tMEMOTYPE\n%F\tmemo_type_id\tmemo_type\n%R\t1\t\xC7\xE0\xEC\xE5\xF2\xEA\xE8\n"
    "%T\tTASKMEMO\n%F\tmemo_id\ttask_id\tmemo_type_id\tproj_id\ttask_memo\n"
    "%R\t90\t100\t1\t1\t<html><body><p>\xC0\xC1 &#8212; one</p><br>two words here and more"
    " words to wrap the line several times over in a narrow pane</body></html>\n"
    "%R\t91\t100\t9\t1\tno topic\n"
    "%T\tTASKNOTE\n%F\ttask_id\tproj_id\ttask_notes\n%R\t100\t1\t<p>Call first</p>\n"
    "%T\tTASKFDBK\n%F\ttask_id\tproj_id\ttask_fdbk\n"
    "%R\t100\t1\t\x7F\x7F\x7F\x7F"
    "Bob @ 2024-01-02: \xC0 short\x7F\x7F\x7F\x7F"
    "Ann @ 2024-01-03: a much longer message that has to wrap over a good few lines of its "
    "narrow box before it ends\x7F\x7F\x7F\x7F\n"
    "%R\t102\t1\t\x7F\x7F\x7F\x7F"
    "Cy @ 2024-01-04: ok\x7F\x7F\x7F\x7F\n"
    "%E\n";

/// The bottom of the last text line drawn in the font ("font Calibri 15"), or 0.
int LastLineBottom(const std::vector<std::string>& lines, const std::string& font, int size) {
    // The whole font string has to match, so text in another weight or size is left out. With y 60
    // and size 15 the bottom is 75.
    int bottom = 0;
    for (const PaintedText& t : Texts(lines)) {
        if (t.font == font) bottom = std::max(bottom, t.y + size);
    }
    return bottom;
}

class TextViewsTest : public DetailsTest {
protected:
    // The fixture is built anew for every test, so a changed code page or record does not reach
    // the next one. The views get a plain pointer to this document, which outlives them as they
    // are local to the test body.
    std::unique_ptr<document::Document_xer> doc = LoadXer(kSchedule);
};

TEST_F(TextViewsTest, MemoCaptionsFollowModeMasterAndSelection) {
    // Set after loading, so the text is still undecoded bytes at that point and the views do the
    // decoding.
    doc->text_code_page = 1251;
    StubMaster notebook(StubMaster::kTaskMemoTab);
    HTMLView memo(&notebook, doc.get(), HTMLView::kActivityNotebook);
    memo.Rebuild();
    EXPECT_EQ(memo.GetCaption(), L"(No Notebook Topic selected)");
    EXPECT_TRUE(memo.GetMemoText().empty());

    // The memo is decoded from the file's code page before its references are read.
    TaskMemoRow row(*doc->activity_memos.at(0));
    notebook.selected = &row;
    memo.Rebuild();
    EXPECT_EQ(memo.GetCaption(), L"Заметки");
    // Ten characters: eight of the first line, with reference 8212 read as U+2014, then two line
    // feeds for the paragraph's end and the break.
    EXPECT_EQ(memo.GetMemoText().substr(0, 10), L"АБ \u2014 one\n\n");

    // A missing topic costs only the caption, which falls back to the one for no selection; the
    // memo's text still shows.
    TaskMemoRow untitled(*doc->activity_memos.at(1));
    notebook.selected = &untitled;
    memo.Rebuild();
    EXPECT_EQ(memo.GetCaption(), L"(No Notebook Topic selected)");
    EXPECT_EQ(memo.GetMemoText(), L"no topic\n");

    // A master of another kind than the mode needs.
    StubMaster table(StubMaster::kActivityTable);
    HTMLView wrongMaster(&table, doc.get(), HTMLView::kActivityNotebook);
    wrongMaster.Rebuild();
    EXPECT_EQ(wrongMaster.GetCaption(), L"No topic selected");

    HTMLView notes(&table, doc.get(), HTMLView::kNotesToResources);
    ActivityRow withNotes(*doc->activities.at(0)), withoutNotes(*doc->activities.at(1));
    table.selected = &withNotes;
    notes.Rebuild();
    EXPECT_EQ(notes.GetCaption(), L"Notes to Resources");
    EXPECT_EQ(notes.GetMemoText(), L"Call first\n");
    // The same view moves from an activity with notes to one without, so text left from the last
    // rebuild would show here.
    table.selected = &withoutNotes;
    notes.Rebuild();
    EXPECT_TRUE(notes.GetMemoText().empty());
}

TEST_F(TextViewsTest, MemoContentHeightIsWhatItDraws) {
    StubMaster notebook(StubMaster::kTaskMemoTab, 18);
    HTMLView memo(&notebook, doc.get(), HTMLView::kActivityNotebook);
    TaskMemoRow row(*doc->activity_memos.at(0));
    notebook.selected = &row;
    memo.Rebuild();
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        // No rebuild follows the change of scale: painting alone has to measure anew.
        SetDisplayScale(scale);
        // A narrow pane wraps at the content width, a wide one at its own width; either way the
        // height is that of the text drawn.
        std::vector<float> heights;
        for (float width : {150.0f, 900.0f}) {
            const auto lines = Paint(memo, {0, 0, width, 200});
            // Cut to a whole number as the font's name has it: 15 * 1.5 = 22.5 gives "font Calibri
            // 22".
            const int size = int(15 * scale);
            const int bottom = LastLineBottom(lines, "font Calibri " + std::to_string(size), size);
            EXPECT_GT(bottom, 18 + 20 + 2 * size);  // more than one line
            EXPECT_FLOAT_EQ(memo.GetContentHeight(), float(bottom));
            heights.push_back(memo.GetContentHeight());
        }
        EXPECT_LT(heights[1], heights[0]);
    }
    // Between paints (no surface) the host still gets the measured height.
    const float painted = memo.GetContentHeight();
    memo.GetCanvas().SetSurface(nullptr);
    EXPECT_FLOAT_EQ(memo.GetContentHeight(), painted);

    notebook.selected = nullptr;
    // The scale is still 1.5 here, yet the height is a plain 18, the number given to the stub
    // master.
    memo.Rebuild();
    EXPECT_FLOAT_EQ(memo.GetContentHeight(), 18);
}

TEST_F(TextViewsTest, FeedbackBoxesMeasureAndScaleAsDrawn) {
    doc->text_code_page = 1251;
    StubMaster table(StubMaster::kActivityTable);
    ActivityFeedbackFromResourcesView feedback(&table, doc.get());
    EXPECT_FLOAT_EQ(feedback.GetContentHeight(), 18);
    ActivityRow row(*doc->activities.at(0));
    table.selected = &row;
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetDisplayScale(scale);
        const auto lines = Paint(feedback, {0, 0, 400, 200});
        std::vector<std::pair<int, int>> boxes;  // left, bottom
        for (const std::string& line : lines) {
            int l, t, r, b;
            // A result of 4 means that the colour matched and all four edges were read; other
            // drawing lines give less and are passed over.
            if (sscanf(line.c_str(), "roundrect 230,230,230 [%d,%d,%d,%d]", &l, &t, &r, &b) == 4) {
                boxes.push_back({l, b});
            }
        }
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].first, int(40 * scale));
        // Boxes are collected in drawing order, so the second is Ann's, and the content ends 20
        // scaled pixels below it.
        EXPECT_FLOAT_EQ(feedback.GetContentHeight(), float(boxes[1].second) + 20 * scale);
        // The width does not follow the pane, which is 400 both times: 300 at scale 1, 600 at
        // scale 2.
        EXPECT_FLOAT_EQ(feedback.GetContentWidth(), 300 * scale);
        bool heading = false, decoded = false;
        for (const auto& t : Texts(lines)) {
            // The record's "Bob @ 2024-01-02: " is painted as a heading of its own with a dash,
            // apart from the message.
            heading |= t.text == "Bob - 2024-01-02";
            decoded |= t.text == "А short";
        }
        EXPECT_TRUE(heading);
        EXPECT_TRUE(decoded);
    }

    // Between paints another activity's feedback never reports the last one's height.
    const float painted = feedback.GetContentHeight();
    ActivityRow other(*doc->activities.at(2));
    table.selected = &other;
    // Only a difference is asked for before the paint; once painted, the one short message must
    // come out lower than the two before.
    EXPECT_NE(feedback.GetContentHeight(), painted);
    Paint(feedback, {0, 0, 400, 200});
    EXPECT_LT(feedback.GetContentHeight(), painted);

    ActivityRow none(*doc->activities.at(1));
    table.selected = &none;
    const auto lines = Paint(feedback, {0, 0, 400, 200});
    EXPECT_EQ(Texts(lines).size(), 1u);  // the caption alone
    // The scale is still 2, so this is the 18 of the empty view doubled.
    EXPECT_FLOAT_EQ(feedback.GetContentHeight(), 36);
}

TEST_F(TextViewsTest, ALongCaptionEndsInAnEllipsisAtTheEdgeOfANarrowPane) {
    auto steps = LoadXer(
        "ERMHDR\t19.12\n"
        "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tP1\n"
        "%T\tTASK\n%F\ttask_id\tproj_id\ttask_code\ttask_name\n%R\t100\t1\tA100\tDig\n"
        "%T\tTASKPROC\n%F\tproc_id\ttask_id\tproj_id\tseq_num\tproc_name\tproc_descr\n"
        "%R\t80\t100\t1\t1\tSurvey the sheet pile line along the north abutment\tSet out\n"
        "%E\n");
    const std::string name = "Survey the sheet pile line along the north abutment";
    StubMaster stepTab(StubMaster::kStepTab);
    HTMLView memo(&stepTab, steps.get(), HTMLView::kStepDescription);
    ActivityStepRow row(*steps->activity_steps.at(0));
    stepTab.selected = &row;
    memo.Rebuild();
    for (float width : {600.0f, 250.0f}) {
        SCOPED_TRACE(width);
        const auto lines = Paint(memo, {0, 0, width, 200});
        // The caption has to be shortened to fit, not drawn whole under a clip.
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(" clip "), std::string::npos) << line;
        const auto texts = Texts(lines);
        // Found by its first word, since the shortened caption no longer equals the full name.
        const auto caption = std::find_if(texts.begin(), texts.end(), [](const PaintedText& t) {
            return t.text.rfind("Survey", 0) == 0;
        });
        ASSERT_NE(caption, texts.end());
        // 7 pixels a character here.
        EXPECT_LE(caption->x + 7 * int(caption->text.size()), int(width));
        // The name has 51 characters, 357 pixels at 7 each: it fits in 600 but not in 250.
        if (width == 600.0f) {
            EXPECT_EQ(caption->text, name);
        } else {
            EXPECT_EQ(caption->text.substr(caption->text.size() - 3), "...");
        }
    }
}

}  // namespace
}  // namespace kestrel::view
