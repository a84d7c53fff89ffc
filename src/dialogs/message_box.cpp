/*
 * Shows the toolkit's modal message box with buttons captioned from the program's texts, and turns
 * the id of the button pressed into the answer wxMessageBox would give.
 */
#include "dialogs/message_box.h"

#include <wx/msgdlg.h>

#include "dialogs/texts.h"

namespace kestrel::dialogs {
namespace {

constexpr int kYesText = 286;
constexpr int kNoText = 287;

}  // namespace

wxString YesText() { return TextOr(kYesText, L"&Yes"); }

wxString NoText() { return TextOr(kNoText, L"&No"); }

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    wxMessageDialog box(parent, text, caption, style);
    // Tested first because the two tests below would each match this style too and caption it for
    // two buttons only.
    if ((style & wxYES_NO) && (style & wxCANCEL))
        box.SetYesNoCancelLabels(YesText(), NoText(), CancelText());
    else if (style & wxYES_NO)
        box.SetYesNoLabels(YesText(), NoText());
    else if (style & wxCANCEL)
        box.SetOKCancelLabels(OkText(), CancelText());
    else
        box.SetOKLabel(OkText());
    switch (box.ShowModal()) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    default: return wxCANCEL;  // Cancel, or the box closed by its frame or Escape
    }
}

}  // namespace kestrel::dialogs
