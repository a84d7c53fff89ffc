/*
 * Runs a dialog that edits print settings through a reference to the caller's own object. The
 * constructor fills the controls of all three pages from the settings; after that the controls
 * hold the state, and the margin preview and the date checks read them directly. Dates are checked
 * at each pick, against the chart's range if there is one, while numbers are read and corrected
 * only in Apply. Apply copies every control into the settings and then ends the dialog, so any
 * other way out leaves the settings as they were.
 */
#include "dialogs/print_settings_pages.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dateevt.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <climits>

#include "dialogs/date_field.h"
#include "dialogs/texts.h"
#include "dialogs/time_field.h"
#include "views/draw/display_scale.h"
#include "views/pagination.h"

namespace kestrel::dialogs {
namespace {

using view::PrintSettings;

constexpr int kPrintSettingsTitle = 3220;
constexpr int kApplyText = 3221;
constexpr int kOptionsPageText = 224;
constexpr int kMarginsPageText = 237;
constexpr int kHeaderFooterPageText = 238;
constexpr int kPanesText = 3200;
constexpr int kTableText = 3201;
constexpr int kAllColumnsText = 3202;
constexpr int kChartText = 3203;
constexpr int kDateRangeText = 3204;
constexpr int kStartText = 3205;
constexpr int kFinishText = 3206;
constexpr int kScaleText = 3207;
constexpr int kAdjustToText = 3208;
constexpr int kNormalSizeText = 3209;
constexpr int kFitToText = 3210;
constexpr int kPagesWideText = 3211;
constexpr int kTallText = 3212;
constexpr int kMarginsText = 3213;
constexpr int kTopText = 3214;
constexpr int kBottomText = 3215;
constexpr int kLeftText = 3216;
constexpr int kRightText = 3217;
constexpr int kHeaderText = 3218;
constexpr int kFooterText = 3219;
// Spins of the margins only say up or down; a range this wide never stops them.
constexpr int kSpinSpan = 1000000;

std::wstring Value(const wxTextCtrl* edit) { return edit->GetValue().ToStdWstring(); }

// The pickers show a wall-clock date's own fields, in the program's date and time formats, so no
// local time zone can move what they show.
void ShowDate(DateField* date, TimeField* time, const s_date& value) {
    const DateFields f = BreakDownUtc(value.seconds());
    date->SetDay(value);
    // The time field counts minutes from midnight: 13:45 is shown as 13 * 60 + 45 = 825. Seconds
    // of the value are not shown.
    time->SetMinutes(f.hour * 60 + f.minute);
}

// The reverse of ShowDate: the day comes from one field and the time from the other, so 825
// minutes become 825 / 60 = 13 hours and 825 % 60 = 45 minutes. Seconds are not carried over. With
// no day in the date field the result is s_date(0), whatever the time field holds.
s_date PickedDate(const DateField* date, const TimeField* time) {
    const std::optional<s_date> day = date->GetDay();
    if (!day) return s_date(0);
    const DateFields f = BreakDownUtc(day->seconds());
    const int minutes = time->GetMinutes();
    return s_date(int32_t(f.year), f.month, f.day, minutes / 60, minutes % 60);
}

// A digits-only edit with its spin: the spin's steps write the edit, typing moves the spin.
wxTextCtrl* AddNumber(wxWindow* parent, wxSizer& row, int value, int low, int high,
                      wxSpinButton*& spin) {
    auto* edit = new wxTextCtrl(parent, wxID_ANY, wxString::Format("%d", value),
                                wxDefaultPosition, parent->FromDIP(wxSize(56, -1)), wxTE_RIGHT,
                                wxTextValidator(wxFILTER_DIGITS));
    spin = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(low, high);
    // Only the spin is held to the range; the edit shows the value as it was given. A stored 0
    // with a low end of 1 reads 0 in the edit while the spin stands at 1.
    spin->SetValue(std::clamp(value, low, high));
    wxSpinButton* s = spin;
    spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& event) {
        // ChangeValue sends no wxEVT_TEXT, so a step of the spin does not come back through the
        // handler below.
        edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
    });
    edit->Bind(wxEVT_TEXT, [edit, s, low, high](wxCommandEvent& event) {
        const double typed = view::LeadingNumber(Value(edit));
        // Clamped while still a double, because a long row of digits can exceed what an int holds.
        // The typed text itself stays as it is: typing 0 where the low end is 1 puts the spin at
        // 1, and the edit keeps its 0 until Apply reads it.
        s->SetValue(int(std::clamp(typed, double(low), double(high))));
        event.Skip();
    });
    row.Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row.Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, parent->FromDIP(6));
    return edit;
}

