/*
 * Shows a calendar's working time in three read-only dialogs, from records that belong to the
 * document. In CalendarDlg the chosen type fills the list, the chosen line sets m_calendar, and
 * the month and day areas read m_calendar and m_selected when they paint; a handler therefore
 * changes the members first and then calls Refresh. Choosing another calendar keeps the displayed
 * month and the selected day. The two smaller dialogs take the current calendar as a pointer and
 * run modally over the first, so the document must outlive them all.
 */
#include "dialogs/calendar_dialogs.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "dialogs/canvas_area.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/option_controls.h"
#include "model/document.h"
#include "values/s_date.h"

namespace kestrel::dialogs {
namespace {

constexpr int kWorkHours = 239;
constexpr int kSunday = 240;  // to 246, Saturday
constexpr int kCalendarsTitle = 3320;
constexpr int kGlobalText = 3321;
constexpr int kResourceText = 3322;
constexpr int kProjectText = 3323;
constexpr int kNameLabel = 3324;
constexpr int kBaseLabel = 3325;
constexpr int kTimePeriodsText = 3326;
constexpr int kWorkWeekText = 3327;
constexpr int kWorkingLegend = 3328;
constexpr int kNonWorkingLegend = 3329;
constexpr int kExceptionLegend = 3330;
constexpr int kHoursPerDay = 3331;  // to 3334, per year
constexpr int kTimePeriodsTitle = 3335;
constexpr int kWorkWeekTitle = 3336;

// The month grid's area: seven columns and eight rows of whole pixels.
const wxSize kMonthSize(364, 320);
// The day's half-hours, headed by a row as high as the grid's rows.
const wxSize kDaySize(220, 560);
const wxSize kWeekSize(220, 560);
// A fixed height, because the week dialog has no month grid whose rows the heading could match.
constexpr int kWeekHeading = 23;

wxColour ToWx(view::Color c) { return wxColour(c.red, c.green, c.blue); }

// A legend entry: a swatch of the colour with its caption.
wxSizer* Legend(wxWindow* parent, view::Color color, int textId) {
    auto* swatch = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(18, 14), wxBORDER_SIMPLE);
    swatch->SetBackgroundColour(ToWx(color));
    // The windows belong to the parent, but the returned sizer has no owner until the caller adds
    // it to another one.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(new wxStaticText(parent, wxID_ANY, Text(textId)), 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

wxTextCtrl* ReadOnlyEdit(wxWindow* parent) {
    return new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1),
                          wxTE_READONLY);
}

}  // namespace

