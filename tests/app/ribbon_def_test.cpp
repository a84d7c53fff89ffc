// The ribbon table: every control the frame shows is routed, and each page holds its own panels.
#include "app/ribbon_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_routes.h"

namespace kestrel::app {
namespace {

TEST(RibbonTable, EveryControlIsRoutedAsItsRowSays) {
    for (const RibbonItem& item : RibbonItems()) {
        SCOPED_TRACE(item.id);
        const Route route = RouteOf(item.id);
        EXPECT_NE(route.family, Family::None);
        EXPECT_EQ(route.family, item.family);
        // Its family has a row in the command table, which the frame runs it by.
        const CommandRow* row = FindCommandRow(route.family);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->family, item.family);
        // A command of a category acts on that category's views.
        if (item.page >= kPageActivities && item.page < kPageFirstContext && route.category != 0) {
            EXPECT_EQ(route.category, item.page);
        }
    }
    struct Case { int id; Family family; int category; };
    const Case cases[] = {
        {IDC_BUTTON_WBS_EXP_ALL, Family::ExpandAll, kPageWbs},
        {IDC_BUTTON_ROL_CALENDAR, Family::Calendar, kPageRoles},
        {IDC_BUTTON_FIND, Family::Find, 0},                       // on four pages: the one shown
        {IDC_BUTTON_PROGRESSUPDATE_SAVE, Family::SaveUpdates, 0},  // on the context pages
        {ID_APP_EXIT, Family::Exit, 0},
        {ID_COPY_PROJ, Family::Copy, kPageProjects},              // by key only
        {ID_FILE_PRINT, Family::Print, 0},
        {IDC_CONTEXT_ROL, Family::None, 0},                       // no command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RouteOf(c.id).family, c.family);
        EXPECT_EQ(RouteOf(c.id).category, c.category);
        EXPECT_EQ(FindCommandRow(c.family) != nullptr, c.family != Family::None);
    }
}

// A narrowed page gives up the least used captions first, then narrows the timescale and layout
// boxes, and turns the panes' large buttons medium last.
TEST(RibbonTable, CompactFormsComeInOrderOfUse) {
    struct Case { int id; int step; };
    const Case cases[] = {
        {IDC_BUTTON_ACT_RSRC_TABLE, 1}, {IDC_BUTTON_ACT_GOTO_ACT, 2}, {IDC_BUTTON_ACT_REL, 2},
        {IDC_BUTTON_ACT_EMPTYGROUP, 2}, {IDC_COMBO_ACT_COLL_TO, 3},    {IDC_BUTTON_ACT_EXP_ALL, 3},
        {IDC_BUTTON_ASSGN_COLL_ALL, 3}, {IDC_COMBO_WBS_TIMESCALE, 4},
        {IDC_COMBO_ACTIVITY_LAYOUT, 5}, {IDC_BUTTON_ACT_DETAILS, kCompactSteps},
        {IDC_BUTTON_ASSGN_SPREADSHEET, kCompactSteps}, {IDC_SLIDER_ACT_TIMESCALE, 0},
        {IDC_BUTTON_FIND, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RibbonItem* item = FindRibbonItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(CompactStep(*item), c.step);
    }
    // The last step is for large buttons alone: a small one of a panes' family keeps its form.
    RibbonItem small = *FindRibbonItem(IDC_BUTTON_ACT_DETAILS);
    small.large = false;
    EXPECT_EQ(CompactStep(small), 0);
}

TEST(RibbonTable, OneCaptionPerIdAndNoIdTwiceOnAPage) {
    std::map<int, std::wstring> captions;
    std::set<std::pair<int, int>> onPage;
    for (const RibbonItem& item : RibbonItems()) {
        SCOPED_TRACE(item.id);
        auto [it, fresh] = captions.emplace(item.id, item.caption);
        if (!fresh) { EXPECT_EQ(it->second, item.caption); }
        EXPECT_TRUE(onPage.emplace(item.page, item.id).second);
    }
}

TEST(RibbonTable, EveryCompactFormHasSomewhereToGo) {
    const auto items = RibbonItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const RibbonItem& item = items[i];
        if (CompactStep(item) == 0) continue;
        SCOPED_TRACE(item.id);
        EXPECT_NE(item.kind, ControlKind::Slider);  // a slider has no smaller form
        if (item.kind != ControlKind::Combo) continue;
        // A combo's caption moves up beside the buttons of its panel, which come before it; where
        // there are none, it goes, and the panel's caption, the same, names the combo.
        bool buttonsAbove = false;
        for (size_t j = 0; j < i; ++j) {
            buttonsAbove |= items[j].page == item.page &&
                            std::wstring_view(items[j].panel) == item.panel &&
                            (items[j].kind == ControlKind::Button ||
                             items[j].kind == ControlKind::Toggle);
        }
        EXPECT_TRUE(buttonsAbove || std::wstring_view(item.caption) == item.panel);
        EXPECT_LT(item.compactWidth, item.width);
    }
    // A compact width is taken from a compact step.
    for (const RibbonItem& item : items) {
        if (item.compactWidth > 0) {
            EXPECT_GT(CompactStep(item), 0) << item.id;
        }
    }
}

// A page too narrow for its compact forms collapses its panels, the least used first: Layout,
// Filter and Find go last.
TEST(RibbonTable, PanelsCollapseLeastUsedFirst) {
    const int find = CollapseRank(L"Find");
    const int filter = CollapseRank(L"Filter");
    const int layout = CollapseRank(L"Layout");
    for (const RibbonItem& item : RibbonItems()) {
        if (item.page == kPageFile) continue;
        const std::wstring_view panel = item.panel;
        SCOPED_TRACE(item.id);
        EXPECT_GT(CollapseRank(panel), 0);
        if (panel != L"Find" && panel != L"Filter" && panel != L"Layout") {
            EXPECT_LT(CollapseRank(panel), std::min({find, filter, layout}));
        }
    }
    EXPECT_LT(CollapseRank(L"View"), CollapseRank(L"Timescale"));
    EXPECT_EQ(CollapseRank(L"No such panel"), 0);
}

// Every context page holds the one "Progress Update" panel, and no other page holds its controls.
TEST(RibbonTable, EachContextPageHoldsTheProgressPanelAlone) {
    const std::vector<int> panel = {IDC_BUTTON_PROGRESSUPDATE_MODE,
                                    IDC_BUTTON_PROGRESSUPDATE_HIDE_UPDATES,
                                    IDC_BUTTON_PROGRESSUPDATE_DISCARD,
                                    IDC_BUTTON_PROGRESSUPDATE_DISCARD_ALL,
                                    IDC_BUTTON_PROGRESSUPDATE_SAVE};
    std::map<int, std::vector<int>> idsOfPage;
    for (const RibbonItem& item : RibbonItems()) {
        idsOfPage[item.page].push_back(item.id);
        const bool onContext = item.page >= kPageFirstContext && item.page < kPageCount;
        EXPECT_EQ(onContext, std::find(panel.begin(), panel.end(), item.id) != panel.end())
            << item.id << " on page " << item.page;
        if (onContext) {
            EXPECT_EQ(std::wstring_view(item.panel), L"Progress Update");
        }
    }
    for (int page = kPageFirstContext; page < kPageCount; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(idsOfPage[page], panel);
    }
}

}  // namespace
}  // namespace kestrel::app