wxStaticText* Label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text);
}

}  // namespace

PrintSettingsDialog::PrintSettingsDialog(wxWindow* parent, PrintSettingsContext context)
    : m_context(std::move(context)) {
    Create(parent, wxID_ANY, TextOr(kPrintSettingsTitle, L"Print Settings"));
    const PrintSettings& s = m_context.settings;
    // Copies, so that the clamping below changes what the pickers show and not the frame's
    // settings.
    m_start = s.printStart;
    m_finish = s.printFinish;
    // With a Gantt chart shown, the dates open held to its timescale; Cancel keeps them unstored.
    if (m_context.chartRange)
        view::ClampToChartRange(m_start, m_finish, m_context.chartRange->first,
                                m_context.chartRange->second);

    wxBookCtrlBase* book = GetBookCtrl();
    // All three pages are built here, before the dialog is shown. Apply relies on that: it reads
    // the controls of every page, including those the user never turned to.
    book->AddPage(MakeOptionsPage(book), TextOr(kOptionsPageText, L"Options"), true);
    book->AddPage(MakeMarginsPage(book), TextOr(kMarginsPageText, L"Margins"));
    book->AddPage(MakeHeaderFooterPage(book), TextOr(kHeaderFooterPageText, L"Header/Footer"));

    CreateButtons(wxOK | wxCANCEL);
    LabelStandardButtons(*this);
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton)) {
        // Set after LabelStandardButtons so that this label is the one that stays. The button
        // keeps the id wxID_OK, so Enter reaches it as the default button.
        ok->SetLabel(TextOr(kApplyText, L"Apply"));
        ok->SetDefault();
    }
    // The event is not skipped, so wxDialog's own OK handling does not run as well; Apply ends the
    // dialog itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, wxID_OK);
    LayoutDialog();
    // The size the layout arrived at becomes the smallest one, so resizing cannot cut off
    // controls.
    SetMinSize(GetSize());
    m_table->SetFocus();  // the first field of the first page
}

