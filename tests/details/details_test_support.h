#pragma once
// What the detail-pane tests share: a master view whose selection the test sets, painting a view
// into the recording back end, and reading the painted texts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loading/xer/xer_test_support.h"
#include "values/label_table.h"
#include "views/draw/display_scale.h"
#include "views/draw/recording_surface.h"
#include "views/view.h"

namespace kestrel::view::testing {

using document::LoadXer;

/// Stands in for a category's main table or a tab: it answers the row the test selects and the
/// kind it is told to be.
class StubMaster : public View {
public:
    enum Kind { kActivityTable, kResourceTable, kTaskMemoTab, kStepTab, kWbsMemoTab, kOther };
    explicit StubMaster(Kind kind = kOther, float headerHeight = 18.0f)
        : View(nullptr), m_kind(kind), m_headerHeight(headerHeight) {}

    bool IsActivityTableView() const override { return m_kind == kActivityTable; }
    bool IsResourceTableView() const override { return m_kind == kResourceTable; }
    bool IsTaskMemoTableView() const override { return m_kind == kTaskMemoTab; }
    bool IsActivityStepTableView() const override { return m_kind == kStepTab; }
    bool IsWBSMemoTableView() const override { return m_kind == kWbsMemoTab; }
    float GetContentWidth() override { return 0; }
    float GetContentHeight() override { return 0; }
    float GetHeaderHeight() override { return m_headerHeight; }
    void Rebuild() override {}
    void Draw(const RectF&) override {}
    Row* GetSelectedRow() override { return selected; }

    Row* selected = nullptr;

private:
    Kind m_kind;
    float m_headerHeight;
};

/// One painted text: where its line starts and what it says (UTF-8).
struct PaintedText {
    int x = 0;
    int y = 0;
    std::string font;
    std::string color;
    std::string text;
};

/// Paints the view at the origin into a fresh recording and returns the recorded lines.
inline std::vector<std::string> Paint(View& view, RectF client = {0, 0, 1200, 400}, int originX = 0,
                                      int originY = 0) {
    RecordingSurface surface;
    view.GetCanvas().SetSurface(&surface);
    view.GetCanvas().SetOrigin(originX, originY);
    view.Draw(client);
    view.GetCanvas().SetSurface(nullptr);
    return surface.Lines();
}

/// The texts of a recording, in drawing order.
inline std::vector<PaintedText> Texts(const std::vector<std::string>& lines) {
    std::vector<PaintedText> texts;
    for (const std::string& line : lines) {
        if (line.rfind("text ", 0) != 0) continue;
        PaintedText t;
        const size_t at = line.find(" at (");
        const size_t colorStart = line.rfind(' ', at - 1);
        t.font = line.substr(5, colorStart - 5);
        t.color = line.substr(colorStart + 1, at - colorStart - 1);
        sscanf(line.c_str() + at + 5, "%d,%d", &t.x, &t.y);
        const size_t quote = line.find(" \"", at);
        t.text = line.substr(quote + 2, line.size() - quote - 3);
        texts.push_back(t);
    }
    return texts;
}

/// Only the strings of the painted texts.
inline std::vector<std::string> Strings(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const PaintedText& t : Texts(lines)) out.push_back(t.text);
    return out;
}

inline bool Contains(const std::vector<std::string>& strings, const std::string& s) {
    return std::find(strings.begin(), strings.end(), s) != strings.end();
}

/// Switches the label language for one test and back to English after it.
class LabelLanguage {
public:
    explicit LabelLanguage(const wchar_t* code) { LabelTable::Instance().SetUpLanguage(code); }
    ~LabelLanguage() { LabelTable::Instance().SetUpLanguage(L"ENU"); }
};

/// Tests run with English labels and display scale 1 unless they say otherwise.
/// Set in the constructor, so that documents made by the tests' own members (whose catalogues
/// take their titles from the labels) already see them.
class DetailsTest : public ::testing::Test {
protected:
    DetailsTest() {
        LabelTable::Instance().SetUpLanguage(L"ENU");
        SetDisplayScale(1.0f);
    }
    ~DetailsTest() override { SetDisplayScale(1.0f); }
};

}  // namespace kestrel::view::testing
