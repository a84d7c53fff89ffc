#pragma once
// The four display pages of the options sheet: units of durations and work, the date format with
// its live sample, the chart's grid lines and the tables' row heights. What a choice means is
// decided in layouts/display_options.h; the pages show the lines and collect the choice.
#include <string>

#include "dialogs/option_controls.h"
#include "layouts/display_options.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

namespace kestrel::dialogs {

/// Units and decimals of durations and of work units; editable only with an XER file open (a
/// workbook shows its own, which OK then leaves alone).
class UnitsPage : public OptionPage {
public:
    UnitsPage(wxWindow* parent, bool editable);
    void Commit() override;

    wxChoice* DurationUnit() const noexcept { return m_durationUnit; }
    wxChoice* DurationDecimals() const noexcept { return m_durationDecimals; }
    wxCheckBox* DurationLabel() const noexcept { return m_durationLabel; }
    wxChoice* WorkUnit() const noexcept { return m_workUnit; }
    wxChoice* WorkDecimals() const noexcept { return m_workDecimals; }
    wxCheckBox* WorkLabel() const noexcept { return m_workLabel; }

private:
    bool m_editable;
    wxChoice* m_durationUnit = nullptr;
    wxChoice* m_durationDecimals = nullptr;
    wxCheckBox* m_durationLabel = nullptr;
    wxChoice* m_workUnit = nullptr;
    wxChoice* m_workDecimals = nullptr;
    wxCheckBox* m_workLabel = nullptr;
};

/// How dates and times are written. Every change shows at once, in the sample and in every date
/// text; Cancel puts back what was shown when the page opened, OK stores it.
class DateFormatPage : public OptionPage {
public:
    explicit DateFormatPage(wxWindow* parent);
    void Commit() override;
    void Revert() override;

    wxRadioButton* DateButton(int code) const { return m_date[code]; }
    wxRadioButton* TimeButton(int code) const { return m_time[code]; }
    wxCheckBox* FourDigitYear() const noexcept { return m_fourDigitYear; }
    wxCheckBox* MonthName() const noexcept { return m_monthName; }
    wxCheckBox* LeadingZeroes() const noexcept { return m_leadingZeroes; }
    wxCheckBox* ShowMinutes() const noexcept { return m_showMinutes; }
    wxChoice* Separator() const noexcept { return m_separator; }
    wxTextCtrl* Sample() const noexcept { return m_sample; }

private:
    /// The controls as a choice; a separator no line offers stays as it was.
    DateFormatSettings Collect() const;
    void OnChange();

    DateFormatSettings m_held;  // shown when the page opened
    wxRadioButton* m_date[3] = {};
    wxRadioButton* m_time[3] = {};
    wxCheckBox* m_fourDigitYear = nullptr;
    wxCheckBox* m_monthName = nullptr;
    wxCheckBox* m_leadingZeroes = nullptr;
    wxCheckBox* m_showMinutes = nullptr;
    wxChoice* m_separator = nullptr;
    wxTextCtrl* m_sample = nullptr;
};

/// The chart's vertical lines (a timescale step) and horizontal lines (every so many rows).
class GridlinesPage : public OptionPage {
public:
    explicit GridlinesPage(wxWindow* parent);
    void Commit() override;

    wxCheckBox* Vertical() const noexcept { return m_vertical; }
    wxChoice* VerticalScale() const noexcept { return m_verticalScale; }
    wxCheckBox* Horizontal() const noexcept { return m_horizontal; }
    wxTextCtrl* HorizontalScale() const noexcept { return m_horizontalScale; }
    wxSpinButton* HorizontalSpin() const noexcept { return m_spin; }

private:
    void SyncEnabled();

    wxCheckBox* m_vertical = nullptr;
    wxChoice* m_verticalScale = nullptr;
    wxCheckBox* m_horizontal = nullptr;
    wxTextCtrl* m_horizontalScale = nullptr;
    wxSpinButton* m_spin = nullptr;
};

/// Row heights of the main tables and of the detail pane's tables.
class TableFormatPage : public OptionPage {
public:
    explicit TableFormatPage(wxWindow* parent);
    void Commit() override;

    wxChoice* TableRowHeight() const noexcept { return m_table; }
    wxChoice* DetailRowHeight() const noexcept { return m_detail; }

private:
    wxChoice* m_table = nullptr;
    wxChoice* m_detail = nullptr;
};

}  // namespace kestrel::dialogs
