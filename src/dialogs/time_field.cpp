#include "dialogs/time_field.h"

#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "values/date_format.h"
#include "values/date_parse.h"

namespace kestrel::dialogs {
namespace {

constexpr int kDay = 24 * 60;
// Spins only say up or down; a range this wide never stops them.
constexpr int kSpinSpan = 1000000;

enum class Part { kHour, kMinute, kMark };

// The part of a time text at a position: the hour's digits, the minutes after the colon, or the
// AM or PM after the blank.
Part PartAt(const std::wstring& text, long at) {
    const size_t colon = text.find(L':');
    const size_t blank = text.find(L' ');
    const size_t hourEnd = std::min(colon, blank);
    if (at <= long(std::min(hourEnd, text.size()))) return Part::kHour;
    if (colon != std::wstring::npos && (blank == std::wstring::npos || at <= long(blank)))
        return Part::kMinute;
    return blank != std::wstring::npos ? Part::kMark : Part::kHour;
}

int Wrapped(int minutes) { return ((minutes % kDay) + kDay) % kDay; }

}  // namespace

TimeField::TimeField(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(TimeOfDayText(0)));
    // As wide as the longest time the clock writes.
    const wxString widest = TimeOfDayText(22 * 60 + 58) + wxS("W");
    m_text->SetMinSize(wxSize(m_text->GetSizeFromTextSize(m_text->GetTextExtent(widest).x).x, -1));
    m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_spin->SetRange(-kSpinSpan, kSpinSpan);
    m_spin->SetValue(0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);

    m_spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(1); });
    m_spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(-1); });
    m_text->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_UP: Step(1); break;
        case WXK_DOWN: Step(-1); break;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            LeaveText();
            event.Skip();  // and on to the dialog's default button
            break;
        default: event.Skip(); break;
        }
    });
    m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        LeaveText();
    });
}

void TimeField::SetMinutes(int minutes) {
    m_minutes = std::clamp(minutes, 0, kDay - 1);
    m_text->ChangeValue(wxString(TimeOfDayText(m_minutes)));
}

int TimeField::GetMinutes() const {
    const std::wstring typed = m_text->GetValue().ToStdWstring();
    // The text shown may leave the minutes out: unchanged, it stands for the time held.
    if (typed == TimeOfDayText(m_minutes)) return m_minutes;
    return ParseTimeOfDay(typed).value_or(m_minutes);
}

void TimeField::LeaveText() { Change(GetMinutes()); }

void TimeField::Step(int direction) {
    LeaveText();
    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    const std::wstring text = TimeOfDayText(m_minutes);
    int stepped = m_minutes;
    switch (PartAt(text, from)) {
    case Part::kHour: stepped = Wrapped(m_minutes + 60 * direction); break;
    case Part::kMinute:
        stepped = m_minutes / 60 * 60 + ((m_minutes % 60 + direction) % 60 + 60) % 60;
        break;
    case Part::kMark: stepped = Wrapped(m_minutes + 12 * 60); break;
    }
    Change(stepped);
    m_text->SetInsertionPoint(std::min<long>(from, m_text->GetLastPosition()));
}

void TimeField::Change(int minutes) {
    const bool changed = minutes != m_minutes;
    SetMinutes(minutes);
    if (!changed) return;
    wxDateEvent event(this, wxDateTime(15, wxDateTime::Jan, 2001, wxDateTime::wxDateTime_t(m_minutes / 60),
                                       wxDateTime::wxDateTime_t(m_minutes % 60)),
                      wxEVT_TIME_CHANGED);
    ProcessWindowEvent(event);
}

}  // namespace kestrel::dialogs