wxWindow* PrintSettingsDialog::MakeOptionsPage(wxWindow* book) {
    const PrintSettings& s = m_context.settings;
    auto* page = new wxPanel(book);
    const int gap = FromDIP(6);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* panes = new wxStaticBoxSizer(wxVERTICAL, page, TextOr(kPanesText, L"Print"));
    m_table = new wxCheckBox(panes->GetStaticBox(), wxID_ANY, TextOr(kTableText, L"Table"));
    m_allColumns =
        new wxCheckBox(panes->GetStaticBox(), wxID_ANY, TextOr(kAllColumnsText, L"All columns"));
    m_chart = new wxCheckBox(panes->GetStaticBox(), wxID_ANY,
                             TextOr(kChartText, L"Gantt chart or spreadsheet"));
    m_table->SetValue(s.printTable);
    m_allColumns->SetValue(s.printAllColumns);
    // "All columns" can be changed only while "Table" is ticked. Greying it out leaves its tick
    // alone, so it comes back as it was when "Table" is ticked again.
    m_allColumns->Enable(s.printTable);
    m_chart->SetValue(s.printChart);
    m_table->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_allColumns->Enable(m_table->GetValue());
    });
    panes->Add(m_table, 0, wxALL, gap);
    // "All columns" belongs to "Table": indented below it.
    auto* indent = new wxBoxSizer(wxHORIZONTAL);
    indent->AddSpacer(FromDIP(22));
    indent->Add(m_allColumns);
    panes->Add(indent, 0, wxLEFT | wxRIGHT, gap);
    panes->Add(m_chart, 0, wxALL, gap);
    column->Add(panes, 0, wxEXPAND | wxALL, gap);

    auto* dates = new wxStaticBoxSizer(wxVERTICAL, page, TextOr(kDateRangeText, L"Date range"));
    auto* grid = new wxFlexGridSizer(3, gap, gap);
    wxWindow* box = dates->GetStaticBox();
    // The field parameters are references to pointers, so each call fills the dialog's own
    // members. The lambda also sees `box` by reference and uses whatever box it points to at the
    // time of the call.
    auto addDate = [&](int caption, const wchar_t* fallback, DateField*& date, TimeField*& time,
                       const s_date& value) {
        date = new DateField(box);
        time = new TimeField(box);
        ShowDate(date, time, value);
        grid->Add(Label(box, TextOr(caption, fallback)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(date, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(time, 0, wxALIGN_CENTER_VERTICAL);
    };
    addDate(kStartText, L"Start", m_startDate, m_startTime, m_start);
    addDate(kFinishText, L"Finish", m_finishDate, m_finishTime, m_finish);
    // A pick ends when the calendar closes with a day chosen: each change is checked at once.
    m_startDate->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { CheckStart(); });
    m_startTime->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { CheckStart(); });
    m_finishDate->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { CheckFinish(); });
    m_finishTime->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { CheckFinish(); });
    dates->Add(grid, 0, wxALL, gap);
    column->Add(dates, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    auto* scale = new wxStaticBoxSizer(wxVERTICAL, page, TextOr(kScaleText, L"Scale"));
    // `box` is pointed at the next group from here on. Both addDate calls must stay above this
    // line, or the date fields would become children of the scale box.
    box = scale->GetStaticBox();
    auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
    m_useScale = new wxCheckBox(box, wxID_ANY, TextOr(kAdjustToText, L"Adjust to"));
    scaleRow->Add(m_useScale, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_scale = AddNumber(box, *scaleRow, view::ScalePercent(s.scale), 1, view::kMaxScalePercent,
                        m_scaleSpin);
    scaleRow->Add(Label(box, TextOr(kNormalSizeText, L"% of normal size")), 0,
                  wxALIGN_CENTER_VERTICAL);
    auto* fitRow = new wxBoxSizer(wxHORIZONTAL);
    m_fit = new wxCheckBox(box, wxID_ANY, TextOr(kFitToText, L"Fit to"));
    fitRow->Add(m_fit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_wide = AddNumber(box, *fitRow, s.fitPagesWide, 1, view::kMaxFitPages, m_wideSpin);
    fitRow->Add(Label(box, TextOr(kPagesWideText, L"page(s) wide by")), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_tall = AddNumber(box, *fitRow, s.fitPagesTall, 1, view::kMaxFitPages, m_tallSpin);
    fitRow->Add(Label(box, TextOr(kTallText, L"tall")), 0, wxALIGN_CENTER_VERTICAL);
    // The check boxes line up, so the edits beside them do too.
    const int checkWidth = std::max(m_useScale->GetBestSize().x, m_fit->GetBestSize().x);
    m_useScale->SetMinSize(wxSize(checkWidth, -1));
    m_fit->SetMinSize(wxSize(checkWidth, -1));
    scale->Add(scaleRow, 0, wxALL, gap);
    scale->Add(fitRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    column->Add(scale, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);

    m_useScale->SetValue(s.useScale);
    m_fit->SetValue(s.fitToPages);
    // If the settings have both ticks, the scale wins and "Fit to" is cleared. If they have
    // neither, both boxes stay empty and the fields of both stay enabled until the first click.
    if (s.useScale) ChooseScale(true);
    else if (s.fitToPages) ChooseScale(false);
    // The handlers pass a fixed choice and not the box's new state. Clicking the box that is
    // already ticked therefore ticks it again, and after any click exactly one of the two is on.
    m_useScale->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ChooseScale(true); });
    m_fit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ChooseScale(false); });

    page->SetSizer(column);
    return page;
}