#include <cwctype>
#include <fstream>
#include <sstream>

#include "dialogs/message_box.h"
#include "dialogs/texts.h"
#include "platform/message_texts.h"

namespace kestrel::app {
namespace {

// Every shipped language table gives each text the English one gives, so no caption of the
// shell falls back to English in part.
TEST(ShippedTexts, EveryLanguageCoversTheEnglishTable) {
    const std::filesystem::path folder = std::filesystem::path(KESTREL_SOURCE_DIR) / "resources" / "lang";
    platform::MessageTexts english;
    ASSERT_TRUE(english.Load(folder, L"ENU"));
    for (const wchar_t* code : {L"FRA"}) {
        std::ifstream in(folder / std::filesystem::path(code) / "strings.txt", std::ios::binary);
        ASSERT_TRUE(in);
        std::stringstream bytes;
        bytes << in.rdbuf();
        platform::MessageTexts own;
        own.Parse(bytes.str());
        for (int id : {100, 213, 272, 273, 274, 275, 276, 277, 278, 283, 299, 318, 321, 358, 361,
                       362, 363, 364, 365, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426,
                       427, 428, 430, 431, 432, 433, 448, 449,
                       900, 901, 902, 903, 904, 905, 906, 907, 908, 909,
                       203, 206, 211, 212, 224, 235, 236, 248, 249, 250, 251, 252, 253, 260,
                       281, 282, 284, 285, 286, 287, 305, 307, 311, 312, 313, 314, 315, 316, 320, 330,
                       450, 451, 452, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479,
                       980, 981, 982, 983}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(english.Get(id).empty());
            EXPECT_FALSE(own.Get(id).empty());
        }
        // The captions and messages of the option pages and the File page's own pages.
        for (int id = 3100; id < 3200; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(english.Get(id).empty(), own.Get(id).empty());
        }
    }
}

// In every language the buttons that stand together each have an access key of their own: a key
// two of them shared would only move between them. Yes, No, OK and Cancel have theirs as the
// dialogs' other buttons have.
TEST(ShippedTexts, ButtonsThatStandTogetherHaveAccessKeysOfTheirOwn) {
    const std::filesystem::path folder =
        std::filesystem::path(KESTREL_SOURCE_DIR) / "resources" / "lang";
    const std::vector<std::vector<int>> groups = {
        {286, 287, 285},                      // a question's Yes, No and Cancel
        {284, 285},                           // OK and Cancel
        {3307, 3308, 3309, 3310, 284, 285},   // the column dialogs
        {3321, 3322, 3323, 3326, 3327, 284},  // the calendars
    };
    for (const wchar_t* code : {L"ENU", L"FRA"}) {
        platform::MessageTexts texts;
        ASSERT_TRUE(texts.Load(folder, code));
        for (const std::vector<int>& group : groups) {
            std::set<wchar_t> keys;
            for (int id : group) {
                const std::wstring caption = texts.Get(id);
                const size_t mark = caption.find(L'&');
                SCOPED_TRACE(std::to_string(id));
                ASSERT_NE(mark, std::wstring::npos);
                ASSERT_LT(mark + 1, caption.size());
                EXPECT_TRUE(keys.insert(wchar_t(std::towlower(caption[mark + 1]))).second);
            }
        }
    }
}

// A button or title never shows blank: without a language table it shows its English words, a
// button with its access key.
TEST(ShippedTexts, ButtonsShowTheirEnglishWordsWithoutATable) {
    platform::MessageTexts& texts = platform::MessageTexts::Instance();
    texts.Clear();
    EXPECT_EQ(dialogs::OkText(), wxString(L"&OK"));
    EXPECT_EQ(dialogs::CancelText(), wxString(L"&Cancel"));
    EXPECT_EQ(dialogs::YesText(), wxString(L"&Yes"));
    EXPECT_EQ(dialogs::NoText(), wxString(L"&No"));
    EXPECT_EQ(dialogs::TextOr(906, L"Kestrel"), wxString(L"Kestrel"));
    texts.Parse("284\tD'accord\n285\tAnnuler\n");
    EXPECT_EQ(dialogs::OkText(), wxString(L"D'accord"));
    EXPECT_EQ(dialogs::CancelText(), wxString(L"Annuler"));
    texts.Clear();
}

}  // namespace
}  // namespace kestrel::app
