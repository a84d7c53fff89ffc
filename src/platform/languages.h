#pragma once
// The interface languages the options offer, and how a choice of one reaches the configuration.
// The language takes effect at the next start.
//
//   LanguageStore store{readConfig, writeConfig};
//   if (SaveLanguageChoice(line, store) == LanguageSave::Saved) ShowMessage(kLanguageChangedMessage);
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel::platform {

/// Code used when the configuration holds none.
inline constexpr const wchar_t* kDefaultLanguage = L"ENU";

struct LanguageLine {
    int text;            ///< message text that names the language
    const wchar_t* code; ///< the configuration's value
};

/// The lines of the language list, in order.
std::span<const LanguageLine> LanguageLines();
/// The line that shows a stored code; -1 for a code that no line offers.
int LanguageLineOf(std::wstring_view code);

/// Where the chosen language is kept: `read` gives the stored code (nothing when none is stored),
/// `write` stores one and says whether it was saved.
struct LanguageStore {
    std::function<std::optional<std::wstring>()> read;
    std::function<bool(const std::wstring& code)> write;
};

enum class LanguageSave { Unchanged, Saved, Failed };

/// Stores the code of `line` when it differs from the stored one (kDefaultLanguage when none is
/// stored, so that a fresh configuration gets the value). No line (-1) keeps what is stored.
LanguageSave SaveLanguageChoice(int line, const LanguageStore& store);

}  // namespace kestrel::platform