// Sets both ticks and greys out the edits and spins of the choice not in force. The greyed fields
// keep their numbers, and Apply still reads and stores them.
void PrintSettingsDialog::ChooseScale(bool scale) {
    // The two act as one choice: whichever is clicked is the one in force.
    m_useScale->SetValue(scale);
    m_fit->SetValue(!scale);
    for (wxWindow* control : {static_cast<wxWindow*>(m_scale), static_cast<wxWindow*>(m_scaleSpin)})
        control->Enable(scale);
    for (wxWindow* control : {static_cast<wxWindow*>(m_wide), static_cast<wxWindow*>(m_wideSpin),
                              static_cast<wxWindow*>(m_tall), static_cast<wxWindow*>(m_tallSpin)})
        control->Enable(!scale);
}

s_date PrintSettingsDialog::PickedStart() const { return PickedDate(m_startDate, m_startTime); }
s_date PrintSettingsDialog::PickedFinish() const { return PickedDate(m_finishDate, m_finishTime); }

// Runs after every change of the start day or the start time, and judges the two together with the
// finish as it is now. A result of 0 means the pick stands.
void PrintSettingsDialog::CheckStart() {
    if (!m_context.chartRange) return;
    const s_date& first = m_context.chartRange->first;
    const int message = view::CheckPrintStart(PickedStart(), PickedFinish(), first);
    if (message == 0) return;
    // Goes back to the date the dialog opened with, not to the last accepted pick: opened at 3
    // March and moved to 10 March, a refused third pick shows 3 March again. The pickers are put
    // right before the message appears.
    ShowDate(m_startDate, m_startTime, m_start);
    // Only the message about a start before the chart names a date, the chart's first; others get
    // an empty argument.
    if (m_context.message)
        m_context.message(message, message == view::kStartBeforeChart ? first.to_string() : L"",
                          true);
}

// The mirror of CheckStart, held to the chart's last date. The finish is the first argument here
// and the start the second.
void PrintSettingsDialog::CheckFinish() {
    if (!m_context.chartRange) return;
    const s_date& last = m_context.chartRange->second;
    const int message = view::CheckPrintFinish(PickedFinish(), PickedStart(), last);
    if (message == 0) return;
    ShowDate(m_finishDate, m_finishTime, m_finish);
    if (m_context.message)
        m_context.message(message, message == view::kFinishAfterChart ? last.to_string() : L"",
                          true);
}

