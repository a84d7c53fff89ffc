/*
 * Builds the option pages for units, date format, gridlines and table format, and carries their
 * values between stored settings and controls. Each constructor fills its controls from the
 * current settings, and Commit reads them back and stores the result. The units, gridlines and
 * table pages change nothing until Commit, which starts from the settings stored at that moment
 * and overwrites the fields the page shows. The date page instead applies each change to the shown
 * format at once, so that its sample follows, and keeps the format it opened with for Revert.
 */
#include "dialogs/display_pages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>

#include "platform/message_texts.h"

namespace kestrel::dialogs {
namespace {

// Captions of the pages' controls.
constexpr int kDurationsText = 3110;
constexpr int kWorkUnitsText = 3111;
constexpr int kUnitOfTimeText = 3112;
constexpr int kDecimalsText = 3113;
constexpr int kShowLabelText = 3114;
constexpr int kDateOrderText = 3120;
constexpr int kFirstDateOrderText = 3121;  // 3121 to 3123: date format codes 0 to 2
constexpr int kTimeText = 3124;
constexpr int kFirstTimeText = 3125;  // 3125 to 3127: time format codes 0 to 2
constexpr int kShowMinutesText = 3128;
constexpr int kFourDigitYearText = 3130;
constexpr int kMonthNameText = 3131;
constexpr int kLeadingZeroesText = 3132;
constexpr int kSeparatorText = 3133;
constexpr int kSampleText = 3134;
constexpr int kDatePartsText = 3129;
constexpr int kVerticalLinesText = 3140;
constexpr int kShowVerticalText = 3141;
constexpr int kIntervalText = 3142;
constexpr int kHorizontalLinesText = 3143;
constexpr int kShowHorizontalText = 3144;
constexpr int kEveryText = 3145;
constexpr int kRowsText = 3146;
constexpr int kTableRowHeightText = 3150;
constexpr int kDetailRowHeightText = 3151;
constexpr int kRowHeightNoteText = 3152;

// The spacing unit of all the pages: half of it (4) parts the rows of a group, twice it (16) parts
// columns and groups and makes the outer margin.
constexpr int kGap = 8;

// UnitLineOf uses a unit's code as its line here, so kUnitOfTimeTexts has to stay in the order of
// the codes.
std::vector<std::wstring> UnitLines() {
    std::vector<std::wstring> lines;
    for (int text : kUnitOfTimeTexts) lines.push_back(platform::Text(text));
    return lines;
}

std::vector<std::wstring> DecimalsLines() {
    return {kDecimalsLines[0], kDecimalsLines[1], kDecimalsLines[2]};
}

int DecimalsLineOf(int32_t code) { return code >= 1 && code <= 3 ? code - 1 : -1; }

// Codes 0 to 4 are their own line numbers; a code outside them gives -1 and so matches no line.
int UnitLineOf(int32_t code) { return code >= 0 && code <= 4 ? code : -1; }

// A labelled group of controls laid out in two columns.
wxFlexGridSizer* AddGroup(wxWindow* page, wxSizer& column, const wxString& caption,
                          wxStaticBoxSizer*& box) {
    // The box goes back through the reference because callers need its static box as the parent of
    // their controls, while the returned grid is what they fill.
    box = new wxStaticBoxSizer(wxVERTICAL, page, caption);
    auto* grid = new wxFlexGridSizer(2, kGap / 2, kGap * 2);
    grid->AddGrowableCol(1);
    box->Add(grid, 0, wxEXPAND | wxALL, kGap);
    column.Add(box, 0, wxEXPAND | wxBOTTOM, kGap * 2);
    return grid;
}

// Gives the first column of every grid the width of the widest, so that groups stacked on a
// page start their controls at one edge.
void AlignFirstColumns(std::initializer_list<wxFlexGridSizer*> grids) {
    // Items fill a two-column grid row by row, so the even indexes are the first column: 0, 2, 4
    // and so on. That holds only if each row has both its cells, which is why rows with a single
    // control get an empty spacer. Call this once the grids are filled, since items added later
    // are not measured.
    int width = 0;
    for (wxFlexGridSizer* grid : grids)
        for (size_t i = 0; i < grid->GetItemCount(); i += 2)
            width = std::max(width, grid->GetItem(i)->CalcMin().x);
    // Widening one item is enough, as a flex grid column is as wide as its widest item. With first
    // columns of 90 and 120, the first item of both grids gets a minimum of 120.
    for (wxFlexGridSizer* grid : grids)
        if (grid->GetItemCount() > 0) grid->GetItem(size_t(0))->SetMinSize(width, -1);
}

}  // namespace

// Units ------------------------------------------------------------------------------------------

UnitsPage::UnitsPage(wxWindow* parent, bool editable) : OptionPage(parent), m_editable(editable) {
    const UnitsChoice units = StoredUnits();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The controls come back through references to the member pointers, so one body builds both
    // the duration and the work group.
    auto addUnits = [&](int caption, const QuantitySettings& shown, wxChoice*& unitOut,
                        wxChoice*& decimalsOut, wxCheckBox*& labelOut) {
        wxStaticBoxSizer* box = nullptr;
        wxFlexGridSizer* grid = AddGroup(this, *column, Text(caption), box);
        // Controls inside a static box sizer are made children of its box, not of the page, as
        // wxWidgets recommends.
        wxWindow* owner = box->GetStaticBox();
        unitOut = MakeChoice(owner, UnitLines(), UnitLineOf(shown.unitOfTime));
        AddLabelled(*grid, owner, Text(kUnitOfTimeText), unitOut);
        decimalsOut = MakeChoice(owner, DecimalsLines(), DecimalsLineOf(shown.decimals));
        AddLabelled(*grid, owner, Text(kDecimalsText), decimalsOut);
        labelOut = new wxCheckBox(owner, wxID_ANY, Text(kShowLabelText));
        labelOut->SetValue(shown.showLabel);
        // An empty first cell, so that the check box lands in the second column under the choices.
        grid->AddSpacer(0);
        grid->Add(labelOut, 0, wxALIGN_CENTER_VERTICAL);
    };
    addUnits(kDurationsText, units.duration, m_durationUnit, m_durationDecimals, m_durationLabel);
    addUnits(kWorkUnitsText, units.unit, m_workUnit, m_workDecimals, m_workLabel);
    // Durations and units are the file's own: only an XER file shows them in these settings.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_durationUnit, m_durationDecimals, m_durationLabel, m_workUnit, m_workDecimals,
             m_workLabel})
        control->Enable(editable);
    // This outer sizer is there only to put a margin round the column; the other pages end the
    // same way.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
    // A disabled control cannot take the focus, so the page asks for it only when its controls are
    // enabled.
    if (editable) m_workUnit->SetFocus();
}

