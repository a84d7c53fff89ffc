#include "values/date_parse.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "values/app_settings.h"
#include "values/label_table.h"
#include "values/s_date.h"

namespace kestrel {
namespace {

template <typename Char>
bool IsSpace(Char c) noexcept {
    return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

template <typename Char>
bool IsDigit(Char c) noexcept {
    return c >= Char('0') && c <= Char('9');
}

// Formatted input in the manner of the scanf family, over a bounded text. Pattern directives:
// "%d" a signed decimal number (leading white space skipped), "%ls" a month word (see below),
// a blank any run of white space including none, any other character itself. Numbers too large
// for 32 bits saturate rather than wrap.
template <typename Char>
class Scanner {
public:
    explicit Scanner(std::basic_string_view<Char> text) noexcept
        : m_p(text.data()), m_end(text.data() + text.size()) {}

    // Runs the pattern, storing numbers into fields in order and a month word's number into
    // *month; stops at the first mismatch, leaving later fields as they were.
    void Run(const char* pattern, int64_t* const* fields, int64_t* month = nullptr) noexcept {
        for (const char* q = pattern; *q; ++q) {
            if (*q == '%') {
                if (q[1] == 'd') {
                    if (!Number(**fields++)) return;
                    q += 1;
                } else {  // "%ls"
                    if (!Word(*month)) return;
                    q += 2;
                }
            } else if (*q == ' ') {
                SkipSpace();
            } else if (!Literal(*q)) {
                return;
            }
        }
    }

    // A literal character of the pattern: no white space is skipped before it.
    bool Literal(char c) noexcept {
        if (m_p == m_end || *m_p != Char(c)) return false;
        ++m_p;
        return true;
    }

    void SkipSpace() noexcept {
        while (m_p != m_end && IsSpace(*m_p)) ++m_p;
    }

    bool Number(int64_t& out) noexcept {
        SkipSpace();
        const Char* p = m_p;
        bool negative = false;
        if (p != m_end && (*p == Char('-') || *p == Char('+'))) negative = *p++ == Char('-');
        if (p == m_end || !IsDigit(*p)) return false;
        constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
        int64_t value = 0;
        for (; p != m_end && IsDigit(*p); ++p) {
            if (value < kLimit) value = value * 10 + (*p - Char('0'));
        }
        if (negative) value = -value;
        const int64_t lo = std::numeric_limits<int32_t>::min();
        const int64_t hi = std::numeric_limits<int32_t>::max();
        out = value < lo ? lo : value > hi ? hi : value;
        m_p = p;
        return true;
    }

private:
    // A run of non-blank characters; a run longer than three ends the scan. The English short
    // month names give 1-12 whatever the interface language; any other word gives 0.
    bool Word(int64_t& month) noexcept {
        SkipSpace();
        const Char* start = m_p;
        while (m_p != m_end && !IsSpace(*m_p)) ++m_p;
        const size_t length = size_t(m_p - start);
        if (length == 0 || length > 3) return false;
        static constexpr const char* kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        month = 0;
        if (length != 3) return true;
        for (int i = 0; i < 12; ++i) {
            if (start[0] == Char(kNames[i][0]) && start[1] == Char(kNames[i][1]) &&
                start[2] == Char(kNames[i][2])) {
                month = i + 1;
                break;
            }
        }
        return true;
    }

    const Char* m_p;
    const Char* m_end;
};

// The last instant a schedule date may hold: 9999-12-31 23:59:59.
constexpr int64_t kLastSecond = 253402300799;

// Outside 1900-9999 the text is not a date we can show: it must never wrap round to one that
// looks right, nor land in 1970 (a text with no year at all is year 0).
std::optional<int64_t> Checked(int64_t year, int64_t month, int64_t day, int64_t hour,
                               int64_t minute) noexcept {
    if (year < kFirstDateYear || year > kLastDateYear) return std::nullopt;
    const int64_t seconds = CalendarSeconds(year, month, day, hour, minute);
    if (seconds < kFirstDateSecond || seconds > kLastSecond) return std::nullopt;
    return seconds;
}

template <typename Char>
std::optional<int64_t> XerDate(std::basic_string_view<Char> text) noexcept {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // "%d-%d-%d %d:%d" spelt out: this runs for every date of a loaded file.
    Scanner<Char> scan(text);
    (void)(scan.Number(year) && scan.Literal('-') && scan.Number(month) && scan.Literal('-') &&
           scan.Number(day) && scan.Number(hour) && scan.Literal(':') && scan.Number(minute));
    return Checked(year, month, day, hour, minute);
}

template <typename Char>
bool EndsWith(std::basic_string_view<Char> text, char first, char second) noexcept {
    return text.size() >= 2 && text[text.size() - 2] == Char(first) && text.back() == Char(second);
}

template <typename Char>
bool EndsWithPm(std::basic_string_view<Char> text) noexcept {
    return EndsWith(text, 'P', 'M');
}

int64_t TwoDigitCentury(int64_t year) noexcept { return YearOfTwoDigits(year) - year; }

// Reads a text part by part where every part must stand where its form puts it; blanks at
// either end are dropped.
class StrictText {
public:
    explicit StrictText(std::wstring_view text) noexcept : m_text(text) {
        while (!m_text.empty() && IsSpace(m_text.front())) m_text.remove_prefix(1);
        while (!m_text.empty() && IsSpace(m_text.back())) m_text.remove_suffix(1);
    }
    bool AtEnd() const noexcept { return m_at == m_text.size(); }
    size_t Position() const noexcept { return m_at; }
    void Rewind(size_t at) noexcept { m_at = at; }

    /// minDigits to maxDigits decimal digits and no more.
    bool Digits(int64_t& out, size_t minDigits, size_t maxDigits) noexcept {
        size_t n = 0;
        int64_t value = 0;
        while (m_at + n < m_text.size() && IsDigit(m_text[m_at + n])) {
            if (++n > maxDigits) return false;
            value = value * 10 + (m_text[m_at + n - 1] - L'0');
        }
        if (n < minDigits) return false;
        m_at += n;
        out = value;
        return true;
    }
    bool Char(wchar_t c) noexcept {
        if (AtEnd() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    /// At least one blank.
    bool Blanks() noexcept {
        const size_t start = m_at;
        while (!AtEnd() && IsSpace(m_text[m_at])) ++m_at;
        return m_at > start;
    }
    /// The run of letters here, taken whole.
    std::wstring_view Letters() noexcept {
        const size_t start = m_at;
        while (!AtEnd() && IsDateLetter(m_text[m_at])) ++m_at;
        return m_text.substr(start, m_at - start);
    }
    /// Letters matching the word, letter case ignored.
    bool Word(std::string_view word) noexcept {
        if (m_text.size() - m_at < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            wchar_t c = m_text[m_at + i];
            if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
            char w = word[i];
            if (w >= 'a' && w <= 'z') w = char(w - 'a' + 'A');
            if (c != wchar_t(w)) return false;
        }
        m_at += word.size();
        return true;
    }

private:
    std::wstring_view m_text;
    size_t m_at = 0;
};

struct DateParts {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Every part within its range, so that nothing rolls over into the next month or day.
std::optional<int64_t> Exact(const DateParts& f) noexcept {
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month) ||
        f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    return Checked(f.year, f.month, f.day, f.hour, f.minute);
}

// "h:mm" or "h:mm:ss", then, when `marks`, an optional "AM" or "PM" (hours 0 to 12 then).
bool StrictTime(StrictText& in, DateParts& f, bool marks) noexcept {
    if (!in.Digits(f.hour, 1, 2) || !in.Char(L':') || !in.Digits(f.minute, 2, 2)) return false;
    const size_t beforeSeconds = in.Position();
    if (!(in.Char(L':') && in.Digits(f.second, 2, 2))) in.Rewind(beforeSeconds);
    if (!marks) return true;
    const size_t beforeMark = in.Position();
    in.Blanks();
    const bool pm = in.Word("PM");
    if (!pm && !in.Word("AM")) {
        in.Rewind(beforeMark);
        return true;
    }
    if (f.hour > 12) return false;
    f.hour = f.hour % 12 + (pm ? 12 : 0);
    return true;
}

std::optional<int64_t> IsoForm(StrictText& in) noexcept {
    DateParts f;
    if (!in.Digits(f.year, 4, 4) || !in.Char(L'-') || !in.Digits(f.month, 1, 2) ||
        !in.Char(L'-') || !in.Digits(f.day, 1, 2))
        return std::nullopt;
    if (!in.AtEnd() && !(in.Char(L'T') || in.Blanks())) return std::nullopt;
    if (!in.AtEnd() && !StrictTime(in, f, false)) return std::nullopt;
    return in.AtEnd() ? Exact(f) : std::nullopt;
}

std::optional<int64_t> SlashForm(StrictText& in) noexcept {
    DateParts f;
    if (!in.Digits(f.month, 1, 2) || !in.Char(L'/') || !in.Digits(f.day, 1, 2) ||
        !in.Char(L'/') || !in.Digits(f.year, 4, 4))
        return std::nullopt;
    if (!in.AtEnd() && !(in.Blanks() && StrictTime(in, f, true))) return std::nullopt;
    return in.AtEnd() ? Exact(f) : std::nullopt;
}

std::optional<int64_t> MonthWordForm(StrictText& in) {
    DateParts f;
    if (!in.Digits(f.day, 1, 2) || !in.Char(L'-')) return std::nullopt;
    f.month = MonthOfWord(in.Letters());
    if (f.month == 0 || !in.Char(L'-')) return std::nullopt;
    const size_t yearAt = in.Position();
    if (!in.Digits(f.year, 2, 4) || in.Position() - yearAt == 3) return std::nullopt;
    if (in.Position() - yearAt == 2) f.year += TwoDigitCentury(f.year);
    if (!in.AtEnd() && !(in.Blanks() && StrictTime(in, f, true))) return std::nullopt;
    return in.AtEnd() ? Exact(f) : std::nullopt;
}

}  // namespace

std::optional<int64_t> ParseXerDate(std::string_view text) noexcept { return XerDate(text); }
std::optional<int64_t> ParseXerDate(std::wstring_view text) noexcept { return XerDate(text); }

std::optional<int64_t> ParseDateText(std::wstring_view text) {
    const AppSettings& settings = Settings();
    std::wstring copy(text);
    // An empty separator setting has no first character to replace: the text is read as it is.
    if (!settings.dateFormat.separator.empty()) {
        const wchar_t separator = settings.dateFormat.separator[0];
        for (wchar_t& c : copy) {
            if (c == separator) c = L' ';
        }
    }
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    Scanner<wchar_t> scanner{std::wstring_view(copy)};
    const bool words = settings.dateFormat.monthName;
    switch (settings.dateFormat.order) {
        case 0: {
            int64_t* const numbers[] = {&month, &day, &year, &hour, &minute};
            int64_t* const named[] = {&day, &year, &hour, &minute};
            if (words)
                scanner.Run("%ls %d %d %d:%d", named, &month);
            else
                scanner.Run("%d %d %d %d:%d", numbers);
            break;
        }
        case 1: {
            int64_t* const numbers[] = {&day, &month, &year, &hour, &minute};
            int64_t* const named[] = {&day, &year, &hour, &minute};
            if (words)
                scanner.Run("%d %ls %d %d:%d", named, &month);
            else
                scanner.Run("%d %d %d %d:%d", numbers);
            break;
        }
        case 2: {
            int64_t* const numbers[] = {&year, &month, &day, &hour, &minute};
            int64_t* const named[] = {&year, &day, &hour, &minute};
            if (words)
                scanner.Run("%d %ls %d %d:%d", named, &month);
            else
                scanner.Run("%d %d %d %d:%d", numbers);
            break;
        }
        default: break;
    }
    if (!settings.dateFormat.fourDigitYear) year += TwoDigitCentury(year);
    if (settings.dateFormat.timeFormat == 0) {
        if (hour == 12) hour = 0;
        if (EndsWithPm(std::wstring_view(copy))) hour += 12;
    }
    return Checked(year, month, day, hour, minute);
}

std::optional<int32_t> ParseTimeOfDay(std::wstring_view text) {
    StrictText in(text);
    int64_t hour = 0, minute = 0;
    if (!in.Digits(hour, 1, 2)) return std::nullopt;
    if (in.Char(L':') && !in.Digits(minute, 1, 2)) return std::nullopt;
    in.Blanks();
    const bool pm = in.Word("PM") || in.Word("P");
    const bool am = !pm && (in.Word("AM") || in.Word("A"));
    if (!in.AtEnd() || minute > 59) return std::nullopt;
    if (pm || am) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return int32_t(hour * 60 + minute);
}

std::optional<int64_t> ParseXlsDate(std::string_view text) {
    int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    {
        int64_t* const fields[] = {&month, &day, &year, &hour, &minute, &second};
        Scanner<char>(text).Run("%d/%d/%d %d:%d:%d", fields);
    }
    if (year != 0) {
        // A 12-hour clock only when marked: "14:30:00" with no mark must not turn into 02:30.
        if (EndsWithPm(text))
            hour = hour % 12 + 12;
        else if (EndsWith(text, 'A', 'M'))
            hour %= 12;
    } else {
        // Day-month word-year: the first month word found, in this order, becomes its number.
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kWords = {{
            {"Apr", "04"},
            {"Aug", "08"},
            {"Dec", "12"},
            {"Feb", "02"},
            {"Jan", "01"},
            {"Jul", "07"},
            {"Jun", "06"},
            {"Mar", "03"},
            {"May", "05"},
            {"Nov", "11"},
            {"Oct", "10"},
            {"Sep", "09"},
        }};
        std::string copy(text);
        for (const auto& [word, number] : kWords) {
            const size_t at = copy.find(word);
            if (at == std::string::npos) continue;
            copy.replace(at, word.size(), number);
            break;
        }
        int64_t* const fields[] = {&day, &month, &year, &hour, &minute, &second};
        Scanner<char>(std::string_view(copy)).Run("%d-%d-%d %d:%d:%d", fields);
        if (year < 100) year += TwoDigitCentury(year);
        hour %= 24;
    }
    return Checked(year, month, day, hour, minute);
}

std::optional<int64_t> ParseIsoDate(std::wstring_view text) {
    StrictText in(text);
    return IsoForm(in);
}

std::optional<int64_t> ParseCellDate(std::wstring_view text) {
    using Form = std::optional<int64_t> (*)(StrictText&);
    for (Form form : {Form(IsoForm), Form(SlashForm), Form(MonthWordForm)}) {
        StrictText in(text);
        if (const std::optional<int64_t> seconds = form(in)) return seconds;
    }
    return std::nullopt;
}

bool IsDateLetter(wchar_t c) noexcept {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

namespace {

// Lower case of the letters month words hold: ASCII and the accented ones of Latin-1.
std::wstring FoldedWord(std::wstring_view word) {
    std::wstring out(word);
    for (wchar_t& c : out)
        if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = wchar_t(c + 32);
    return out;
}

constexpr int32_t kFirstMonthLabel = 4251;  // the short names 4251-4262, the long 4263-4274
constexpr int32_t kLastMonthLabel = 4274;

}  // namespace

int32_t MonthOfWord(std::wstring_view word) {
    static const std::vector<std::pair<std::wstring, int32_t>> kWords = [] {
        std::vector<std::pair<std::wstring, int32_t>> words;
        for (const LabelText& label : BuiltInLabels()) {
            if (label.id < kFirstMonthLabel || label.id > kLastMonthLabel) continue;
            const int32_t month = (label.id - kFirstMonthLabel) % 12 + 1;
            words.emplace_back(FoldedWord(label.english), month);
            words.emplace_back(FoldedWord(label.french), month);
        }
        // French text shortens these four otherwise than the label table does.
        for (const auto& [name, month] : {std::pair{L"janv", 1}, std::pair{L"f\u00E9vr", 2},
                                           std::pair{L"juil", 7}, std::pair{L"sept", 9}})
            words.emplace_back(name, month);
        return words;
    }();
    if (word.empty()) return 0;
    const std::wstring folded = FoldedWord(word);
    for (const auto& [name, month] : kWords)
        if (name == folded) return month;
    return 0;
}

int64_t YearOfTwoDigits(int64_t year) noexcept {
    return year + (year >= 70 && year <= 99 ? 1900 : 2000);
}

}  // namespace kestrel
