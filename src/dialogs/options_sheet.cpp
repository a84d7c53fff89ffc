/*
 * Builds the sheet's six pages, hands each the part of the host it needs, and remembers which of
 * them have been selected. The OK handler commits the remembered pages and then lets the dialog
 * close. EndModal reverts every page, opened or not, when the sheet ends with any code but OK.
 */
#include "dialogs/options_sheet.h"

#include <wx/treebook.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "dialogs/display_pages.h"

namespace kestrel::dialogs {
namespace {

constexpr int kTitleText = 224;
constexpr int kFirstPageTitle = 3100;  // 3100 to 3105, in page order

}  // namespace

OptionsSheet::OptionsSheet(wxWindow* parent, OptionsHost host, int firstPage) {
    // The style must be set before Create, which makes the book control from it.
    SetSheetStyle(wxPROPSHEET_TREEBOOK);
    Create(parent, wxID_ANY, Text(kTitleText), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL);
    LabelStandardButtons(*this);

    wxBookCtrlBase* book = GetBookCtrl();
    // Copied first, because host.layouts is moved into its own page before the language page needs
    // the sink.
    const MessageSink message = host.layouts.message;
    m_pages[kUnitsPage] = new UnitsPage(book, host.xerDocument);
    m_pages[kDateFormatPage] = new DateFormatPage(book);
    m_pages[kLayoutsPage] = new LayoutsPage(book, std::move(host.layouts));
    m_pages[kGridlinesPage] = new GridlinesPage(book);
    m_pages[kLanguagePage] = new LanguagePage(book, std::move(host.language), host.codePage, message);
    m_pages[kTableFormatPage] = new TableFormatPage(book);
    if (firstPage < 0 || firstPage >= kOptionsPageCount) firstPage = kUnitsPage;
    for (int i = 0; i < kOptionsPageCount; ++i)
        book->AddPage(m_pages[size_t(i)], Text(kFirstPageTitle + i), i == firstPage);
    // Marked by hand: the handler below is bound after the pages are added, so it does not hear of
    // the first selection.
    m_opened[size_t(firstPage)] = true;
    // The list of pages tells its own event, not the notebook's.
    book->Bind(wxEVT_TREEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        const int page = event.GetSelection();
        if (page >= 0 && page < kOptionsPageCount) m_opened[size_t(page)] = true;
        event.Skip();
    });
    // The pages keep their choice before the sheet closes, so that a page's message shows over it.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        for (int i = 0; i < kOptionsPageCount; ++i)
            if (m_opened[size_t(i)]) m_pages[size_t(i)]->Commit();
        // Skip lets wxDialog's own OK handling run, which ends the modal sheet through EndModal.
        event.Skip();
    }, wxID_OK);
    LayoutDialog();
    SetMinSize(GetSize());
}

uint32_t OptionsSheet::GetCodePage() const {
    // The cast holds because the constructor puts a LanguagePage in this slot.
    return static_cast<const LanguagePage*>(m_pages[kLanguagePage])->GetCodePage();
}

void OptionsSheet::EndModal(int code) {
    if (code != wxID_OK)
        for (OptionPage* page : m_pages) page->Revert();
    wxPropertySheetDialog::EndModal(code);
}

}  // namespace kestrel::dialogs