std::wstring HoursText(double hours) {
    char text[64];
    // 37.5 becomes "37.5" and 8 becomes "8.0". A result too long for the buffer is cut at 63
    // characters, and the copy below widens it one character at a time, which is enough for
    // digits, sign and decimal separator.
    std::snprintf(text, sizeof text, "%.1f", hours);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

CalendarDlg::CalendarDlg(wxWindow* parent, const document::Document& document)
    : wxDialog(parent, wxID_ANY, Text(kCalendarsTitle)), m_document(document) {
    // Year, month and selected day are set before the areas exist, so that their first paint
    // already has a month to lay out.
    ShowMonthOf(s_date::today().seconds());

    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    // Global, Resource, Project: the order must match the values of view::CalendarKind, because
    // KindButton uses the kind as an index into m_kinds. The wxRB_GROUP style on the first button
    // alone makes the three exclude one another.
    const int kindTexts[3] = {kGlobalText, kResourceText, kProjectText};
    for (size_t k = 0; k < m_kinds.size(); ++k) {
        m_kinds[k] = new wxRadioButton(this, wxID_ANY, Text(kindTexts[k]), wxDefaultPosition,
                                       wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        kinds->Add(m_kinds[k], 0, wxRIGHT, 12);
        m_kinds[k]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillCalendarList(); });
    }
    m_kinds[0]->SetValue(true);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(260, 300));
    m_name = ReadOnlyEdit(this);
    m_base = ReadOnlyEdit(this);
    m_periods = new wxButton(this, wxID_ANY, Text(kTimePeriodsText));
    m_week = new wxButton(this, wxID_ANY, Text(kWorkWeekText));

    m_monthArea = new CanvasArea(this, kMonthSize, [this](view::Canvas& canvas, const view::Rect&) {
        view::DrawMonthGrid(canvas, Grid(), m_calendar, m_selected);
    });
    // The heading takes its height from Grid(), which measures m_monthArea, so the day area cannot
    // paint without the month area.
    m_dayArea = new CanvasArea(this, kDaySize, [this](view::Canvas& canvas, const view::Rect& area) {
        view::DrawHalfHours(canvas, area, Grid().rowHeight, Text(kWorkHours).ToStdWstring(),
                            view::HalfHoursOn(m_calendar, m_selected));
    });

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(kinds, 0, wxBOTTOM, 8);
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
    left->Add(new wxStaticText(this, wxID_ANY, Text(kNameLabel)), 0, wxBOTTOM, 2);
    left->Add(m_name, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(new wxStaticText(this, wxID_ANY, Text(kBaseLabel)), 0, wxBOTTOM, 2);
    left->Add(m_base, 0, wxEXPAND | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_periods, 1, wxRIGHT, 6);
    buttons->Add(m_week, 1);
    left->Add(buttons, 0, wxEXPAND);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(m_monthArea, 0, wxBOTTOM, 10);
    middle->Add(Legend(this, view::kWorkingColor, kWorkingLegend), 0, wxBOTTOM, 4);
    middle->Add(Legend(this, view::kNonWorkingColor, kNonWorkingLegend), 0, wxBOTTOM, 4);
    middle->Add(Legend(this, view::kExceptionColor, kExceptionLegend), 0);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 14);
    body->Add(middle, 0, wxRIGHT, 14);
    body->Add(m_dayArea, 0);
    LayOutDialog(*this, body, wxOK);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ChooseCalendar(); });
    m_periods->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // No calendar is chosen when the type has none; the button then does nothing.
        if (!m_calendar) return;
        CalendarTimePeriodsDlg dialog(this, m_calendar);
        dialog.ShowModal();
    });
    m_week->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_calendar) return;
        CalendarWorkweekDlg dialog(this, m_calendar);
        dialog.ShowModal();
    });
    // A quick second click comes as a double click: it steps the month (or picks the day) too.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK})
        m_monthArea->Bind(type, [this](wxMouseEvent& event) {
            OnMonthClick(event.GetX(), event.GetY());
            // Skipping lets the window's default handling of the click run as well.
            event.Skip();
        });
    // SetValue on a radio button sends no event, so the first list is filled by a direct call,
    // once the controls and areas it touches exist.
    FillCalendarList();
}

view::MonthGrid CalendarDlg::Grid() const {
    // Laid out anew on each call from the area's present size and the displayed month, so painting
    // and click handling work from the same rectangles.
    const wxSize size = m_monthArea->GetClientSize();
    return view::LayOutMonth(m_year, m_month, {0, 0, size.x, size.y});
}

// Displays the month that holds the given day and selects that day. A year outside the grid's
// range is moved to the nearest one allowed, with the month kept: a day in May after kLastGridYear
// shows May of kLastGridYear. The day itself is then not on display, so the start of that month is
// selected instead.
void CalendarDlg::ShowMonthOf(int64_t midnight) {
    const DateFields fields = BreakDownUtc(midnight);
    m_year = std::clamp<int64_t>(fields.year, view::kFirstGridYear, view::kLastGridYear);
    m_month = fields.month;
    m_selected = m_year == fields.year ? midnight : view::MonthStartSeconds(m_year, m_month);
}

void CalendarDlg::FillCalendarList() {
    view::CalendarKind kind = view::CalendarKind::Global;
    if (m_kinds[1]->GetValue()) kind = view::CalendarKind::Resource;
    if (m_kinds[2]->GetValue()) kind = view::CalendarKind::Project;
    // m_lines and the list box are refilled together in the same order, since ChooseCalendar uses
    // the selected line as an index into m_lines.
    m_lines = view::CalendarsOfKind(m_document, kind);
    m_list->Clear();
    for (const view::CalendarLine& line : m_lines) m_list->Append(wxString(line.name));
    if (!m_lines.empty()) m_list->SetSelection(0);
    // SetSelection sends no list box event, and an empty list has nothing to select, so the call
    // is made here in both cases.
    ChooseCalendar();
}

