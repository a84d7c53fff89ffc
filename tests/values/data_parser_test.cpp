/*
 * Checks the tree of data_node objects that a data_parser yields from nested parenthesised text,
 * and the yes-or-no verdict of IsWholeNodeText on the same kind of text. A test builds a parser
 * over the text, builds a root node on that parser and calls parse(); the parser has to outlive
 * the root. Handwritten tables and generated trees are compared as flat strings, while calendar
 * fields cut out of export files are checked through lookups. The same calendar fields then serve
 * as seeds for randomly damaged texts, where no exact tree is expected and general guarantees are
 * tested instead.
 */
#include "values/data_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// name(key=value,...)[child,...] — enough to compare whole trees in one string.
std::wstring Dump(const data_node& node) {
    // Calls itself once per tree level, so it suits the shallow trees of the tables. Height and
    // ExpectSaneTree, which meet very deep trees, keep their own stack instead.
    std::wstring out = node.get_name() + L"(";
    for (size_t i = 0; i < node.Props().size(); ++i) {
        if (i) out += L",";
        out += node.Props()[i]->get_key() + L"=" + node.Props()[i]->get_value();
    }
    out += L")[";
    for (int32_t i = 0; i < node.child_count(); ++i) {
        if (i) out += L",";
        out += Dump(*node.child_at(static_cast<uint32_t>(i)));
    }
    return out + L"]";
}

std::wstring ParseAndDump(const std::wstring& text) {
    data_parser parser(text);
    auto root = std::make_unique<data_node>(&parser);
    root->parse();
    std::wstring dump = Dump(*root);
    // Scope exit would give the same order, since root is declared after parser. The dump is a
    // string of its own and outlives both.
    root.reset();  // the root goes before its parser
    return dump;
}

// Keeps 0x20 to 0x7E and turns the rest, 0x7F included, into '?'. The loss is harmless because the
// result goes into failure messages and not into comparisons.
std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

