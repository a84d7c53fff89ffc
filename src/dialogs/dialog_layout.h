#pragma once
// The frame of the read-only and column dialogs: their body with a margin, the standard buttons
// beneath it, the window sized to fit and centred on its parent.
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "dialogs/texts.h"

namespace kestrel::dialogs {

inline void LayOutDialog(wxDialog& dialog, wxSizer* body, long buttons) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 12);
    top->Add(dialog.CreateStdDialogButtonSizer(buttons), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    LabelStandardButtons(dialog);
    dialog.SetSizerAndFit(top);
    dialog.CentreOnParent();
}

}  // namespace kestrel::dialogs
