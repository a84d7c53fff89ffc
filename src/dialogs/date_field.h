#pragma once
// A day written in the program's own date format, typed or picked from a calendar that drops
// down. The toolkit's date picker writes days in the order of the system's locale, which need not
// be the order every other date of the program shows.
//
//   auto* field = new DateField(parent);
//   field->SetDay(settings.printStart);
//   field->Bind(wxEVT_DATE_CHANGED, ...);   // a day picked, or typed and left
//   std::optional<s_date> day = field->GetDay();
#include <wx/combo.h>

#include <optional>

#include "values/s_date.h"

class wxGenericCalendarCtrl;

namespace kestrel::dialogs {

class DateField : public wxComboCtrl {
public:
    explicit DateField(wxWindow* parent, wxWindowID id = wxID_ANY);

    /// Shows the day of `date` (its time of day is not kept); a date that holds none shows
    /// nothing.
    void SetDay(const s_date& date);
    /// Midnight of the day the text names, or of the day last shown when the text names none.
    std::optional<s_date> GetDay() const;
    /// The drop-down calendar (made with the control).
    wxGenericCalendarCtrl* Calendar() const noexcept;

private:
    friend class DayPopup;
    void Picked(const s_date& day);  // from the calendar as it closes
    void LeaveText();                // the typed text taken, or the day shown again
    void Notify();

    class DayPopup* m_popup = nullptr;
    std::optional<s_date> m_day;
};

}  // namespace kestrel::dialogs
