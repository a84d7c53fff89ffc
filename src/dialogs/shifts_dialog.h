#pragma once
// The resource shifts dialog, read-only: the shifts of the open document and, for the one picked,
// its periods with their start times and lengths. Each list line keeps its own shift, so shifts
// of the same name each show their own periods.
//
//   ResourceShiftsDlg dialog(frame, *document);
//   dialog.ShowModal();
#include <wx/dialog.h>

#include <vector>

#include "views/calendar_chart.h"

class wxListBox;
class wxListCtrl;
class wxStaticText;

namespace kestrel::dialogs {

class ResourceShiftsDlg : public wxDialog {
public:
    ResourceShiftsDlg(wxWindow* parent, const document::Document& document);

    wxListBox* ShiftList() const noexcept { return m_shifts; }
    wxListCtrl* PeriodList() const noexcept { return m_periods; }
    /// How many periods of the picked shift the file gives wrongly; empty when none.
    wxStaticText* LeftOutNote() const noexcept { return m_leftOut; }
    /// Null when no shift is picked.
    const document::ShiftRecord* SelectedShift() const noexcept { return m_shift; }

private:
    void ChooseShift();

    std::vector<view::ShiftLine> m_lines;
    const document::ShiftRecord* m_shift = nullptr;
    wxListBox* m_shifts = nullptr;
    wxListCtrl* m_periods = nullptr;
    wxStaticText* m_leftOut = nullptr;
};

}  // namespace kestrel::dialogs