void UnitsPage::Commit() {
    // Nothing could change; and a workbook's own units, shown meanwhile, stay in sight.
    if (!m_editable) return;
    // Writes into `chosen` in place. The value already there goes in beside the chosen text for
    // the unit and the decimals, while the label flag is simply replaced.
    const auto collect = [](QuantitySettings& chosen, const wxChoice& unit,
                            const wxChoice& decimals, const wxCheckBox& label) {
        chosen.unitOfTime = UnitOfTimeOfText(ChosenText(unit), chosen.unitOfTime);
        chosen.decimals = DecimalsOfText(ChosenText(decimals), chosen.decimals);
        chosen.showLabel = label.GetValue();
    };
    // Read afresh and not kept from the constructor, so any field that `collect` leaves alone is
    // stored back as it is now.
    UnitsChoice units = StoredUnits();
    collect(units.duration, *m_durationUnit, *m_durationDecimals, *m_durationLabel);
    collect(units.unit, *m_workUnit, *m_workDecimals, *m_workLabel);
    StoreUnits(units);
}

// Date format ------------------------------------------------------------------------------------

DateFormatPage::DateFormatPage(wxWindow* parent) : OptionPage(parent), m_held(ShownDateFormat()) {
    auto* column = new wxBoxSizer(wxVERTICAL);

    // Radio button i takes the text firstText + i, and Collect reads i back as the format code.
    // The three text ids must therefore be consecutive and in code order: for the time formats
    // 3125 + 2 = 3127 is code 2.
    auto addRadios = [&](int caption, int firstText, wxRadioButton* (&buttons)[3], int checked) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(caption));
        wxWindow* owner = box->GetStaticBox();
        for (int i = 0; i < 3; ++i) {
            // wxRB_GROUP on the first button alone starts a new group, so that picking a date
            // order does not clear the time format.
            buttons[i] = new wxRadioButton(owner, wxID_ANY, Text(firstText + i), wxDefaultPosition,
                                           wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            box->Add(buttons[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
            buttons[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChange(); });
        }
        // `checked` indexes the array directly and must be 0 to 2. SetValue sends no event, so
        // OnChange does not run here, while the controls that Collect reads are still to be made.
        buttons[checked]->SetValue(true);
        column->Add(box, 0, wxEXPAND | wxBOTTOM, kGap * 2);
        return box;
    };
    addRadios(kDateOrderText, kFirstDateOrderText, m_date, DateFormatButton(m_held.order));
    wxStaticBoxSizer* timeBox =
        addRadios(kTimeText, kFirstTimeText, m_time, TimeFormatButton(m_held.timeFormat));
    m_showMinutes = new wxCheckBox(timeBox->GetStaticBox(), wxID_ANY, Text(kShowMinutesText));
    m_showMinutes->SetValue(m_held.showMinutes);
    // The time box is horizontal, so the stretch pushes the minutes check box to its right edge,
    // beyond the three radio buttons.
    timeBox->AddStretchSpacer();
    timeBox->Add(m_showMinutes, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);

    auto* partsBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kDatePartsText));
    wxWindow* owner = partsBox->GetStaticBox();
    auto addCheck = [&](int text, bool value) {
        auto* check = new wxCheckBox(owner, wxID_ANY, Text(text));
        check->SetValue(value);
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChange(); });
        partsBox->Add(check, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        return check;
    };
    m_fourDigitYear = addCheck(kFourDigitYearText, m_held.fourDigitYear);
    m_monthName = addCheck(kMonthNameText, m_held.monthName);
    m_leadingZeroes = addCheck(kLeadingZeroesText, m_held.leadingZeroes);
    m_separator = MakeChoice(owner, {kDateSeparators[0], kDateSeparators[1], kDateSeparators[2]},
                             SeparatorLine(m_held.separator));
    m_separator->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChange(); });
    auto* separatorRow = new wxBoxSizer(wxHORIZONTAL);
    separatorRow->Add(new wxStaticText(owner, wxID_ANY, Text(kSeparatorText)), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    separatorRow->Add(m_separator, 0, wxALIGN_CENTER_VERTICAL);
    partsBox->Add(separatorRow, 0, wxALL, kGap);
    column->Add(partsBox, 0, wxEXPAND | wxBOTTOM, kGap * 2);
    m_showMinutes->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChange(); });

    auto* sampleRow = new wxBoxSizer(wxHORIZONTAL);
    sampleRow->Add(new wxStaticText(this, wxID_ANY, Text(kSampleText)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    m_sample = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_READONLY);
    sampleRow->Add(m_sample, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(sampleRow, 0, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
    // Time format 2 greys the minutes out. OnChange applies the same rule, so the two tests must
    // change together.
    m_showMinutes->Enable(m_held.timeFormat != 2);
    m_sample->ChangeValue(wxString(DateSample()));
}

DateFormatSettings DateFormatPage::Collect() const {
    // Starting from the held format means that whatever the page has no control for, or has
    // nothing selected for, keeps its value.
    DateFormatSettings choice = m_held;
    for (int i = 0; i < 3; ++i) {
        if (m_date[i]->GetValue()) choice.order = i;
        if (m_time[i]->GetValue()) choice.timeFormat = i;
    }
    // Read even while the box is greyed out, so its tick is not lost when time format 2 is chosen.
    choice.showMinutes = m_showMinutes->GetValue();
    choice.fourDigitYear = m_fourDigitYear->GetValue();
    choice.monthName = m_monthName->GetValue();
    choice.leadingZeroes = m_leadingZeroes->GetValue();
    const int separator = m_separator->GetSelection();
    // With nothing selected GetSelection gives wxNOT_FOUND (-1), and the held separator stays.
    if (separator >= 0 && separator < 3) choice.separator = kDateSeparators[separator];
    return choice;
}

void DateFormatPage::OnChange() {
    const DateFormatSettings choice = Collect();
    // The format has to be shown before the sample is written: DateSample is passed no settings,
    // so the choice can reach it only through this call.
    ShowDateFormat(choice);
    m_showMinutes->Enable(choice.timeFormat != 2);
    m_sample->ChangeValue(wxString(DateSample()));
}

void DateFormatPage::Commit() { StoreDateFormat(Collect()); }

// Needed because OnChange has already put its choices into effect. Only the shown format goes
// back; the controls are not refilled.
void DateFormatPage::Revert() { ShowDateFormat(m_held); }

// Gridlines --------------------------------------------------------------------------------------

GridlinesPage::GridlinesPage(wxWindow* parent) : OptionPage(parent) {
    const GridlineSettings stored = StoredGridlines();
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* verticalBox = nullptr;
    wxFlexGridSizer* vertical = AddGroup(this, *column, Text(kVerticalLinesText), verticalBox);
    wxWindow* owner = verticalBox->GetStaticBox();
    m_vertical = new wxCheckBox(owner, wxID_ANY, Text(kShowVerticalText));
    m_vertical->SetValue(stored.verticalEnabled);
    vertical->Add(m_vertical, 0, wxALIGN_CENTER_VERTICAL);
    vertical->AddSpacer(0);
    std::vector<std::wstring> scales;
    // A line number, not a scale code. It stays -1 when the stored scale is not among those
    // offered.
    int selected = -1;
    for (int32_t code : kOfferedGridlineScales) {
        // Taken before the push, the size is the line this code is about to get: for the third
        // code the list holds two texts, so the line is 2.
        if (code == stored.verticalScale) selected = int(scales.size());
        scales.push_back(platform::Text(GridlineScaleText(code)));
    }
    m_verticalScale = MakeChoice(owner, scales, selected);
    AddLabelled(*vertical, owner, Text(kIntervalText), m_verticalScale);

    wxStaticBoxSizer* horizontalBox = nullptr;
    wxFlexGridSizer* horizontal = AddGroup(this, *column, Text(kHorizontalLinesText), horizontalBox);
    owner = horizontalBox->GetStaticBox();
    m_horizontal = new wxCheckBox(owner, wxID_ANY, Text(kShowHorizontalText));
    m_horizontal->SetValue(stored.horizontalEnabled);
    horizontal->Add(m_horizontal, 0, wxALIGN_CENTER_VERTICAL);
    horizontal->AddSpacer(0);
    auto* step = new wxBoxSizer(wxHORIZONTAL);
    m_horizontalScale = new wxTextCtrl(owner, wxID_ANY,
                                       wxString::Format("%u", unsigned(stored.horizontalScale)),
                                       wxDefaultPosition, wxSize(FromDIP(60), -1));
    m_spin = new wxSpinButton(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The range is set ahead of the position, because the control's default range need not hold
    // the stored value.
    m_spin->SetRange(int(kMinHorizontalScale), int(kMaxHorizontalScale));
    m_spin->SetValue(int(HorizontalScaleOfText(m_horizontalScale->GetValue().ToStdWstring())));
    // Setting the text sends wxEVT_TEXT, so a step of the arrows also runs the handler below,
    // which reads the number back into the spin's position.
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        m_horizontalScale->SetValue(wxString::Format("%d", event.GetPosition()));
    });
    // Typing moves the spin's position along, so its arrows step from the number shown.
    m_horizontalScale->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_spin->SetValue(int(HorizontalScaleOfText(m_horizontalScale->GetValue().ToStdWstring())));
    });
    step->Add(m_horizontalScale, 0, wxALIGN_CENTER_VERTICAL);
    step->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    step->Add(new wxStaticText(owner, wxID_ANY, Text(kRowsText)), 0,
              wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    horizontal->Add(new wxStaticText(owner, wxID_ANY, Text(kEveryText)), 0, wxALIGN_CENTER_VERTICAL);
    horizontal->Add(step, 0, wxALIGN_CENTER_VERTICAL);
    // Done last, when both grids hold all their items, as the widths are measured from them.
    AlignFirstColumns({vertical, horizontal});

    m_vertical->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncEnabled(); });
    m_horizontal->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SyncEnabled(); });
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
    // Both check boxes got their values without an event, so the controls that depend on them are
    // brought into line by hand.
    SyncEnabled();
    m_horizontal->SetFocus();
}

