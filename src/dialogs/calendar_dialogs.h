#pragma once
// The calendar dialogs, read-only: CalendarDlg lists the calendars of one type and shows the
// chosen one month by month (working, non-working and exception days) with the working
// half-hours of the selected day; from it CalendarTimePeriodsDlg shows the hours per day, week,
// month and year, and CalendarWorkweekDlg the half-hours of each weekday of the standard week.
// Each list line keeps its own calendar, so calendars of the same name each show their own data.
//
//   CalendarDlg dialog(frame, *document);
//   dialog.ShowModal();
#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <vector>

#include "views/calendar_chart.h"

class wxButton;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;
class wxWindow;

namespace kestrel::dialogs {

class CalendarDlg : public wxDialog {
public:
    CalendarDlg(wxWindow* parent, const document::Document& document);

    wxRadioButton* KindButton(view::CalendarKind kind) const { return m_kinds[size_t(kind)]; }
    wxListBox* CalendarList() const noexcept { return m_list; }
    wxTextCtrl* NameEdit() const noexcept { return m_name; }
    wxTextCtrl* BaseEdit() const noexcept { return m_base; }
    wxButton* TimePeriodsButton() const noexcept { return m_periods; }
    wxButton* WorkWeekButton() const noexcept { return m_week; }
    /// The month grid's window, whose grid Grid() lays out in its client coordinates.
    wxWindow* MonthArea() const noexcept { return m_monthArea; }
    wxWindow* DayArea() const noexcept { return m_dayArea; }
    view::MonthGrid Grid() const;
    /// Null when no calendar is chosen.
    const document::CalendarRecord* SelectedCalendar() const noexcept { return m_calendar; }
    int64_t SelectedDay() const noexcept { return m_selected; }
    int64_t DisplayedYear() const noexcept { return m_year; }
    int DisplayedMonth() const noexcept { return m_month; }

private:
    void FillCalendarList();
    void ChooseCalendar();
    void OnMonthClick(int x, int y);
    void ShowMonthOf(int64_t midnight);

    const document::Document& m_document;
    const document::CalendarRecord* m_calendar = nullptr;
    std::vector<view::CalendarLine> m_lines;
    std::array<wxRadioButton*, 3> m_kinds{};
    wxListBox* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_base = nullptr;
    wxButton* m_periods = nullptr;
    wxButton* m_week = nullptr;
    wxWindow* m_monthArea = nullptr;
    wxWindow* m_dayArea = nullptr;
    int64_t m_year = 1970;
    int m_month = 1;
    int64_t m_selected = 0;
};

class CalendarTimePeriodsDlg : public wxDialog {
public:
    /// Without a calendar the edits stay empty.
    CalendarTimePeriodsDlg(wxWindow* parent, const document::CalendarRecord* calendar);
    /// Hours per day, week, month and year.
    wxTextCtrl* HoursEdit(int index) const { return m_edits.at(size_t(index)); }

private:
    std::array<wxTextCtrl*, 4> m_edits{};
};

class CalendarWorkweekDlg : public wxDialog {
public:
    CalendarWorkweekDlg(wxWindow* parent, const document::CalendarRecord* calendar);
    wxListBox* WeekdayList() const noexcept { return m_weekdays; }
    wxWindow* DrawingArea() const noexcept { return m_area; }

private:
    const document::CalendarRecord* m_calendar;
    wxListBox* m_weekdays = nullptr;
    wxWindow* m_area = nullptr;
};

/// A value as the time-periods dialog shows it: one decimal.
std::wstring HoursText(double hours);

}  // namespace kestrel::dialogs
