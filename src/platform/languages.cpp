/*
 * Maps the lines of a fixed language table to configuration codes and back, and saves a chosen
 * line through callbacks the caller supplies. A line number is simply the index into kLines.
 */
#include "platform/languages.h"

namespace kestrel::platform {
namespace {

constexpr LanguageLine kLines[] = {{203, L"ENU"}, {206, L"FRA"}};

}  // namespace

std::span<const LanguageLine> LanguageLines() { return kLines; }

int LanguageLineOf(std::wstring_view code) {
    for (size_t i = 0; i < std::size(kLines); ++i)
        if (code == kLines[i].code) return int(i);
    return -1;
}

LanguageSave SaveLanguageChoice(int line, const LanguageStore& store) {
    if (line < 0 || size_t(line) >= std::size(kLines)) return LanguageSave::Unchanged;
    const std::optional<std::wstring> stored = store.read ? store.read() : std::nullopt;
    const std::wstring chosen = kLines[line].code;
    if (chosen == stored.value_or(kDefaultLanguage)) return LanguageSave::Unchanged;
    return store.write && store.write(chosen) ? LanguageSave::Saved : LanguageSave::Failed;
}

}  // namespace kestrel::platform