void CalendarDlg::ChooseCalendar() {
    // Everything is cleared first, so that an empty list or a calendar without a base leaves no
    // details of the previous one behind.
    m_calendar = nullptr;
    m_name->Clear();
    m_base->Clear();
    const int line = m_list->GetSelection();
    if (line != wxNOT_FOUND && size_t(line) < m_lines.size()) {
        m_calendar = m_lines[size_t(line)].calendar;
        m_name->ChangeValue(wxString(m_lines[size_t(line)].name));
        if (m_calendar && m_calendar->Base())
            m_base->ChangeValue(wxString(view::CalendarName(m_document, *m_calendar->Base())));
    }
    m_monthArea->Refresh();
    m_dayArea->Refresh();
}

void CalendarDlg::OnMonthClick(int x, int y) {
    // The layout of the month still on screen, taken before StepMonth changes what Grid() would
    // return.
    const view::MonthGrid grid = Grid();
    auto inside = [x, y](const view::Rect& r) {
        // Left and top edges count as inside, right and bottom do not: in a rectangle from 0 to
        // 20, x = 19 hits and x = 20 misses. Rectangles that share an edge thus never both claim a
        // click.
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    if (inside(grid.previousArrow) || inside(grid.nextArrow)) {
        view::StepMonth(m_year, m_month, inside(grid.previousArrow) ? -1 : 1);
        // The selection moves along with the month, so the day area shows a day of the month now
        // displayed.
        m_selected = view::MonthStartSeconds(m_year, m_month);
    } else if (const view::MonthGrid::Day* day = grid.DayAt(x, y)) {
        // Only the selection changes here; the displayed month stays, whichever day the grid
        // returns.
        m_selected = day->midnight;
    } else {
        return;
    }
    m_monthArea->Refresh();
    m_dayArea->Refresh();
}

CalendarTimePeriodsDlg::CalendarTimePeriodsDlg(wxWindow* parent,
                                               const document::CalendarRecord* calendar)
    : wxDialog(parent, wxID_ANY, Text(kTimePeriodsTitle)) {
    auto* grid = new wxFlexGridSizer(2, 8, 12);
    // The order ties three things together: index 2 is the hours per month, goes into m_edits[2]
    // and is labelled with text 3331 + 2 = 3333. The zeros only stand in for a null calendar and
    // are not shown, as the loop then skips ChangeValue.
    const double hours[4] = {
        calendar ? calendar->day_hr_cnt.as_double() : 0.0,
        calendar ? calendar->week_hr_cnt.as_double() : 0.0,
        calendar ? calendar->month_hr_cnt.as_double() : 0.0,
        calendar ? calendar->year_hr_cnt.as_double() : 0.0,
    };
    for (size_t i = 0; i < m_edits.size(); ++i) {
        m_edits[i] = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(100, -1),
                                    wxTE_READONLY | wxTE_RIGHT);
        if (calendar) m_edits[i]->ChangeValue(wxString(HoursText(hours[i])));
        AddLabelled(*grid, this, Text(kHoursPerDay + int(i)), m_edits[i]);
    }
    LayOutDialog(*this, grid, wxOK);
}

CalendarWorkweekDlg::CalendarWorkweekDlg(wxWindow* parent, const document::CalendarRecord* calendar)
    : wxDialog(parent, wxID_ANY, Text(kWorkWeekTitle)), m_calendar(calendar) {
    m_weekdays = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(150, -1));
    // Lines run from Sunday, text 240, to Saturday, text 240 + 6 = 246.
    for (int day = 0; day < 7; ++day) m_weekdays->Append(Text(kSunday + day));
    m_weekdays->SetSelection(0);
    m_area = new CanvasArea(this, kWeekSize, [this](view::Canvas& canvas, const view::Rect& area) {
        const int line = m_weekdays->GetSelection();
        view::DrawHalfHours(canvas, area, kWeekHeading, Text(kWorkHours).ToStdWstring(),
                            view::HalfHoursOfWeekday(m_calendar, line == wxNOT_FOUND ? 1 : line + 1));
    });
    m_weekdays->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_area->Refresh(); });
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_weekdays, 0, wxEXPAND | wxRIGHT, 12);
    body->Add(m_area, 0);
    LayOutDialog(*this, body, wxOK);
}

}  // namespace kestrel::dialogs
