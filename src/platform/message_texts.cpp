/*
 * Keeps a table of numbered texts in memory, fills it from UTF-8 files and puts arguments into the
 * texts. Load empties the map and runs Parse over the English file and then the chosen language's,
 * so a later line with the same id wins. Parse passes the text of an accepted line through
 * DecodeUtf8 and then Unescape. Get and both Format overloads read the map without a lock, so
 * loading must not run beside them.
 */
#include "platform/message_texts.h"

#include <charconv>
#include <cstdint>

#include "platform/atomic_file.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

// A string table is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxTableBytes = 4u << 20;

// Load joins the code to a folder path, so only letters pass: without dots or slashes it names one
// direct subfolder.
bool IsLanguageCode(std::wstring_view code) {
    if (code.size() != 3) return false;
    for (wchar_t c : code)
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))) return false;
    return true;
}

std::wstring Unescape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash before another character, or at the end, is kept as it stands. Pairs are
        // consumed from the left, so two backslashes followed by n give a backslash and the letter
        // n, not a line break.
        if (text[i] == L'\\' && i + 1 < text.size()) {
            const wchar_t next = text[i + 1];
            if (next == L'n') { out += L'\n'; ++i; continue; }
            if (next == L't') { out += L'\t'; ++i; continue; }
            if (next == L'\\') { out += L'\\'; ++i; continue; }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::wstring DecodeUtf8(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
        // The length is checked first, so a sequence cut off by the end of the text is refused
        // before its missing bytes are read.
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += L'\xFFFD';
            // Only one byte is skipped, so a good character after a broken lead byte survives: C3
            // 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

MessageTexts& MessageTexts::Instance() {
    static MessageTexts texts;
    return texts;
}

size_t MessageTexts::Parse(std::string_view utf8) {
    if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    size_t taken = 0;
    while (!utf8.empty()) {
        const size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int id = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        const auto [ptr, ec] = std::from_chars(first, last, id);
        // The number must fill the whole field before the tab: 12x, a leading blank, an empty
        // field and -1 all drop the line.
        if (ec != std::errc() || ptr != last || id < 0) continue;
        m_texts[id] = Unescape(DecodeUtf8(line.substr(tab + 1)));
        ++taken;
    }
    return taken;
}

bool MessageTexts::Load(const fs::path& folder, std::wstring_view code) {
    // Cleared first, so texts of the former language do not linger, even when no file can be read.
    m_texts.clear();
    std::string bytes;
    const bool english = ReadWholeFile(folder / "ENU" / "strings.txt", bytes, kMaxTableBytes);
    if (english) Parse(bytes);
    if (IsLanguageCode(code) && code != L"ENU") {
        bytes.clear();
        if (ReadWholeFile(folder / fs::path(std::wstring(code)) / "strings.txt", bytes,
                          kMaxTableBytes))
            Parse(bytes);
    }
    return english;
}

std::wstring MessageTexts::Get(int id) const {
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? std::wstring() : it->second;
}

std::wstring MessageTexts::Format(int id, std::wstring_view argument) const {
    std::wstring text = Get(id);
    if (text.empty()) return std::wstring(argument);
    const size_t at = text.find(L"%1");
    if (at != std::wstring::npos) text.replace(at, 2, argument);
    return text;
}

std::wstring MessageTexts::Format(int id,
                                  std::initializer_list<std::wstring_view> arguments) const {
    const std::wstring text = Get(id);
    std::wstring out;
    if (text.empty()) {
        for (std::wstring_view argument : arguments) {
            if (!out.empty()) out += L' ';
            out += argument;
        }
        return out;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // %1 gives index 0. A character below the digit 1 wraps to a huge size_t and fails the
        // range test, as does a % at the end, so both are copied as they stand. %10 is read as %1
        // followed by 0.
        const size_t n = i + 1 < text.size() ? size_t(text[i + 1] - L'1') : arguments.size();
        if (text[i] == L'%' && n < arguments.size()) {
            out += arguments.begin()[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace kestrel::platform
