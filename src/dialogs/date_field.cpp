#include "dialogs/date_field.h"

#include <wx/calctrl.h>
#include <wx/dateevt.h>
#include <wx/generic/calctrlg.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "values/date_format.h"
#include "values/date_parse.h"

namespace kestrel::dialogs {
namespace {

// The calendar works on wxDateTime, a local time: the day at noon, so that no clock change of the
// local zone can move it to another day.
wxDateTime ToCalendar(const s_date& day) {
    const DateFields f = BreakDownUtc(day.seconds());
    const int year = int(std::clamp<int64_t>(f.year, 1, 9999));
    return wxDateTime(wxDateTime::wxDateTime_t(f.day), wxDateTime::Month(f.month - 1), year, 12, 0);
}

s_date FromCalendar(const wxDateTime& day) {
    return s_date(day.GetYear(), int32_t(day.GetMonth()) + 1, day.GetDay());
}

// Midnight of the day a text in the program's date format names (its time, if any, dropped).
std::optional<s_date> DayOfText(const wxString& text) {
    const std::optional<int64_t> seconds = ParseDateText(text.ToStdWstring());
    if (!seconds || IsNoDate(*seconds)) return std::nullopt;
    const DateFields f = BreakDownUtc(*seconds);
    return s_date(int32_t(f.year), f.month, f.day);
}

}  // namespace

class DayPopup : public wxComboPopup {
public:
    explicit DayPopup(DateField& field) : m_field(field) {}

    bool Create(wxWindow* parent) override {
        m_calendar = new wxGenericCalendarCtrl(parent, wxID_ANY, wxDefaultDateTime,
                                               wxDefaultPosition, wxDefaultSize,
                                               wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_SURROUNDING_WEEKS);
        // A click on a day, a double click or Enter picks it; Escape keeps the day it opened on.
        m_calendar->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            if (m_calendar->HitTest(event.GetPosition()) == wxCAL_HITTEST_DAY) Dismiss();
        });
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        m_calendar->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE) {
                m_calendar->SetDate(m_opened);
                Dismiss();
                return;
            }
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
                Dismiss();
                return;
            }
            event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return m_calendar; }
    wxGenericCalendarCtrl* Calendar() const noexcept { return m_calendar; }

    void OnPopup() override {
        const std::optional<s_date> day = m_field.GetDay();
        m_opened = day ? ToCalendar(*day) : wxDateTime::Today();
        m_calendar->SetDate(m_opened);
        m_calendar->SetFocus();
    }
    void OnDismiss() override { m_field.Picked(FromCalendar(m_calendar->GetDate())); }
    // The field writes the text itself once the calendar has closed.
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override {
        return m_calendar ? wxString(DateOnlyText(FromCalendar(m_calendar->GetDate()).seconds()))
                          : wxString();
    }
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = m_calendar->GetBestSize();
        return {std::max(minWidth, best.x), best.y};
    }

private:
    DateField& m_field;
    wxGenericCalendarCtrl* m_calendar = nullptr;
    wxDateTime m_opened;
};

DateField::DateField(wxWindow* parent, wxWindowID id)
    : wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize) {
    m_popup = new DayPopup(*this);
    SetPopupControl(m_popup);
    // Wide enough for the longest day the format writes: a two-digit day and a month word.
    const wxString widest = DateOnlyText(s_date(2000, 9, 28).seconds()) + wxS("WW");
    SetMinSize(wxSize(GetSizeFromTextSize(GetTextExtent(widest).x).x, -1));
    if (wxTextCtrl* text = GetTextCtrl())
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            if (!IsPopupShown()) LeaveText();
        });
}

wxGenericCalendarCtrl* DateField::Calendar() const noexcept { return m_popup->Calendar(); }

void DateField::SetDay(const s_date& date) {
    if (IsNoDate(date.seconds())) {
        m_day.reset();
        ChangeValue(wxString());
        return;
    }
    const DateFields f = BreakDownUtc(date.seconds());
    m_day = s_date(int32_t(f.year), f.month, f.day);
    ChangeValue(wxString(DateOnlyText(m_day->seconds())));
}

std::optional<s_date> DateField::GetDay() const {
    if (std::optional<s_date> typed = DayOfText(GetValue())) return typed;
    return m_day;
}

void DateField::Picked(const s_date& day) {
    const bool changed = !m_day || m_day->seconds() != day.seconds();
    SetDay(day);
    if (changed) Notify();
}

void DateField::LeaveText() {
    const std::optional<s_date> typed = DayOfText(GetValue());
    if (!typed) {
        // Text that names no day gives the day shown before back.
        ChangeValue(m_day ? wxString(DateOnlyText(m_day->seconds())) : wxString());
        return;
    }
    Picked(*typed);
}

void DateField::Notify() {
    wxDateEvent event(this, m_day ? ToCalendar(*m_day) : wxDateTime(), wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

}  // namespace kestrel::dialogs