wxWindow* PrintSettingsDialog::MakeMarginsPage(wxWindow* book) {
    const PrintSettings& s = m_context.settings;
    auto* page = new wxPanel(book);
    const int gap = FromDIP(6);
    // Values and captions follow the order of MarginSide, since `side` indexes both of them as
    // well as m_margins and m_marginSpins. A new order of that enum must be carried into these
    // arrays and into the one in Apply.
    const float values[4] = {s.marginTop, s.marginBottom, s.marginLeft, s.marginRight};
    const wxString captions[4] = {TextOr(kTopText, L"Top"), TextOr(kBottomText, L"Bottom"),
                                  TextOr(kLeftText, L"Left"), TextOr(kRightText, L"Right")};
    wxSizer* cells[4] = {};
    for (int side = 0; side < 4; ++side) {
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(Label(page, captions[side]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        // Unlike the edits of AddNumber, this one has no digits-only filter, because a margin is
        // shown with a decimal part.
        m_margins[side] = new wxTextCtrl(page, wxID_ANY, view::FormatOneDecimal(values[side]),
                                         wxDefaultPosition, FromDIP(wxSize(56, -1)), wxTE_RIGHT);
        m_marginSpins[side] =
            new wxSpinButton(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        m_marginSpins[side]->SetRange(-kSpinSpan, kSpinSpan);
        m_marginSpins[side]->SetValue(0);
        // The spin's own position is never read. Its up and down events alone count, each as one
        // step for the side captured by value.
        m_marginSpins[side]->Bind(wxEVT_SPIN_UP, [this, side](wxSpinEvent&) { StepMargin(side, 1); });
        m_marginSpins[side]->Bind(wxEVT_SPIN_DOWN,
                                  [this, side](wxSpinEvent&) { StepMargin(side, -1); });
        // The handler uses m_preview, which is created only after this loop. That works because
        // the edit got its first text in its constructor, before the handler was bound; code that
        // sets the text with an event inside the loop would find a null pointer.
        m_margins[side]->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            m_preview->Refresh(false);
            event.Skip();
        });
        cell->Add(m_margins[side], 0, wxALIGN_CENTER_VERTICAL);
        cell->Add(m_marginSpins[side], 0, wxALIGN_CENTER_VERTICAL);
        cells[side] = cell;
    }
    m_preview = new wxWindow(page, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(180, 150)));
    // With this style the system does not erase the window before a paint event, which avoids
    // flicker but obliges PaintPreview to fill the whole area itself.
    m_preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPreview(); });

    // Top above the page, bottom below it, left and right beside it.
    auto* grid = new wxFlexGridSizer(3, gap, gap);
    // Column 1 and row 1 are the middle ones of three, so extra space goes to the preview and not
    // to the edits around it.
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(1);
    // The grid fills row by row, and the four spacers hold its corners. Without this first one the
    // top margin would land in the left column.
    grid->AddSpacer(0);
    grid->Add(cells[kMarginTop], 0, wxALIGN_CENTER);
    grid->AddSpacer(0);
    grid->Add(cells[kMarginLeft], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_preview, 1, wxEXPAND);
    grid->Add(cells[kMarginRight], 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    grid->Add(cells[kMarginBottom], 0, wxALIGN_CENTER);
    grid->AddSpacer(0);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, TextOr(kMarginsText, L"Margins (inches)"));
    box->Add(grid, 1, wxEXPAND | wxALL, gap);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(box, 1, wxEXPAND | wxALL, gap);
    page->SetSizer(column);
    return page;
}

void PrintSettingsDialog::StepMargin(int side, int steps) {
    const PrintSettings& s = m_context.settings;
    const float limit =
        side == kMarginTop || side == kMarginBottom ? s.maxMarginVertical : s.maxMarginHorizontal;
    // The qualified name calls the free function in view, not this method. It works from the text
    // now in the edit and the limit of that side's direction; when it gives no value, the text
    // stays as it is.
    if (const auto value = view::StepMargin(Value(m_margins[side]), steps, limit))
        m_margins[side]->ChangeValue(view::FormatOneDecimal(*value));
    // Needed because ChangeValue sends no text event, so the edit's own handler does not repaint
    // the preview.
    m_preview->Refresh(false);
}

// Worked out afresh from the preview's present size at each call, so a resized dialog needs no
// stored rectangle brought up to date.
view::PixelRect PrintSettingsDialog::PreviewPage() const {
    const wxSize size = m_preview->GetClientSize();
    const view::PaperInches paper = view::PreviewPaper(m_context.settings, m_context.defaultPaper);
    return view::PreviewPageRect({0, 0, size.x, size.y}, paper, float(m_preview->GetDPIScaleFactor()));
}

view::MarginLines PrintSettingsDialog::PreviewLines() const {
    const view::PaperInches paper = view::PreviewPaper(m_context.settings, m_context.defaultPaper);
    // Reads the edits and not the settings, so the lines follow what is being typed before
    // anything is applied.
    auto number = [this](int side) { return float(view::LeadingNumber(Value(m_margins[side]))); };
    // The order here is left, right, top, bottom, unlike MarginSide, which starts with top and
    // bottom.
    return view::PreviewMarginLines(PreviewPage(), paper, number(kMarginLeft), number(kMarginRight),
                                    number(kMarginTop), number(kMarginBottom));
}

