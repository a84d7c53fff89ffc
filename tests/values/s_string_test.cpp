#include "values/s_string.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "values/s_number.h"
#include "values/text_convert.h"

namespace kestrel {
namespace {

TEST(TextValue, UndoublesQuotesOnlyInTextFromOutside) {
    struct Case {
        std::wstring in, expected;
    };
    const Case cases[] = {
        {L"a\"\"b", L"a\"b"}, {L"\"\"\"\"", L"\"\""}, {L"\"\"\"", L"\"\""},
        {L"\"", L"\""},       {L"plain", L"plain"},   {L"", L""},
        {L"x\"\"\"\"\"y\"\"", L"x\"\"\"y\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.in));
        EXPECT_EQ(s_string(c.in).to_string(), c.expected);
        EXPECT_EQ(s_string(c.in.c_str()).to_string(), c.expected);
        EXPECT_EQ(s_string(ToNarrow(c.in)).to_string(), c.expected);
        s_string assigned(L"old");
        assigned = c.in;
        EXPECT_EQ(assigned.to_string(), c.expected);
        assigned = L"old";
        assigned = c.in.c_str();
        EXPECT_EQ(assigned.to_string(), c.expected);
        assigned = std::wstring(c.in);  // taken over, undoubled in place
        EXPECT_EQ(assigned.to_string(), c.expected);
    }
}

TEST(TextValue, CopiesKeepTextAndNullFlagUnchanged) {
    s_string quoted(L"x");
    quoted.append(L"\"\"y");  // appended text is kept as it is
    quoted.set_null(true);
    ASSERT_EQ(quoted.to_string(), L"x\"\"y");

    s_string copy(quoted);
    EXPECT_EQ(copy.to_string(), L"x\"\"y");
    EXPECT_TRUE(copy.is_null());

    s_string target(L"other");
    target = quoted;
    EXPECT_EQ(target.to_string(), L"x\"\"y");
    EXPECT_TRUE(target.is_null());

    s_string& self = target;
    target = self;
    EXPECT_EQ(target.to_string(), L"x\"\"y");

    std::unique_ptr<s_val> clone(quoted.clone());
    EXPECT_EQ(clone->to_string(), L"x\"\"y");
    EXPECT_TRUE(clone->is_null());
    EXPECT_TRUE(clone->is_string());

    // Assigning text keeps the receiver's null flag.
    target = std::wstring(L"new");
    EXPECT_TRUE(target.is_null());
    EXPECT_FALSE(s_string(L"t").is_null());
}

TEST(TextValue, AssigningItsOwnTextStillUndoubles) {
    s_string value(L"a");
    value.append(L"\"\"");
    const std::wstring own = value.to_string();
    value = own;
    EXPECT_EQ(value.to_string(), L"a\"");
}

TEST(TextValue, WidensNarrowTextByteByByte) {
    EXPECT_EQ(s_string(std::string("caf\xE9")).to_string(), std::wstring(L"caf") + wchar_t(0xE9));
    const wchar_t* none = nullptr;
    EXPECT_EQ(s_string(none).to_string(), L"");
}

TEST(TextValue, OrdersByCodeUnitWithEmptyTextLast) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool less, greater, equals;
    };
    const Case cases[] = {
        {L"", L"a", false, true, false},      {L"a", L"", true, false, false},
        {L"", L"", false, false, true},       {L"B", L"a", true, false, false},
        {L"ab", L"abc", true, false, false},  {L"abc", L"abc", false, false, true},
        {L"abd", L"abc", false, true, false}, {L"\x00E9", L"z", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(std::wstring(c.a) + L" vs " + c.b));
        const s_string a(c.a), b(c.b);
        EXPECT_EQ(a.less(b), c.less);
        EXPECT_EQ(a.greater(b), c.greater);
        EXPECT_EQ(a.equals(b), c.equals);
        EXPECT_EQ(a.not_equals(b), !c.equals);
        EXPECT_FALSE(a.less_equal(b));
        EXPECT_FALSE(a.greater_equal(b));
    }
    // Anything but a text value, the missing value included, never compares.
    const s_string text(L"a");
    EXPECT_FALSE(text.less(s_val::null_value()) || text.greater(s_val::null_value()) ||
                 text.equals(s_val::null_value()) || text.not_equals(s_val::null_value()));
}

TEST(TextValue, TextTestsFoldOnlyAsciiLetters) {
    const s_int twelve(12);
    const s_string upperE(std::wstring(1, wchar_t(0xC9)));
    const s_string lowerE(std::wstring(1, wchar_t(0xE9)));
    struct Case {
        const wchar_t* label;
        const s_string& value;
        const s_val& other;
        bool contains, startsWith, endsWith, equalsNoCase;
    };
    const s_string design(L"Design"), sig(L"sIG"), empty(L""), abc(L"Abc"), aB(L"aB"), bc(L"BC"),
        longer(L"Abcd"), upper(L"ABC"), text12(L"12"), bracket(L"["), brace(L"{");
    const Case cases[] = {
        {L"Design/sIG", design, sig, true, false, false, false},
        {L"Design/empty", design, empty, true, false, false, false},
        {L"empty/empty", empty, empty, true, false, false, true},
        {L"Design/missing", design, s_val::null_value(), false, false, false, false},
        {L"Abc/aB", abc, aB, true, true, false, false},
        {L"Abc/BC", abc, bc, true, false, true, false},
        {L"Abc/Abcd", abc, longer, false, false, false, false},
        {L"Abc/ABC", abc, upper, true, true, true, true},
        {L"12/int 12", text12, twelve, true, true, true, false},  // a number is never equal text
        {L"{/[", brace, bracket, false, false, false, false},     // only letters fold, not bit 0x20
        {L"E-acute", upperE, lowerE, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.label));
        EXPECT_EQ(c.value.contains(c.other), c.contains);
        EXPECT_EQ(c.value.starts_with(c.other), c.startsWith);
        EXPECT_EQ(c.value.ends_with(c.other), c.endsWith);
        EXPECT_EQ(c.value.equals_no_case(c.other), c.equalsNoCase);
    }
}

TEST(TextValue, ReplaceAllResumesAfterEachReplacement) {
    s_string value(L"a-b-c");
    value.replace_all(L"-", L"--");
    EXPECT_EQ(value.to_string(), L"a--b--c");
    value.replace_all(L"", L"x");
    EXPECT_EQ(value.to_string(), L"a--b--c");
}

}  // namespace
}  // namespace kestrel
