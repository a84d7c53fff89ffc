// Random and truncated text through every date reader: nothing may crash or read past the text.
// Run under the address/undefined-behaviour sanitizer build to make that check bite.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "values/app_settings.h"
#include "values/date_parse.h"
#include "values/s_date.h"
#include "values/s_hour.h"

namespace kestrel {
namespace {

// Copies into an exactly sized heap block so that any read past the end is caught.
struct ExactText {
    // No terminator is added, so a reader must go by length alone. The blocks are sized from s
    // because the size member is declared last and is not yet set while they are made.
    explicit ExactText(const std::string& s)
        : narrowData(new char[s.size()]), wideData(new wchar_t[s.size()]), size(s.size()) {
        for (size_t i = 0; i < size; ++i) {
            narrowData[i] = s[i];
            // Going through unsigned char makes byte 0xff the wide value 255 even where char is
            // signed.
            wideData[i] = wchar_t(static_cast<unsigned char>(s[i]));
        }
    }
    // Both views borrow the blocks, so the ExactText must outlive them.
    std::string_view narrow() const { return {narrowData.get(), size}; }
    std::wstring_view wide() const { return {wideData.get(), size}; }
    std::unique_ptr<char[]> narrowData;
    std::unique_ptr<wchar_t[]> wideData;
    size_t size;
};

// Joins 0 to 11 pieces that occur in dates or sit at the edge of them, which gets further into the
// readers than random bytes would. The NUL piece is built by length because a plain literal would
// convert to an empty string.
std::string RandomText(std::mt19937& rng) {
    static const std::string kPieces[] = {
        "0",    "1",
        "2",    "9",
        "12",   "24",
        "2024", "99999999999",
        "-",    "+",
        "/",    ":",
        " ",    "\t",
        "Mar",  "March",
        "Apr",  "PM",
        "AM",   "P",
        "M",    "CD",
        ".",    "\x80",
        "\xff", std::string(1, '\0'),
    };
    std::string text;
    const int pieces = int(rng() % 12);
    for (int i = 0; i < pieces; ++i) text += kPieces[rng() % std::size(kPieces)];
    return text;
}

TEST(DateReaders, SurviveRandomAndTruncatedText) {
    static const std::string kSamples[] = {
        "2024-03-05 14:30",
        "05-Mar-24 12:30 PM",
        "3/5/2024 2:30:00 PM",
        "5-Mar-24 14:30:00",
        "2036-06-30 10:00",
        "8:30",
        "CW",
        "-2147483648-99999999999-1 -5:-7",
    };
    std::mt19937 rng(20240305);
    // The digit and PM clash with what a date itself contains, and the empty separator leaves
    // nothing to look for.
    const wchar_t* kSeparators[] = {L"-", L"", L"/", L" ", L"9", L"PM"};
    uint64_t sink = 0;  // keeps the work observable; wraps harmlessly
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        // Every fourth round cuts a sample anywhere from nothing to its full length, so input can
        // end inside a field.
        if (i % 4 == 0) {
            const std::string& sample = kSamples[rng() % std::size(kSamples)];
            text = sample.substr(0, rng() % (sample.size() + 1));
        } else {
            text = RandomText(rng);
        }
        const ExactText exact(text);
        AppSettings& s = Settings();
        // Gives -1 to 3, so unknown orders on both sides of 0 to 2 come up as well.
        s.dateFormat.order = int32_t(rng() % 5) - 1;
        s.dateFormat.monthName = rng() % 2;
        s.dateFormat.fourDigitYear = rng() % 2;
        s.dateFormat.timeFormat = int32_t(rng() % 3);
        s.dateFormat.separator = kSeparators[rng() % std::size(kSeparators)];

        const std::optional<int64_t> narrow = ParseXerDate(exact.narrow());
        ASSERT_EQ(narrow, ParseXerDate(exact.wide())) << testing::PrintToString(text);
        sink += uint64_t(narrow.value_or(0)) + uint64_t(ParseDateText(exact.wide()).value_or(0)) +
                uint64_t(ParseXlsDate(exact.narrow()).value_or(0));
        const int32_t mode = int32_t(rng() % 4);
        const s_date fromWide(exact.wide(), mode);
        const s_date fromNarrow(exact.narrow(), mode);
        sink += uint64_t(fromWide.seconds()) + uint64_t(fromNarrow.seconds());
        // The style steps through 4 to 15, the range that gives text.
        sink += fromWide.to_string().size() + fromNarrow.to_styled_string(4 + i % 12).size();
        sink += s_hour(exact.wide()).minutes();
    }
    // There is no fixture here to restore the settings for the tests that follow.
    ResetSettings();
    EXPECT_NE(sink, 0u);
}

}  // namespace
}  // namespace kestrel