void GridlinesPage::SyncEnabled() {
    m_verticalScale->Enable(m_vertical->GetValue());
    // The text field and its arrows edit one number and are enabled together.
    m_horizontalScale->Enable(m_horizontal->GetValue());
    m_spin->Enable(m_horizontal->GetValue());
}

void GridlinesPage::Commit() {
    GridlineSettings choice = StoredGridlines();
    // Both scales are read whether or not their controls are enabled, so switching lines off does
    // not discard the interval chosen for them.
    choice.verticalScale = GridlineScaleOfText(ChosenText(*m_verticalScale), choice.verticalScale);
    choice.verticalEnabled = m_vertical->GetValue();
    choice.horizontalScale = HorizontalScaleOfText(m_horizontalScale->GetValue().ToStdWstring());
    choice.horizontalEnabled = m_horizontal->GetValue();
    StoreGridlines(choice);
}

// Table format -----------------------------------------------------------------------------------

TableFormatPage::TableFormatPage(wxWindow* parent) : OptionPage(parent) {
    const TableFormatSettings stored = StoredTableFormat();
    // Both choices offer the same heights, written as plain decimal numbers that Commit turns back
    // into heights through RowHeightOfText.
    std::vector<std::wstring> heights;
    for (uint32_t height : kRowHeights) heights.push_back(std::to_wstring(height));
    auto* grid = new wxFlexGridSizer(2, kGap, kGap * 2);
    m_table = MakeChoice(this, heights, RowHeightLine(stored.rowHeight));
    AddLabelled(*grid, this, Text(kTableRowHeightText), m_table);
    m_detail = MakeChoice(this, heights, RowHeightLine(stored.detailRowHeight));
    AddLabelled(*grid, this, Text(kDetailRowHeightText), m_detail);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxBOTTOM, kGap * 2);
    auto* note = new wxStaticText(this, wxID_ANY, Text(kRowHeightNoteText));
    note->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    column->Add(note, 0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kGap * 2);
    SetSizer(outer);
}

void TableFormatPage::Commit() {
    TableFormatSettings choice = StoredTableFormat();
    // The stored height goes in beside the chosen text, as ChosenText has no height to give when
    // no line is selected.
    choice.rowHeight = RowHeightOfText(ChosenText(*m_table), choice.rowHeight);
    choice.detailRowHeight = RowHeightOfText(ChosenText(*m_detail), choice.detailRowHeight);
    StoreTableFormat(choice);
}

}  // namespace kestrel::dialogs
