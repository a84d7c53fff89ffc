#pragma once
// A time of day written in the program's own time format (12 or 24 hours, minutes shown or not),
// typed, or stepped with the arrow keys or the spin buttons beside it. The toolkit's time picker
// writes the locale's clock with its seconds, which need not be the clock every other time of the
// program shows.
//
//   auto* field = new TimeField(parent);
//   field->SetMinutes(8 * 60 + 30);          // "08:30 AM" on the 12-hour clock
//   field->Bind(wxEVT_TIME_CHANGED, ...);    // stepped, or typed and left
//   int minutes = field->GetMinutes();
#include <wx/panel.h>

class wxSpinButton;
class wxTextCtrl;

namespace kestrel::dialogs {

class TimeField : public wxPanel {
public:
    explicit TimeField(wxWindow* parent, wxWindowID id = wxID_ANY);

    /// Shows a time of day, in minutes after midnight (held within the day).
    void SetMinutes(int minutes);
    /// The time the text names, or the time last shown when the text names none.
    int GetMinutes() const;

    wxTextCtrl* Text() const noexcept { return m_text; }
    wxSpinButton* Spin() const noexcept { return m_spin; }

private:
    void Step(int direction);  // the part at the caret (hour, minute, AM or PM) up or down
    void LeaveText();          // the typed text taken, or the time shown again
    void Change(int minutes);  // shown, and told when it differs

    wxTextCtrl* m_text = nullptr;
    wxSpinButton* m_spin = nullptr;
    int m_minutes = 0;
};

}  // namespace kestrel::dialogs
