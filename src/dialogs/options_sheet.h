#pragma once
// The options sheet: six pages in a fixed order (units, date format, layouts, gridlines, language,
// table format). OK keeps the choice of every page the user opened and of no other; any other end
// puts back the date format shown while the sheet was open. The caller stores the settings file
// and redraws.
//
//   OptionsSheet sheet(frame, host, kDateFormatPage);
//   if (sheet.ShowModal() == wxID_OK) document->text_code_page = sheet.GetCodePage();
#include <wx/propdlg.h>

#include <array>
#include <cstdint>

#include "dialogs/language_pages.h"
#include "dialogs/option_controls.h"

namespace kestrel::dialogs {

enum OptionsPageIndex : int {
    kUnitsPage,
    kDateFormatPage,
    kLayoutsPage,
    kGridlinesPage,
    kLanguagePage,
    kTableFormatPage,
    kOptionsPageCount
};

struct OptionsHost {
    /// The units page edits only with an XER file open.
    bool xerDocument = false;
    /// The open file's text code page; 0 without one.
    uint32_t codePage = 0;
    platform::LanguageStore language;
    LayoutsPageHost layouts;
};

class OptionsSheet : public wxPropertySheetDialog {
public:
    OptionsSheet(wxWindow* parent, OptionsHost host, int firstPage);

    /// The text code page the language page holds.
    uint32_t GetCodePage() const;
    OptionPage* GetOptionPage(int index) const { return m_pages.at(size_t(index)); }
    /// Whether the user opened the page while the sheet was shown.
    bool WasOpened(int index) const { return m_opened.at(size_t(index)); }

    void EndModal(int code) override;

private:
    std::array<OptionPage*, kOptionsPageCount> m_pages{};
    std::array<bool, kOptionsPageCount> m_opened{};
};

}  // namespace kestrel::dialogs
