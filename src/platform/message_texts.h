#pragma once
// The numbered texts the program shows (messages, captions of the shell), one table per
// interface language under "resources/lang/<code>/strings.txt". English is always read first and
// the chosen language laid over it, so a text the language lacks shows in English, never empty.
//
//   MessageTexts::Instance().Load(platform::ProgramFolder() / "resources" / "lang", L"FRA");
//   std::wstring text = MessageTexts::Instance().Format(213, path.wstring());
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace kestrel::platform {

class MessageTexts {
public:
    /// The table of this process.
    static MessageTexts& Instance();

    /// Replaces the table: "<folder>/ENU/strings.txt", then "<folder>/<code>/strings.txt" over it.
    /// A code that is not three ASCII letters is not used as a folder name. False when not even
    /// the English table could be read.
    bool Load(const std::filesystem::path& folder, std::wstring_view code);

    /// Adds the texts of one table (UTF-8 lines "<id><tab><text>"; "#" starts a comment line;
    /// "\n" in a text is a line break), replacing texts of the same id. Malformed lines are
    /// skipped. Returns how many texts were taken.
    size_t Parse(std::string_view utf8);

    /// The text of the id; empty when no table has it.
    std::wstring Get(int id) const;
    /// The text with "%1" replaced by the argument; without a text, the argument alone, so that a
    /// message still names its path.
    std::wstring Format(int id, std::wstring_view argument) const;
    /// The text with "%1", "%2" ... replaced by the arguments in order, in one pass (an argument
    /// that holds "%2" stays as it is); without a text, the arguments joined by blanks.
    std::wstring Format(int id, std::initializer_list<std::wstring_view> arguments) const;

    void Clear() { m_texts.clear(); }

private:
    std::map<int, std::wstring> m_texts;
};

/// UTF-8 to wide text; a malformed sequence becomes U+FFFD.
std::wstring DecodeUtf8(std::string_view utf8);

/// Shorthand for MessageTexts::Instance().Get(id).
inline std::wstring Text(int id) { return MessageTexts::Instance().Get(id); }

}  // namespace kestrel::platform
