/*
 * Turns numbered interface texts into toolkit strings, with English words in place of an empty
 * result.
 */
#include "dialogs/texts.h"

#include <wx/window.h>

#include "platform/message_texts.h"

namespace kestrel::dialogs {
namespace {

constexpr int kOkText = 284;
constexpr int kCancelText = 285;

}  // namespace

wxString Text(int id) { return wxString(platform::Text(id)); }

wxString TextOr(int id, const wchar_t* english) {
    const std::wstring text = platform::Text(id);
    return text.empty() ? wxString(english) : wxString(text);
}

wxString OkText() { return TextOr(kOkText, L"&OK"); }

wxString CancelText() { return TextOr(kCancelText, L"&Cancel"); }

void LabelStandardButtons(wxWindow& dialog) {
    // FindWindow gives null for a button the dialog lacks, so this must run after the buttons are
    // made; a missing one is skipped.
    if (wxWindow* ok = dialog.FindWindow(wxID_OK)) ok->SetLabel(OkText());
    if (wxWindow* cancel = dialog.FindWindow(wxID_CANCEL)) cancel->SetLabel(CancelText());
}

}  // namespace kestrel::dialogs