// A file's bytes, each one character.
std::wstring ReadWidened(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an
    // empty string and no error, so callers check the size of what they got.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring out(bytes.size(), L'\0');
    // Without the cast, a byte such as 0xE0 would be negative where char is signed and would widen
    // to something other than 224.
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

TEST(DataParser, ReadsWellFormedText) {
    struct Case {
        std::wstring in, tree;
    };
    // Just one leading 0|| or 50000000|| is dropped, so 0||0||A keeps the name 0||A. The literal
    // with 0x7F before B is written in two pieces because a hex escape swallows every hex digit
    // after it, and B is one. Empty or blank text still gives a root, with no name, properties or
    // children.
    const Case cases[] = {
        {L"(0||Root()())", L"Root()[]"},
        {L"(50000000||Root()())", L"Root()[]"},
        {L"(Root()())", L"Root()[]"},
        {L"(0||0||A()())", L"0||A()[]"},  // one prefix only
        {L"(0||0(a|1|b|2)())", L"0(a=1,b=2)[]"},
        {L"(0||Root(a|1|b|2)((0||Child()())(50000000||Other(k|v)())))",
         L"Root(a=1,b=2)[Child()[],Other(k=v)[]]"},
        {L"  (0||A()(  (0||B()())   (0||C()())  ))  ", L"A()[B()[],C()[]]"},
        {L"(0||My Name(k| v )())", L"My Name(k= v )[]"},  // inner spaces stay
        {L"(0||A(k|)())", L"A(k=)[]"},
        {L"(0||A(|)())", L"A(=)[]"},
        {L"(0||A()())\r\n", L"A()[]"},  // a line end after the node
        {L"(0||A\x7f"
         L"B()())",
         L"AB()[]"},
        // The root's span is measured before 0x7F goes; the shorter text must still be read whole.
        {L"\x7f\x7f(0||A()(\x7f\x7f(0||B(k|v)())\x7f\x7f(0||C()()\x7f)))\x7f",
         L"A()[B(k=v)[],C()[]]"},
        {L"(0||A()((0||x()((0||y()())))(0||x(n|2)())))", L"A()[x()[y()[]],x(n=2)[]]"},
        {L"", L"()[]"},
        {L"    ", L"()[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(ParseAndDump(c.in), c.tree);
    }
}

TEST(DataParser, KeepsWhatItCanOfMalformedText) {
    struct Case {
        std::wstring in, tree;
    };
    // Several results follow from the first and last characters being taken as the node's
    // parentheses unseen. "(0||A" is left with 0||, which is all prefix, so the name is empty;
    // eight closing parentheses leave six as the name. Properties are split at each bar and paired
    // in order: k||v is k, nothing, v, which gives k= and v=.
    const Case cases[] = {
        // A key left without a value gets an empty one, so (k) and (k|) read alike.
        {L"(0||A(a)())", L"A(a=)[]"},
        {L"(0||A(k|v|x)())", L"A(k=v,x=)[]"},
        {L"(0||A(k||v)())", L"A(k=,v=)[]"},
        // No "(" after the name: the rest of the content is the name.
        {L"(0||A)", L"A()[]"},
        {L" (0||A)  ", L"A()[]"},
        {L"(0||A", L"()[]"},  // the last character is taken as the closing one
        // A property group that never closes yields neither properties nor children.
        {L"(0||A(k|v)", L"A()[]"},
        {L"(0||A(k|v", L"A()[]"},
        // A child group that does not close inside its parent is dropped; earlier ones stay.
        {L"(0||A()((0||B()())(0||C()", L"A()[B()[]]"},
        {L"(0||A()((0||B()())(0||C()((0||D()())", L"A()[B()[]]"},
        // A stray ")" ends the children; what follows the root is ignored.
        {L"(0||A()((0||B()())))(0||C()())", L"A()[B()[]]"},
        // Stray characters between child groups are skipped.
        {L"(0||A()((0||B()())x\t(0||C()())))", L"A()[B()[],C()[]]"},
        // The character after the property group is taken as the children's "(" untested.
        {L"(0||A()x(0||B()()))", L"A()[B()[]]"},
        {L"(0||A())", L"A()[]"},
        // Groups too short to hold a node give empty nodes.
        {L"(0||A()(()(x)))", L"A()[()[],x()[]]"},
        {L"(", L"()[]"},
        {L")", L"()[]"},
        {L"()", L"()[]"},
        {L"((((((((", L"()[]"},
        {L"))))))))", L"))))))()[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(ParseAndDump(c.in), c.tree);
    }
}

TEST(DataParser, TellsAWholeNodeTextFromOneCutShortOrMalformed) {
    struct Case {
        std::wstring in;
        bool whole;
    };
    // The verdict is stricter than the parser. (0||A(k)()) parses to k= in the test above, yet it
    // is not whole, and neither is a text with stray characters between children that the parser
    // would skip.
    const Case cases[] = {
        {L"(0||Root()())", true},
        {L"(50000000||Root(a|1|b|2)((0||A()())(B(k|v)())))", true},
        {L"(0||A(|)())", true},
        {L"  (0||A()(  (0||B()())\r\n\t(0||C()())\n))\r\n ", true},  // white space around nodes
        {L"(0||A\x7f()(\x7f(0||B()())\x7f))\x7f", true},
        {L"", false},
        {L"   ", false},
        {L"\n(0||A()())", false},  // the parser reads a leading line end as the node's "("
        {L"(0||A()()", false},
        {L"(0||A()((0||B()())", false},
        {L"(0||A()((0||B()()))", false},
        {L"(0||A()())(0||B()())", false},    // a second root
        {L"(0||A()()))", false},
        {L"(0||A()()) x", false},
        {L"(0||A()((0||B()())x(0||C()())))", false},  // stray text between children
        {L"(0||A())", false},                          // no child list
        {L"(0||A()x())", false},
        {L"(0||A()() )", false},
        {L"(0||A)", false},
        {L"(0||A(k)())", false},  // a key without its value
        {L"(0||A(k|v|x)())", false},
        {L"(0||A(k|(v)|x)())", false},
        {L"(0||A(k|v", false},
        {L"(0||A)(k|v)())", false},
        {L"(0||A()(()))", false},
        {L")(", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(IsWholeNodeText(c.in), c.whole);
    }

    // A real layout file is whole, and no text cut from its start is.
    const std::wstring layout =
        ReadWidened(std::string(KESTREL_TEST_DATA) + "/layouts/Baseline Bars.plf");
    // A missing file reads as empty, and the loop over its cuts would then pass without testing
    // anything.
    ASSERT_GT(layout.size(), 1000u);
    EXPECT_TRUE(IsWholeNodeText(layout));
    // The longest cut is one character short of the file. This relies on the file ending with its
    // closing parenthesis: white space after it would make the cut just before that white space
    // whole as well. The view spares a copy of the text for each length.
    for (size_t length = 0; length < layout.size(); ++length)
        if (IsWholeNodeText(std::wstring_view(layout).substr(0, length)))
            ADD_FAILURE() << "cut at " << length << " of " << layout.size();

    // As deep as the parser builds, and no deeper.
    auto nested = [](int levels) {
        // Each level leaves two groups open, the node and its child list, so closing takes two
        // parentheses per level. Two levels give (0||N()((0||N()( followed by )))).
        std::wstring text;
        for (int i = 0; i < levels; ++i) text += L"(0||N()(";
        return text + std::wstring(2 * size_t(levels), L')');
    };
    // The root is at depth 0, so kMaxDepth + 1 levels put the innermost node exactly at kMaxDepth.
    EXPECT_TRUE(IsWholeNodeText(nested(data_node::kMaxDepth + 1)));
    EXPECT_FALSE(IsWholeNodeText(nested(data_node::kMaxDepth + 2)));
}

TEST(DataParser, LooksUpChildrenAndPropertiesByExactText) {
    // The duplicates are deliberate: x occurs twice in A, C occurs twice among the children, and k
    // occurs twice in the first C. The first occurrence must win each time, so x gives 1 and not
    // 3.
    data_parser parser(L"(0||A(x|1|y|2|x|3)((0||B()())(0||C(k|v|k|w)())(0||C()())))");
    data_node root(&parser);
    root.parse();

    ASSERT_EQ(root.child_count(), 3);
    EXPECT_EQ(root.child_at(3), nullptr);
    // As a signed 32-bit number this index would be -1, which a signed comparison with the child
    // count would let through.
    EXPECT_EQ(root.child_at(UINT32_MAX), nullptr);
    EXPECT_EQ(root.child_at(0)->get_name(), L"B");

    data_node* c = root.find_child(L"C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, root.child_at(1));  // the first of two namesakes
    EXPECT_EQ(FindNodeByName(root.Children(), L"C"), c);
    // Names must match in case and length: neither another case, nor a trailing space, nor an
    // empty name finds a child here.
    EXPECT_EQ(root.find_child(L"c"), nullptr);
    EXPECT_EQ(root.find_child(L"C "), nullptr);
    EXPECT_EQ(root.find_child(L""), nullptr);

    data_props* k = c->find_prop(L"k");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->get_key(), L"k");
    EXPECT_EQ(k->get_value(), L"v");
    EXPECT_EQ(c->find_prop(L"K"), nullptr);

    data_props* x = FindPropByKey(root.Props(), L"x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->get_value(), L"1");
    EXPECT_EQ(root.find_prop(L"y")->get_value(), L"2");
    EXPECT_EQ(root.find_prop(L"z"), nullptr);

    data_parser empty(L"");
    data_node none(&empty);
    none.parse();
    EXPECT_EQ(none.child_count(), 0);
    EXPECT_EQ(none.child_at(0), nullptr);
    EXPECT_EQ(none.find_child(L""), nullptr);
}

// Deepest level of the tree, walked without recursion.
int Height(const data_node& root) {
    int height = 0;
    // The root counts as depth 0, so the result can be compared with kMaxDepth directly. Nodes
    // come off the end of the list, but the order does not matter for a maximum.
    std::vector<std::pair<const data_node*, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the element and
        // emplace_back may move the whole list.
        auto [node, depth] = todo.back();
        todo.pop_back();
        height = std::max(height, depth);
        for (const auto& child : node->Children()) todo.emplace_back(child.get(), depth + 1);
    }
    return height;
}

TEST(DataParser, BoundsNestingAndStaysLinearOnLargeTexts) {
    constexpr int kLevels = 100000;
    std::wstring nested;
    for (int i = 0; i < kLevels; ++i) nested += L"(0||N()(";
    nested += std::wstring(2 * kLevels, L')');
    {
        data_parser parser(nested);
        data_node root(&parser);
        root.parse();
        // Levels beyond the limit are dropped while the ones above them stay, so the tree is
        // exactly kMaxDepth high and its innermost node still has its name.
        EXPECT_EQ(Height(root), data_node::kMaxDepth);
        const data_node* node = &root;
        while (node->child_count() > 0) node = node->child_at(0);
        EXPECT_EQ(node->get_name(), L"N");
    }
    // None of these closes a child group. Each nested level opens with 8 characters, so half of
    // the 1,000,000 is 62,500 levels of openings and no closing run, and the root must drop its
    // unclosed child. Time is not measured; repeated scanning to the end for each level would show
    // as a very long run.
    for (const std::wstring& text : {std::wstring(kLevels, L'('), std::wstring(kLevels, L')'),
                                     nested.substr(0, nested.size() / 2)}) {
        data_parser parser(text);
        data_node root(&parser);
        root.parse();
        EXPECT_EQ(root.child_count(), 0);
    }

    std::wstring wide = L"(0||R()(";
    // A 0x7F before each of the 100,000 children makes a parser that shifts the remaining text at
    // every removal quadratic.
    for (int i = 0; i < kLevels; ++i) wide += L"\x7f (0||c(i|" + std::to_wstring(i) + L")())";
    wide += L"))";
    data_parser parser(wide);
    data_node root(&parser);
    root.parse();
    ASSERT_EQ(root.child_count(), kLevels);
    EXPECT_EQ(root.child_at(kLevels - 1)->find_prop(L"i")->get_value(), L"99999");
}

// ---- Calendar texts of real exports ----

struct CalendarText {
    std::wstring id;
    std::wstring data;
};

// The result has one part more than there are separators, and empty parts are kept. It therefore
// has at least one element even for an empty line, which lets the caller read fields[0] without a
// check.
std::vector<std::wstring> Split(const std::wstring& s, wchar_t sep) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        // When no separator is left, at is npos and the length is huge; substr cuts it to the end
        // of the string.
        parts.push_back(s.substr(from, at - from));
        if (at == std::wstring::npos) return parts;
        from = at + 1;
    }
}

// The clndr_data field of every row of the CALENDAR table, keyed by clndr_id.
std::vector<CalendarText> ReadCalendarTexts(const std::string& file) {
    std::vector<CalendarText> out;
    bool inTable = false;
    // Index 0 holds the row's tag, so a dataCol of 0 means that no clndr_data column has been
    // found. Rows too short to reach that column are skipped.
    size_t idCol = 0, dataCol = 0;
    for (std::wstring& line :
         Split(ReadWidened(std::string(KESTREL_TEST_DATA) + "/" + file), L'\n')) {
        // A carriage return left in place would stick to the last field, and a table line ending
        // in CALENDAR would no longer match.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const std::vector<std::wstring> fields = Split(line, L'\t');
        if (fields[0] == L"%T") {
            // The next table's %T line clears the flag, so rows of other tables are not collected.
            inTable = fields.size() > 1 && fields[1] == L"CALENDAR";
        } else if (inTable && fields[0] == L"%F") {
            // The %F line names the columns and its tag takes up a field just as %R does in the
            // rows, so the same index fits both.
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i] == L"clndr_id") idCol = i;
                if (fields[i] == L"clndr_data") dataCol = i;
            }
        } else if (inTable && fields[0] == L"%R" && dataCol > 0 && dataCol < fields.size()) {
            out.push_back({fields[idCol], fields[dataCol]});
        }
    }
    return out;
}