void PrintSettingsDialog::PaintPreview() {
    wxPaintDC dc(m_preview);
    // The parent's colour surrounds the sheet of paper, so the preview blends into the page it
    // sits on.
    dc.SetBackground(wxBrush(m_preview->GetParent()->GetBackgroundColour()));
    dc.Clear();
    const view::PixelRect page = PreviewPage();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(page.left, page.top, page.Width(), page.Height());
    const view::MarginLines lines = PreviewLines();
    // With no pen, a rectangle one pixel thick is just its filled area, which gives a line of
    // exactly one pixel. The lines run across the full page and come after the white page, which
    // would otherwise cover them.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
    dc.DrawRectangle(page.left, lines.top, page.Width(), 1);
    dc.DrawRectangle(page.left, lines.bottom, page.Width(), 1);
    dc.DrawRectangle(lines.left, page.top, 1, page.Height());
    dc.DrawRectangle(lines.right, page.top, 1, page.Height());
}

wxWindow* PrintSettingsDialog::MakeHeaderFooterPage(wxWindow* book) {
    const PrintSettings& s = m_context.settings;
    auto* page = new wxPanel(book);
    const int gap = FromDIP(6);
    m_header =
        new wxCheckBox(page, wxID_ANY, TextOr(kHeaderText, L"Print the header (the file's name)"));
    m_footer =
        new wxCheckBox(page, wxID_ANY, TextOr(kFooterText, L"Print the footer (page numbers)"));
    m_header->SetValue(s.printHeader);
    m_footer->SetValue(s.printFooter);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_header, 0, wxALL, 2 * gap);
    column->Add(m_footer, 0, wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    page->SetSizer(column);
    return page;
}

// Writes straight into the frame's settings, one field after another. No entry is refused: a
// number that does not fit is replaced by the one its reader returns, so the dialog ends with OK
// every time.
void PrintSettingsDialog::Apply() {
    PrintSettings& s = m_context.settings;
    s.printStart = PickedStart();
    s.printFinish = PickedFinish();
    s.printTable = m_table->GetValue();
    s.printAllColumns = m_allColumns->GetValue();
    s.printChart = m_chart->GetValue();
    s.useScale = m_useScale->GetValue();

    // The reader returns the scale to store along with two flags. `capped` puts the highest
    // percentage into the edit, and `zero` brings up a message, which does not stop the rest from
    // being stored.
    const view::ScaleEntry scale = view::ReadScalePercent(Value(m_scale));
    s.scale = scale.scale;
    if (scale.capped) m_scale->ChangeValue(wxString::Format("%d", view::kMaxScalePercent));
    if (scale.zero && m_context.message) m_context.message(view::kZeroScaleMessage, L"", false);

    s.fitToPages = m_fit->GetValue();
    // The loop variables are copies, but `pages` is a pointer, so the assignment through it
    // reaches the settings. Both counts are stored even when "Fit to" is off.
    for (auto [edit, pages] : {std::pair{m_wide, &s.fitPagesWide}, std::pair{m_tall, &s.fitPagesTall}}) {
        const view::PageCountEntry entry = view::ReadPageCount(Value(edit));
        *pages = entry.pages;
        if (entry.corrected) edit->ChangeValue(wxString::Format("%d", entry.pages));
    }

    s.printHeader = m_header->GetValue();
    s.printFooter = m_footer->GetValue();
    // The band heights follow the ticks: a header or footer that is not printed gets a height of 0
    // and takes no room.
    s.headerHeight = s.printHeader ? view::kBandHeight : 0.0f;
    s.footerHeight = s.printFooter ? view::kBandHeight : 0.0f;

    float* margins[4] = {&s.marginTop, &s.marginBottom, &s.marginLeft, &s.marginRight};
    for (int side = 0; side < 4; ++side) {
        // Relies on the values of MarginSide: top is 0 and bottom is 1, so both pass the test and
        // get the vertical limit, while left (2) and right (3) get the horizontal one.
        const float limit = side <= kMarginBottom ? s.maxMarginVertical : s.maxMarginHorizontal;
        const view::MarginEntry entry = view::ReadMargin(Value(m_margins[side]), limit);
        *margins[side] = entry.inches;
        if (entry.corrected) m_margins[side]->ChangeValue(view::FormatOneDecimal(entry.inches));
    }
    // Comes last, so the settings are complete by the time ShowModal returns to the caller.
    EndModal(wxID_OK);
}

}  // namespace kestrel::dialogs
