/*
 * Shows the shifts of a document on the left and the periods of the picked one on the right. The
 * constructor adds one list box line per entry of m_lines in the same order, so a list box index
 * is also an index into m_lines. The period table stays empty until the list box reports a
 * selection; ChooseShift then refills it and the note below it.
 */
#include "dialogs/shifts_dialog.h"

#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/dialog_layout.h"
#include "dialogs/option_controls.h"
#include "model/reference_records.h"
#include "platform/message_texts.h"

namespace kestrel::dialogs {
namespace {

constexpr int kStartCaption = 254;
constexpr int kLengthCaption = 255;
constexpr int kPeriodCaption = 3337;
constexpr int kShiftsTitle = 3338;
constexpr int kShiftsLabel = 3339;
constexpr int kPeriodsLabel = 3340;
constexpr int kLeftOutNote = 3341;
constexpr int kColumnWidth = 120;

}  // namespace

// The dialog keeps plain pointers to shift records, so whatever ShiftsOf points at must outlive
// it.
ResourceShiftsDlg::ResourceShiftsDlg(wxWindow* parent, const document::Document& document)
    : wxDialog(parent, wxID_ANY, Text(kShiftsTitle)), m_lines(view::ShiftsOf(document)) {
    m_shifts = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 260));
    for (const view::ShiftLine& line : m_lines) m_shifts->Append(wxString(line.name));
    m_periods = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(3 * kColumnWidth + 24, 260),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    // The order here fixes the columns ChooseShift fills: the period's number in 0, its start in
    // 1, its hours in 2.
    const int captions[3] = {kPeriodCaption, kStartCaption, kLengthCaption};
    for (int caption : captions) m_periods->AppendColumn(Text(caption), wxLIST_FORMAT_LEFT, kColumnWidth);

    auto* shifts = new wxBoxSizer(wxVERTICAL);
    shifts->Add(new wxStaticText(this, wxID_ANY, Text(kShiftsLabel)), 0, wxBOTTOM, 4);
    shifts->Add(m_shifts, 1, wxEXPAND);
    auto* periods = new wxBoxSizer(wxVERTICAL);
    periods->Add(new wxStaticText(this, wxID_ANY, Text(kPeriodsLabel)), 0, wxBOTTOM, 4);
    periods->Add(m_periods, 1, wxEXPAND);
    m_leftOut = new wxStaticText(this, wxID_ANY, wxString());
    periods->Add(m_leftOut, 0, wxEXPAND | wxTOP, 6);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(shifts, 0, wxEXPAND | wxRIGHT, 12);
    body->Add(periods, 1, wxEXPAND);
    LayOutDialog(*this, body, wxOK);
    m_shifts->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ChooseShift(); });
}

// Everything is emptied first, so each early return leaves no periods or note of the shift picked
// before.
void ResourceShiftsDlg::ChooseShift() {
    m_shift = nullptr;
    m_periods->DeleteAllItems();
    m_leftOut->SetLabel(wxString());
    const int line = m_shifts->GetSelection();
    if (line == wxNOT_FOUND || size_t(line) >= m_lines.size()) return;
    m_shift = m_lines[size_t(line)].shift;
    if (!m_shift) return;
    if (m_shift->periods_left_out > 0) {
        m_leftOut->SetLabel(wxString(platform::MessageTexts::Instance().Format(
            kLeftOutNote, std::to_wstring(m_shift->periods_left_out))));
    }
    long row = 0;
    for (const view::ShiftPeriodRow& period : view::ShiftPeriodRows(*m_shift)) {
        // InsertItem fills column 0 and returns the row's index, which the other two columns need.
        const long item = m_periods->InsertItem(row++, wxString(period.number));
        m_periods->SetItem(item, 1, wxString(period.start));
        m_periods->SetItem(item, 2, wxString(period.hours));
    }
}

}  // namespace kestrel::dialogs
