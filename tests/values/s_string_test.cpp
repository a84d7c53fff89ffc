/*
 * Checks text values through their public calls: how quotes, a leading byte-order mark and raw
 * bytes are taken in, how two values compare, and who owns the characters. Text goes in by
 * constructor, assignment, set_text, assign_bytes, borrow_bytes or share, and is read back by
 * to_string, text, size and view. It may lie narrow or wide, inside the value, in its own block or
 * in borrowed bytes, and comparisons must not show which. Borrowed bytes have to stay alive and in
 * place while the borrower reads them; copies are free of that.
 */
#include "values/s_string.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/s_number.h"
#include "values/text_convert.h"

namespace kestrel {
namespace {

// Pairs of quotes, read from the left, become one quote, and an odd one left over stays: the five
// quotes after x are two pairs and a single, so three remain. Wide, pointer, narrow and moved
// input must all agree.
TEST(TextValue, UndoublesQuotesOnlyInTextFromOutside) {
    struct Case {
        std::wstring in, expected;
    };
    const Case cases[] = {
        {L"a\"\"b", L"a\"b"},
        {L"\"\"\"\"", L"\"\""},
        {L"\"\"\"", L"\"\""},
        {L"\"", L"\""},
        {L"plain", L"plain"},
        {L"", L""},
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
    // The doubled quotes have to be appended, because the constructor would already turn x""y into
    // x"y and a copy that undoubled again would go unnoticed.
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

    // Assigning through a reference to the same object must not release or clear the text before
    // it is read.
    s_string& self = target;
    target = self;
    EXPECT_EQ(target.to_string(), L"x\"\"y");

    std::unique_ptr<s_val> clone(quoted.clone());
    EXPECT_EQ(clone->to_string(), L"x\"\"y");
    EXPECT_TRUE(clone->is_null());
    EXPECT_TRUE(clone->is_string());

    // Assigning text keeps the receiver's null flag.
    target = std::wstring(L"new");
    // The flag was copied from quoted earlier; only the text is replaced here.
    EXPECT_TRUE(target.is_null());
    EXPECT_FALSE(s_string(L"t").is_null());
}

TEST(TextValue, AssigningItsOwnTextStillUndoubles) {
    s_string value(L"a");
    value.append(L"\"\"");
    // A separate copy with the same characters as the stored a"". Assigning it must give a", so a
    // shortcut that skips equal texts would fail here.
    const std::wstring own = value.to_string();
    value = own;
    EXPECT_EQ(value.to_string(), L"a\"");
}

TEST(TextValue, WidensNarrowTextByteByByte) {
    // Byte 0xE9 must become character 0xE9; widening through a signed char would give a negative
    // number.
    EXPECT_EQ(s_string(std::string("caf\xE9")).to_string(), std::wstring(L"caf") + wchar_t(0xE9));
    const wchar_t* none = nullptr;
    EXPECT_EQ(s_string(none).to_string(), L"");
}

// A UTF-8 byte-order mark that an export left at the start of a field is no content: it is
// never shown, copied or converted, while the stored text and its comparisons keep it.
TEST(TextValue, ShownTextHasNoLeadingByteOrderMark) {
    struct Case {
        std::string bytes;
        std::wstring shown;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF", L""},
        {"\xEF\xBB\xBFOffice", L"Office"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", L"\u00EF\u00BB\u00BFx"},  // only the first is a mark
        {"Office\xEF\xBB\xBF", L"Office\u00EF\u00BB\u00BF"},
        {"\xEF\xBBx", L"\u00EF\u00BBx"},
        {"plain", L"plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        s_string borrowed;
        borrowed.borrow_bytes(c.bytes);  // as the loader stores file text
        s_string assigned;
        assigned.assign_bytes(c.bytes);
        for (const s_string* value : {&borrowed, &assigned}) {
            EXPECT_EQ(value->to_string(), c.shown);
            EXPECT_EQ(value->text(), c.shown);
            // size counts the stored characters, mark included: the second row stores 9 and shows
            // 6.
            EXPECT_EQ(value->size(), c.bytes.size());
        }
    }
    EXPECT_EQ(s_string(L"\uFEFFName").to_string(), L"Name");  // the decoded mark of a workbook
    // The literal is split because A is a hex digit and would be read into the escape before it.
    // Four stored characters are compared with one, so the texts differ although both are shown as
    // A.
    EXPECT_FALSE(s_string(std::string("\xEF\xBB\xBF" "A")).equals(s_string(L"A")));
}

// Code units compare as numbers: B (0x42) comes before a (0x61), and 0xE9 after z (0x7A). Empty
// text goes to the end, so it is greater than a, while two empty texts are equal.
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
        // Both calls answer false for each pair, even abc with itself, so they are not "less or
        // equals".
        EXPECT_FALSE(a.less_equal(b));
        EXPECT_FALSE(a.greater_equal(b));
    }
    // Anything but a text value, the missing value included, never compares.
    const s_string text(L"a");
    // not_equals is false too, so against the missing value it is not the opposite of equals.
    EXPECT_FALSE(text.less(s_val::null_value()) || text.greater(s_val::null_value()) ||
                 text.equals(s_val::null_value()) || text.not_equals(s_val::null_value()));
}

// Empty text is contained in the texts tried here, yet starts or ends none of them, not even
// another empty text. The number 12 takes part through its text in the three searches, but not in
// equality.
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
    // { is 0x7B and [ is 0x5B; 0xE9 and 0xC9 also differ by 0x20 alone. Folding by that bit
    // without checking for A to Z would make these pairs match.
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
    // A search that went back into the inserted -- would find - again and never finish.
    value.replace_all(L"-", L"--");
    EXPECT_EQ(value.to_string(), L"a--b--c");
    value.replace_all(L"", L"x");
    EXPECT_EQ(value.to_string(), L"a--b--c");
}

// Texts kept in each form a value can take: inside the value, owned narrow, owned wide, borrowed.
TEST(TextValue, EveryFormComparesAsItsWideText) {
    const std::wstring texts[] = {
        L"",
        L"a",
        L"ab",
        L"abc",
        L"AbC",
        L"\x00E9",
        L"\x00FF",
        L"\x0100",
        L"ab\x0100",
        L"abcdefghijk",
        L"ABCDEFGHI",
        L"abcdefghi\x0100",
        L"defgh",
        L"xx\x00E9"
        L"def",
        L"\x00FF\x00FF\x00FF\x00FF\x00FF\x00FF\x00FF\x00FF\x00FF",
    };
    std::vector<std::string> pool;  // the borrowed forms' bytes
    std::vector<std::unique_ptr<s_string>> values;
    std::vector<std::wstring> wide;
    for (const std::wstring& t : texts) {
        values.push_back(std::make_unique<s_string>());
        values.back()->set_text(t);
        wide.push_back(t);
        if (std::all_of(t.begin(), t.end(), [](wchar_t c) { return c <= 0xFF; })) {
            pool.emplace_back(t.size(), '\0');
            for (size_t i = 0; i < t.size(); ++i) pool.back()[i] = char(t[i]);
        }
    }
    // Borrowing starts only once the pool is complete: growing the vector moves its strings, and a
    // short string keeps its bytes inside itself, so earlier borrowers would be left with old
    // addresses.
    for (const std::string& bytes : pool) {
        values.push_back(std::make_unique<s_string>());
        values.back()->borrow_bytes(bytes);
        wide.push_back(ToWide(bytes));
    }
    const auto lower = [](std::wstring t) {
        for (wchar_t& c : t) c = c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c;
        return t;
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const s_string& a = *values[i];
        ASSERT_EQ(a.text(), wide[i]);
        EXPECT_EQ(a.view().is_wide(), wide[i].find(L'\x0100') != std::wstring::npos);
        for (size_t j = 0; j < values.size(); ++j) {
            const s_string& b = *values[j];
            const std::wstring &x = wide[i], &y = wide[j];
            SCOPED_TRACE(ToNarrow(x) + " vs " + ToNarrow(y) + " (" + std::to_string(i) + ", " +
                         std::to_string(j) + ")");
            // Plain wide strings serve as the model. Empty text comes last, so it is never less,
            // and a non-empty text is less than it.
            EXPECT_EQ(a.less(b), !x.empty() && (y.empty() || x < y));
            EXPECT_EQ(a.greater(b), !y.empty() && (x.empty() || y < x));
            EXPECT_EQ(a.equals(b), x == y);
            EXPECT_EQ(a.view() == b.view(), x == y);
            // Equal texts have to hash alike in whichever form they are stored; unequal ones may
            // collide, so they are not checked.
            if (x == y) {
                EXPECT_EQ(TextRefHash{}(a.view()), TextRefHash{}(b.view()));
            }
            EXPECT_EQ(a.equals_no_case(b), lower(x) == lower(y));
            EXPECT_EQ(a.contains(b), lower(x).find(lower(y)) != std::wstring::npos);
            EXPECT_EQ(a.starts_with(b), !y.empty() && lower(x).rfind(lower(y), 0) == 0);
            // The size test has to come first because the subtraction is unsigned: for ab and abc,
            // 2 - 3 would wrap around and compare would throw.
            EXPECT_EQ(a.ends_with(b),
                      !y.empty() && x.size() >= y.size() &&
                          lower(x).compare(x.size() - y.size(), y.size(), lower(y)) == 0);
        }
    }
}

// Clones end up in filters, group keys and baseline slots that outlive the document whose pool
// the original borrows from.
TEST(TextValue, CopiesOfBorrowedTextOutliveItsBytes) {
    auto bytes = std::make_unique<std::string>("a borrowed \"\" text\xE9");
    s_string borrowed;
    borrowed.borrow_bytes(*bytes);
    borrowed.set_null(true);
    const std::wstring expected = ToWide(*bytes);
    s_string copy(borrowed);
    s_string assigned(L"x");
    assigned = borrowed;
    std::unique_ptr<s_val> clone(borrowed.clone());
    s_string moved(std::move(borrowed));
    // Overwriting the bytes before freeing them makes a value that still points at them show
    // question marks instead of the old text.
    std::memset(bytes->data(), '?', bytes->size());
    bytes.reset();
    const s_val* kept[] = {&copy, &assigned, clone.get(), &moved};
    for (const s_val* v : kept) {
        EXPECT_EQ(v->to_string(), expected);  // kept as it was, quotes included
        EXPECT_TRUE(v->is_null());
    }
}

// Assignments share their resource's "short.name": only a text with a block of its own is
// borrowed; short and wide texts are copied, so the sharer never reads storage that moves.
TEST(TextValue, SharingBorrowsOnlyAnOwnedNarrowBlock) {
    struct Case {
        std::wstring text;
        bool borrowed;
    };
    const Case cases[] = {{L"PLANNER.Jane Planner", true}, {L"ENG.Bob", false}, {L"", false},
                          {L"ENG.\x20AC team", false}};
    for (const Case& c : cases) {
        auto source = std::make_unique<s_string>(c.text);
        s_string shared;
        shared.set_null(true);
        shared.share(*source);
        EXPECT_EQ(shared.text(), c.text);
        EXPECT_TRUE(shared.is_null());  // the null flag is the sharer's own
        if (c.borrowed) {
            EXPECT_FALSE(shared.owns_block());
        }
        // The address tells borrowing from copying. The 20 characters of the first row fill a
        // block that can be borrowed; the 7 of the second lie inside the source value itself.
        EXPECT_EQ(shared.view().data() == source->view().data(), c.borrowed) << shared.text();
        s_string copy(shared);  // a copy owns what it holds
        source.reset();
        EXPECT_EQ(copy.text(), c.text);
        // With its source gone, a sharer that borrowed must not be read again; one that copied
        // still can.
        if (!c.borrowed) {
            EXPECT_EQ(shared.text(), c.text);
        }
    }
}

TEST(TextValue, KeepsNarrowWhileEveryCharacterFitsAByte) {
    s_string value;
    value.set_text(L"caf\x00E9 au lait");
    EXPECT_FALSE(value.view().is_wide());
    value.append(L" \x20AC");  // the euro sign needs the wide form
    EXPECT_TRUE(value.view().is_wide());
    EXPECT_EQ(value.text(), L"caf\x00E9 au lait \x20AC");
    // Replacing the only character above 0xFF brings the value back to the narrow form.
    value.replace_all(L"\x20AC", L"EUR");
    EXPECT_FALSE(value.view().is_wide());
    EXPECT_EQ(value.text(), L"caf\x00E9 au lait EUR");
    value.append(L"\"\"");  // appended as it is
    // 16 characters plus the two quotes; the assignment below leaves 17.
    EXPECT_EQ(value.size(), 18u);
    value = value.text();  // its own text assigned: undoubled
    EXPECT_EQ(value.text(), L"caf\x00E9 au lait EUR\"");
    value.set_text(L"short");
    value.append(L"er");  // from inside the value to owned storage
    EXPECT_EQ(value.text(), L"shorter");
    value.append(L" still");
    EXPECT_EQ(value.text(), L"shorter still");
    s_string bytes;
    // The lengths are given because a plain literal would end at the NUL. The five bytes hold one
    // pair of quotes, so four characters remain.
    bytes.assign_bytes(std::string_view("a\0\"\"b", 5));  // every byte kept, NUL included
    EXPECT_EQ(bytes.text(), std::wstring(L"a\0\"b", 4));
}

}  // namespace
}  // namespace kestrel