std::wstring PropOf(const data_node* node, const wchar_t* key) {
    const data_props* prop = node ? node->find_prop(key) : nullptr;
    return prop ? prop->get_value() : L"<none>";
}

// "s|f" of slot `slot` of day `day`.
std::wstring SlotOf(const data_node& root, const wchar_t* day, uint32_t slot) {
    const data_node* days = root.find_child(L"DaysOfWeek");
    const data_node* d = days ? days->find_child(day) : nullptr;
    const data_node* s = d ? d->child_at(slot) : nullptr;
    return PropOf(s, L"s") + L"-" + PropOf(s, L"f");
}

bool IsTime(const std::wstring& t) {
    return (t.size() == 4 || t.size() == 5) && t[t.size() - 3] == L':';
}

void ExpectSlotsAreTimes(const data_node& parent) {
    for (const auto& slot : parent.Children()) {
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // day.
        ASSERT_EQ(slot->Props().size(), 2u) << Narrow(slot->get_name());
        EXPECT_TRUE(IsTime(PropOf(slot.get(), L"s")));
        EXPECT_TRUE(IsTime(PropOf(slot.get(), L"f")));
    }
}

TEST(DataParser, ReadsCalendarTextsOfRealExports) {
    struct Case {
        std::string file;
        size_t calendars;
        std::wstring id;           // one calendar checked in detail
        std::wstring mondaySlot0;  // day "2", first slot, "s-f"
        std::wstring mondaySlot1;
        int exceptions;
        std::wstring lastExceptionDay;
    };
    // The id picks the calendar whose slots and exceptions are compared in detail; the others in
    // the file get the general checks. Times are compared as text, so an end of 00:00 after a
    // start of 13:00 is nothing special.
    const Case cases[] = {
        {"short_rows_v8.2.xer", 1, L"44739", L"08:00-12:00", L"13:00-17:00", 14, L"44190"},
        {"cyrillic_cp1251_v20.12.xer", 5, L"178", L"08:00-16:00", L"<none>-<none>", 24, L"41268"},
        {"cyrillic_cp1251_v20.12.xer", 5, L"6205", L"01:00-12:00", L"13:00-00:00", 54, L"41268"},
        {"cyrillic_cp1251_v20.12.xer", 5, L"7377", L"08:00-12:00", L"13:00-17:00", 46, L"44914"},
        {"two_projects_v23.12.xer", 5, L"6630", L"00:00-00:00", L"<none>-<none>", 2, L"45604"},
        {"two_projects_v23.12.xer", 5, L"6597", L"00:00-00:00", L"<none>-<none>", 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + Narrow(c.id));
        const std::vector<CalendarText> calendars = ReadCalendarTexts(c.file);
        ASSERT_EQ(calendars.size(), c.calendars);
        // Without this flag, an id absent from the file would skip the detailed checks and the
        // case would pass.
        bool found = false;
        for (const CalendarText& cal : calendars) {
            SCOPED_TRACE(Narrow(cal.id));
            data_parser parser(cal.data);
            data_node root(&parser);
            root.parse();
            EXPECT_EQ(root.get_name(), L"CalendarData");

            const data_node* days = root.find_child(L"DaysOfWeek");
            ASSERT_NE(days, nullptr);
            ASSERT_EQ(days->child_count(), 7);
            for (uint32_t d = 0; d < 7; ++d) {
                // Names run from 1 while indexes run from 0, so the day named 2 is child_at(1).
                EXPECT_EQ(days->child_at(d)->get_name(), std::to_wstring(d + 1));
                ExpectSlotsAreTimes(*days->child_at(d));
            }
            const data_node* exceptions = root.find_child(L"Exceptions");
            ASSERT_NE(exceptions, nullptr);
            for (const auto& day : exceptions->Children()) {
                const std::wstring number = PropOf(day.get(), L"d");
                EXPECT_TRUE(!number.empty() &&
                            number.find_first_not_of(L"0123456789") == std::wstring::npos)
                    << Narrow(number);
                ExpectSlotsAreTimes(*day);
            }

            if (cal.id != c.id) continue;
            found = true;
            EXPECT_EQ(SlotOf(root, L"2", 0), c.mondaySlot0);
            EXPECT_EQ(SlotOf(root, L"2", 1), c.mondaySlot1);
            ASSERT_EQ(exceptions->child_count(), c.exceptions);
            if (c.exceptions > 0) {
                EXPECT_EQ(PropOf(exceptions->child_at(c.exceptions - 1), L"d"), c.lastExceptionDay);
            }
        }
        EXPECT_TRUE(found);
    }

    // Attribute order and the odd slots are kept as written.
    for (const CalendarText& cal : ReadCalendarTexts("cyrillic_cp1251_v20.12.xer")) {
        data_parser parser(cal.data);
        data_node root(&parser);
        root.parse();
        const data_node* exceptions = root.find_child(L"Exceptions");
        if (cal.id == L"178") {
            // SlotOf finds times by key and cannot reveal their order, so the first property is
            // read by position here.
            const data_node* slot = root.find_child(L"DaysOfWeek")->child_at(1)->child_at(0);
            EXPECT_EQ(slot->Props()[0]->get_key(), L"f");
        }
        if (cal.id == L"6590") {
            const data_node* working = exceptions->find_child(L"9");
            ASSERT_NE(working, nullptr);
            EXPECT_EQ(PropOf(working, L"d"), L"42785");
            // The hour keeps its single digit and is not padded.
            EXPECT_EQ(PropOf(working->child_at(0), L"s"), L"7:00");
        }
    }
    for (const CalendarText& cal : ReadCalendarTexts("two_projects_v23.12.xer")) {
        if (cal.id != L"6630") continue;
        data_parser parser(cal.data);
        data_node root(&parser);
        root.parse();
        EXPECT_EQ(PropOf(root.find_child(L"VIEW"), L"ShowTotal"), L"Y");
        EXPECT_EQ(SlotOf(root, L"6", 0), L"00:00-00:00");
    }
}

