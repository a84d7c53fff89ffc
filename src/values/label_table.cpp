/*
 * Looks up label texts by id in an English and a French map, which SetUpLanguage copies from the
 * built-in rows. Until it has run, both maps are empty and each lookup gives an empty text.
 * Nothing here locks, so set-up must finish before other threads read.
 */
#include "values/label_table.h"

namespace kestrel {

LabelTable& LabelTable::Instance() {
    static LabelTable table;
    return table;
}

std::wstring LabelTable::GetLabel(int32_t id) const {
    // French has its own texts; every language falls back to English, as the messages do.
    if (m_language == 2) {
        if (auto it = m_french.find(id); it != m_french.end()) return it->second;
    }
    auto it = m_english.find(id);
    return it == m_english.end() ? std::wstring() : it->second;
}

// Going from FRA to ENU leaves the French map filled, but index 0 keeps GetLabel from reading it.
void LabelTable::SetUpLanguage(std::wstring_view code) {
    static constexpr std::wstring_view kCodes[] = {L"ENU", L"DEU", L"FRA", L"ESP",
                                                   L"ITA", L"CHS", L"JPN", L"RUS"};
    for (int32_t index = 0; index < 8; ++index) {
        if (code != kCodes[index]) continue;
        m_language = index;
        FillEnglishLabels(m_english);
        if (index == 2) FillFrenchLabels(m_french);
        return;
    }
}

void LabelTable::ResetForTests() {
    m_english.clear();
    m_french.clear();
    m_language = 0;
}

void FillEnglishLabels(LabelTable::Map& map) {
    for (const LabelText& row : BuiltInLabels()) map[row.id] = row.english;
}

void FillFrenchLabels(LabelTable::Map& map) {
    for (const LabelText& row : BuiltInLabels()) map[row.id] = row.french;
}

}  // namespace kestrel
