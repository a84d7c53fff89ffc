#pragma once
// The print-settings dialog of the File page's Print entry: three pages (options, margins with a
// small page preview, header and footer) over the frame's print settings. The pages read the
// settings when they open and only Apply writes them back; Cancel and Escape change nothing.
//
//   PrintSettingsContext context{settings, chartRange, defaultPaper, sink};
//   PrintSettingsDialog dialog(frame, context);
//   if (dialog.ShowModal() == wxID_OK) ...;          // the settings now hold what was applied
#include <wx/propdlg.h>

#include <functional>
#include <optional>
#include <string>

#include "views/print_settings.h"

class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;
class wxWindow;

namespace kestrel::dialogs {

class DateField;
class TimeField;

/// What the dialog needs of the frame.
struct PrintSettingsContext {
    view::PrintSettings& settings;
    /// The first and last dates of the current category's Gantt chart; none without one, and
    /// then the dates are neither clamped nor checked.
    std::optional<std::pair<s_date, s_date>> chartRange;
    /// The paper the margin preview draws before printing has stored a page size.
    view::PaperInches defaultPaper;
    /// Shows a numbered message with its argument (`error` with the error icon).
    std::function<void(int id, const std::wstring& argument, bool error)> message;
};

class PrintSettingsDialog : public wxPropertySheetDialog {
public:
    PrintSettingsDialog(wxWindow* parent, PrintSettingsContext context);

    /// Stores every page's controls in the settings and ends with OK (the Apply button, Enter).
    void Apply();

    // The controls, for tests that drive the dialog as a user does.
    wxCheckBox* TableCheck() const noexcept { return m_table; }
    wxCheckBox* AllColumnsCheck() const noexcept { return m_allColumns; }
    wxCheckBox* ChartCheck() const noexcept { return m_chart; }
    wxCheckBox* ScaleCheck() const noexcept { return m_useScale; }
    wxCheckBox* FitCheck() const noexcept { return m_fit; }
    wxTextCtrl* ScaleEdit() const noexcept { return m_scale; }
    wxSpinButton* ScaleSpin() const noexcept { return m_scaleSpin; }
    wxTextCtrl* WideEdit() const noexcept { return m_wide; }
    wxSpinButton* WideSpin() const noexcept { return m_wideSpin; }
    wxTextCtrl* TallEdit() const noexcept { return m_tall; }
    wxSpinButton* TallSpin() const noexcept { return m_tallSpin; }
    DateField* StartDate() const noexcept { return m_startDate; }
    TimeField* StartTime() const noexcept { return m_startTime; }
    DateField* FinishDate() const noexcept { return m_finishDate; }
    TimeField* FinishTime() const noexcept { return m_finishTime; }
    /// Margin edits and their spins, in the order top, bottom, left, right.
    wxTextCtrl* MarginEdit(int side) const { return m_margins[side]; }
    wxSpinButton* MarginSpin(int side) const { return m_marginSpins[side]; }
    wxWindow* MarginPreview() const noexcept { return m_preview; }
    wxCheckBox* HeaderCheck() const noexcept { return m_header; }
    wxCheckBox* FooterCheck() const noexcept { return m_footer; }
    /// The page and margin lines the preview draws, in its client pixels.
    view::PixelRect PreviewPage() const;
    view::MarginLines PreviewLines() const;

    /// The dates the pickers hold, as wall-clock dates.
    s_date PickedStart() const;
    s_date PickedFinish() const;

private:
    wxWindow* MakeOptionsPage(wxWindow* book);
    wxWindow* MakeMarginsPage(wxWindow* book);
    wxWindow* MakeHeaderFooterPage(wxWindow* book);
    void ChooseScale(bool scale);
    void CheckStart();
    void CheckFinish();
    void StepMargin(int side, int steps);
    void PaintPreview();

    PrintSettingsContext m_context;
    wxCheckBox* m_table = nullptr;
    wxCheckBox* m_allColumns = nullptr;
    wxCheckBox* m_chart = nullptr;
    wxCheckBox* m_useScale = nullptr;
    wxCheckBox* m_fit = nullptr;
    wxTextCtrl* m_scale = nullptr;
    wxSpinButton* m_scaleSpin = nullptr;
    wxTextCtrl* m_wide = nullptr;
    wxSpinButton* m_wideSpin = nullptr;
    wxTextCtrl* m_tall = nullptr;
    wxSpinButton* m_tallSpin = nullptr;
    DateField* m_startDate = nullptr;
    TimeField* m_startTime = nullptr;
    DateField* m_finishDate = nullptr;
    TimeField* m_finishTime = nullptr;
    wxTextCtrl* m_margins[4] = {};
    wxSpinButton* m_marginSpins[4] = {};
    wxWindow* m_preview = nullptr;
    wxCheckBox* m_header = nullptr;
    wxCheckBox* m_footer = nullptr;
    // The dates shown when the dialog opened (clamped to the chart): a refused pick returns to
    // them.
    s_date m_start;
    s_date m_finish;
};

/// Margin sides in the order of MarginEdit.
enum MarginSide : int { kMarginTop, kMarginBottom, kMarginLeft, kMarginRight };

}  // namespace kestrel::dialogs