// ---- Generated and damaged texts ----

struct Gen {
    std::wstring name;
    // Goes into the written text but not into the expected result, because the parser drops it.
    std::wstring prefix;
    std::vector<std::pair<std::wstring, std::wstring>> props;
    std::vector<Gen> children;
};

std::wstring RandomText(std::mt19937& rng, const std::wstring& alphabet, size_t maxLen) {
    // Lengths run from 0 to maxLen inclusive. The alphabet must not be empty, or the modulo below
    // divides by zero.
    std::wstring s(rng() % (maxLen + 1), L' ');
    for (wchar_t& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
}

Gen RandomTree(std::mt19937& rng, int depth) {
    static const wchar_t* const kPrefixes[] = {L"", L"0||", L"50000000||"};
    Gen g;
    g.prefix = kPrefixes[rng() % 3];
    g.name = RandomText(rng, L"ab0| 5.\t\u00e9\u0416:", 6);  // any character but the parentheses
    // A name that itself starts with 0|| would lose that part in parsing. Writing a real prefix in
    // front protects it: 0||0||a reads back as 0||a.
    if (g.prefix.empty() && (g.name.starts_with(L"0||") || g.name.starts_with(L"50000000||")))
        g.prefix = L"0||";
    // Keys and values leave out the bar and the parentheses, which would split or end them. Both
    // may be empty: a single empty pair is written as one bar and reads back as one pair, unlike
    // an empty group.
    for (unsigned n = rng() % 4; n > 0; --n)
        g.props.emplace_back(RandomText(rng, L"ab0 5.\t:", 4), RandomText(rng, L"ab0 5.\t:", 4));
    // Limits trees to five levels below the root, with at most three children per node.
    if (depth < 5)
        for (unsigned n = rng() % 4; n > 0; --n) g.children.push_back(RandomTree(rng, depth + 1));
    return g;
}

// Gives zero to two blanks, used just around nodes, where the parser skips them. Inside a name or
// property they would count as text.
std::wstring Spaces(std::mt19937& rng) { return std::wstring(rng() % 3, L' '); }

std::wstring Write(const Gen& g, std::mt19937& rng) {
    std::wstring out = L"(" + g.prefix + g.name + L"(";
    for (size_t i = 0; i < g.props.size(); ++i)
        out += (i ? L"|" : L"") + g.props[i].first + L"|" + g.props[i].second;
    out += L")(";
    for (const Gen& child : g.children) out += Spaces(rng) + Write(child, rng);
    return out + Spaces(rng) + L"))";
}

// Builds from the generated tree, without the parser, the string that Dump should give. The two
// formats must be changed together.
std::wstring Expected(const Gen& g) {
    std::wstring out = g.name + L"(";
    for (size_t i = 0; i < g.props.size(); ++i)
        out += (i ? L"," : L"") + g.props[i].first + L"=" + g.props[i].second;
    out += L")[";
    for (size_t i = 0; i < g.children.size(); ++i)
        out += (i ? L"," : L"") + Expected(g.children[i]);
    return out + L"]";
}

TEST(DataParser, ReadsBackGeneratedTrees) {
    // The fixed seed lets a failing text come up again on the next run of the same build.
    std::mt19937 rng(20240517);
    for (int i = 0; i < 3000; ++i) {
        const Gen tree = RandomTree(rng, 0);
        std::wstring text = Spaces(rng) + Write(tree, rng) + Spaces(rng);
        for (unsigned n = rng() % 4; n > 0; --n)  // 0x7F may stand anywhere
            text.insert(rng() % (text.size() + 1), 1, L'\x7f');
        SCOPED_TRACE(Narrow(text));
        ASSERT_EQ(ParseAndDump(text), Expected(tree));
    }
}

// Walks a tree checking what any parse must guarantee, whatever the input.
void ExpectSaneTree(const std::wstring& text) {
    data_parser parser(text);
    auto root = std::make_unique<data_node>(&parser);
    root->parse();
    std::vector<std::pair<const data_node*, int>> todo{{root.get(), 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        // A failed ASSERT leaves before the reset at the end, but the root still goes first
        // because it was declared after the parser.
        ASSERT_LE(depth, data_node::kMaxDepth);
        // A closing parenthesis is allowed in a name, since a text of nothing but those yields one
        // made of them.
        ASSERT_EQ(node->get_name().find_first_of(L"(\x7f"), std::wstring::npos);
        for (const auto& prop : node->Props()) {
            // An opening parenthesis is not ruled out in keys and values; the bar and the closing
            // parenthesis are, as they end a key or value.
            ASSERT_EQ(prop->get_key().find_first_of(L"|)\x7f"), std::wstring::npos);
            ASSERT_EQ(prop->get_value().find_first_of(L"|)\x7f"), std::wstring::npos);
        }
        ASSERT_EQ(node->child_at(static_cast<uint32_t>(node->child_count())), nullptr);
        for (const auto& child : node->Children()) todo.emplace_back(child.get(), depth + 1);
    }
    root.reset();
}

TEST(DataParser, SurvivesRandomDamagedAndTruncatedText) {
    std::vector<std::wstring> seeds;
    for (const char* file : {"short_rows_v8.2.xer", "cyrillic_cp1251_v20.12.xer"})
        for (const CalendarText& cal : ReadCalendarTexts(file)) seeds.push_back(cal.data);
    const std::filesystem::path corpus =
        std::filesystem::path(KESTREL_TEST_DATA).parent_path() / "fuzz" / "corpus" / "node_text";
    // The corpus directory is optional; the calendars alone must supply the six seeds asked for
    // below, one from the first file and five from the second. An empty list would break the
    // modulo that picks a seed.
    if (std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
            seeds.push_back(ReadWidened(entry.path()));
    ASSERT_GE(seeds.size(), 6u);

    std::mt19937 rng(987654321);
    // Split after 0x7F because the 5 and the a that follow are hex digits and would join the
    // escape.
    const std::wstring noise =
        L"()| 0\x7f"
        L"5a\t";
    for (int i = 0; i < 70000; ++i) {
        SCOPED_TRACE(i);
        ExpectSaneTree(RandomText(rng, noise, 48));
    }
    for (int i = 0; i < 20000; ++i) {
        // A copy, so that damage does not build up in the seeds from one round to the next.
        std::wstring text = seeds[rng() % seeds.size()];
        for (unsigned n = 1 + rng() % 6; n > 0; --n) {
            // The position may be one past the end, which is right for an insertion but has to be
            // tested before erasing or replacing. The added one also keeps the modulo valid once a
            // cut has emptied the text.
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
                case 0: text.insert(at, 1, noise[rng() % noise.size()]); break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                case 2:
                    if (at < text.size()) text[at] = noise[rng() % noise.size()];
                    break;
                default: text.resize(at); break;
            }
        }
        SCOPED_TRACE(Narrow(text));
        ExpectSaneTree(text);
    }
    const std::wstring& longest = *std::max_element(
        seeds.begin(), seeds.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
    // Tries every cut, from the empty text to the whole one.
    for (size_t len = 0; len <= longest.size(); ++len) ExpectSaneTree(longest.substr(0, len));
    for (int depth : {999, 1000, 1001, 5000}) {
        std::wstring deep;
        // Each round leaves the node and its child list open, so 999 levels need 1998 closing
        // parentheses. The text is tried with them and then without any.
        for (int i = 0; i < depth; ++i) deep += L"(0||D(k|v)(";
        ExpectSaneTree(deep + std::wstring(2 * static_cast<size_t>(depth), L')'));
        ExpectSaneTree(deep);
    }
}

}  // namespace
}  // namespace kestrel
