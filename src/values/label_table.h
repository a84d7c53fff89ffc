#pragma once
// Captions of fields and the words of enumerated values, in English and French, by label id;
// the interface languages without texts of their own show the English ones.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

/// One row of the built-in label texts.
struct LabelText {
    int32_t id;
    const wchar_t* english;
    const wchar_t* french;
};

/// Every built-in label text, in one fixed order (not ascending).
std::span<const LabelText> BuiltInLabels();

/// Process-wide label table. The language is chosen once, before any document exists.
class LabelTable {
public:
    using Map = std::map<int32_t, std::wstring>;

    /// The one table of this process.
    static LabelTable& Instance();

    /// Text of the id in the current language, else in English; empty for an unknown id or
    /// before any language was set up.
    std::wstring GetLabel(int32_t id) const;

    /// Selects the language by its three-letter code ("ENU", "FRA", "DEU", ...) and fills its
    /// texts and the English ones beneath them. An unknown code changes nothing.
    void SetUpLanguage(std::wstring_view code);

    /// Language index: 0 English, 1 German, 2 French, 3 Spanish, 4 Italian, 5 Chinese, 6 Japanese,
    /// 7 Russian. Only 0 and 2 have texts of their own; the others show English.
    int32_t m_language = 0;

    const Map& English() const noexcept { return m_english; }
    const Map& French() const noexcept { return m_french; }

    /// Empties both maps and returns to index 0 (tests only).
    void ResetForTests();

private:
    LabelTable() = default;
    Map m_english;
    Map m_french;
};

/// Put the English or French text of every built-in label into the map (replacing, never
/// duplicating).
void FillEnglishLabels(LabelTable::Map& map);
void FillFrenchLabels(LabelTable::Map& map);

/// Shorthand for LabelTable::Instance().GetLabel(id).
inline std::wstring GetLabel(int32_t id) { return LabelTable::Instance().GetLabel(id); }

}  // namespace kestrel
