/*
 * Builds and runs two modal dialogs: a checkable grid of activity filters and a read-only list
 * describing one filter. Filling the grid also fills m_rows, which ties each grid row to its
 * filter, and the check itself lives in the text of column 0. Clicks, the space key and the clear
 * button change that text, then go through one routine that updates the buttons and calls the
 * caller's hook. Nothing reaches the layout until OK, when the checked rows and their parameter
 * cells are gathered into a new filter set. The details dialog is opened from the grid's current
 * row and sizes itself to its text.
 */
#include "dialogs/filter_dialogs.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "catalogue/field_catalog.h"
#include "layouts/filter_list.h"
#include "layouts/layout.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::dialogs {
namespace {

constexpr int kUnusableMessage = 308;
constexpr int kTitleText = 3400;
constexpr int kMatchText = 3401;
constexpr int kAllText = 3402;
constexpr int kAnyText = 3403;
constexpr int kClearAllText = 3404;
constexpr int kDetailsText = 3405;
constexpr int kDetailTitleText = 3406;
constexpr int kDetailLeadText = 3407;
constexpr int kDetailColumnTexts = 3420;  // 3420 to 3424: the five column headers

// The display a window shows on; the first one when it shows on none.
unsigned DisplayOf(const wxWindow* window) {
    // Converting wxNOT_FOUND, which is -1, to unsigned would give a huge display index, so it is
    // caught below and becomes display 0.
    const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return display == wxNOT_FOUND ? 0u : unsigned(display);
}

wxArrayString Choices(const std::vector<std::wstring>& lines) {
    wxArrayString out;
    for (const std::wstring& line : lines) out.Add(wxString(line));
    return out;
}

}  // namespace

ActivityFiltersDialog::ActivityFiltersDialog(wxWindow* parent, view::ViewSet& views,
                                             view::Layout* layout, MessageSink message,
                                             std::function<void()> checksChanged)
    : wxDialog(parent, wxID_ANY, Text(kTitleText), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_views(views),
      m_layout(layout),
      m_message(std::move(message)),
      m_checksChanged(std::move(checksChanged)) {
    m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(460, 380)),
                        wxWANTS_CHARS | wxBORDER_SUNKEN);
    // The grid starts with no rows; Fill appends them once the lines are known.
    m_grid->CreateGrid(0, 4);
    m_grid->HideColLabels();
    m_grid->HideRowLabels();
    m_grid->EnableDragRowSize(false);
    m_grid->DisableDragColSize();
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_grid->SetCellHighlightPenWidth(0);
    // The grid takes the visual theme's grid colours.
    const view::ThemeColors& colors = view::CurrentThemeColors();
    m_grid->SetDefaultCellBackgroundColour(view::ToWxColour(colors.gridCell));
    m_grid->SetDefaultCellTextColour(view::ToWxColour(colors.gridText));
    m_grid->SetGridLineColour(view::ToWxColour(colors.gridLines));
    m_grid->SetSelectionBackground(view::ToWxColour(colors.gridSelection));
    m_grid->SetSelectionForeground(view::ToWxColour(colors.gridSelectionText));
    m_grid->SetBackgroundColour(view::ToWxColour(colors.gridCell));
    m_grid->GetGridWindow()->SetBackgroundColour(view::ToWxColour(colors.gridCell));

    // wxRB_GROUP starts the group and the next radio button joins it, so the two must be created
    // one after the other.
    m_all = new wxRadioButton(this, wxID_ANY, Text(kAllText), wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
    m_any = new wxRadioButton(this, wxID_ANY, Text(kAnyText));
    m_clearAll = new wxButton(this, wxID_ANY, Text(kClearAllText));
    m_details = new wxButton(this, wxID_ANY, Text(kDetailsText));
    auto* ok = new wxButton(this, wxID_OK, OkText());
    auto* cancel = new wxButton(this, wxID_CANCEL, CancelText());
    ok->SetDefault();

    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    modes->Add(new wxStaticText(this, wxID_ANY, Text(kMatchText)), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, FromDIP(8));
    modes->Add(m_all, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, FromDIP(12));
    modes->Add(m_any, 0, wxALIGN_CENTRE_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_clearAll, 0, wxRIGHT, FromDIP(6));
    buttons->Add(m_details, 0);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
    buttons->Add(cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_grid, 1, wxEXPAND | wxALL, FromDIP(10));
    top->Add(modes, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));

    // Needs the grid to exist and must come before ChecksChanged, which reads m_rows and the check
    // cells.
    Fill();
    // Without a layout or a filter set the choice opens on "all"; a set with a mode other than
    // kAll opens on "any".
    const view::FilterSet* opening = m_layout ? m_layout->GetFilterSet() : nullptr;
    (opening && opening->Mode() != view::kAll ? m_any : m_all)->SetValue(true);
    // The hook runs here while the constructor is still working, so a caller's hook cannot count
    // on having the finished dialog's pointer yet.
    ChecksChanged();
    m_details->Enable(false);

    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &ActivityFiltersDialog::OnCellClick, this);
    // A double click on a filter's name opens its details. The cursor moves first because
    // ShowDetails takes its row from the cursor, not from the event. Clicks in the other columns
    // go on to the grid.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
        if (event.GetCol() != 0) {
            m_grid->SetGridCursor(event.GetRow(), event.GetCol());
            if (event.GetCol() == 1) {
                ShowDetails();
                return;
            }
        }
        event.Skip();
    });
    m_grid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        const int row = event.GetRow();
        // The entry is null on a category row, so the button is off there.
        m_details->Enable(row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)]);
        event.Skip();
    });
    // While a cell editor is shown, space has to reach it as a typed character, so the key is
    // passed on.
    m_grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Space checks the current row, as it does a check box.
        if (event.GetKeyCode() == WXK_SPACE && !m_grid->IsCellEditControlShown()) {
            ToggleCheck(m_grid->GetGridCursorRow());
            return;
        }
        event.Skip();
    });
    m_clearAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Category rows are skipped because their column 0 holds the caption, which clearing would
        // erase.
        for (size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row]) m_grid->SetCellValue(int(row), 0, wxString());
        // Called once after the loop, so the hook sees the final state and not one call per row.
        ChecksChanged();
        m_grid->ForceRefresh();
    });
    m_details->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDetails(); });
    Bind(wxEVT_BUTTON, &ActivityFiltersDialog::OnOk, this, wxID_OK);

    SetSizerAndFit(top);
    SetMinSize(GetSize());
    CentreOnParent();
}

// Appends one grid row and one m_rows entry per line, in the same order, so that an index is valid
// in both. It clears neither first, so a second call would break the match.
void ActivityFiltersDialog::Fill() {
    const view::FilterSet* opening = m_layout ? m_layout->GetFilterSet() : nullptr;
    const auto lines = view::FilterListLines(m_views.ActivityFilters(), opening);
    m_grid->AppendRows(int(lines.size()));
    wxFont bold = m_grid->GetDefaultCellFont().Bold();
    const view::ThemeColors& colors = view::CurrentThemeColors();
    const wxColour band = view::ToWxColour(colors.gridBand);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = int(i);
        const view::FilterListLine& line = lines[i];
        m_rows.push_back(line.filter);
        // Every cell starts read-only; the parameter cells that may be edited are opened again
        // below. The check cell stays read-only since ToggleCheck writes it.
        for (int col = 0; col < 4; ++col) m_grid->SetReadOnly(row, col);
        if (!line.filter) {
            // The caption spans all four columns.
            m_grid->SetCellSize(row, 0, 1, 4);
            m_grid->SetCellValue(row, 0, Text(view::CategoryCaptionText(line.category)));
            m_grid->SetCellFont(row, 0, bold);
            m_grid->SetCellBackgroundColour(row, 0, band);
            m_grid->SetCellTextColour(row, 0, view::ToWxColour(colors.gridBandText));
            continue;
        }
        view::Filter& filter = *line.filter;
        m_grid->SetCellRenderer(row, 0, new wxGridCellBoolRenderer);
        m_grid->SetCellAlignment(row, 0, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // Any text other than an empty string counts as checked in IsChecked, so an unchecked cell
        // must be empty, not "0".
        m_grid->SetCellValue(row, 0, line.checked ? "1" : "");
        m_grid->SetCellValue(row, 1, wxString(filter.Name()));
        // The cells follow the parameters: with none the name spans columns 1 to 3, a text
        // parameter spans columns 2 and 3, and a pair of choices gets one column each.
        switch (view::ParametersOf(filter)) {
        case view::FilterParameters::None:
            m_grid->SetCellSize(row, 1, 1, 3);
            break;
        case view::FilterParameters::Text:
            m_grid->SetCellSize(row, 2, 1, 2);
            m_grid->SetCellValue(row, 2, wxString(filter.firstParameter));
            m_grid->SetReadOnly(row, 2, false);
            break;
        case view::FilterParameters::Choices:
            // The grid takes ownership of the editors, so they are not deleted here.
            m_grid->SetCellEditor(row, 2, new wxGridCellChoiceEditor(Choices(filter.firstChoices)));
            m_grid->SetCellEditor(row, 3, new wxGridCellChoiceEditor(Choices(filter.secondChoices)));
            m_grid->SetCellValue(row, 2, wxString(filter.firstParameter));
            m_grid->SetCellValue(row, 3, wxString(filter.secondParameter));
            m_grid->SetReadOnly(row, 2, false);
            m_grid->SetReadOnly(row, 3, false);
            break;
        }
    }
    m_grid->SetColSize(0, FromDIP(40));
    m_grid->AutoSizeColumn(1, false);
    // AutoSizeColumn must run first: its width plus 16 is used, but at least 200. A name column
    // measured at 150 gives max(166, 200) = 200 at 100% scale.
    m_grid->SetColSize(1, std::max(m_grid->GetColSize(1) + FromDIP(16), FromDIP(200)));
    m_grid->SetColSize(2, FromDIP(70));
    // The last column takes what the grid has left beside its scroll bar.
    const int rest = m_grid->GetClientSize().x - m_grid->GetColSize(0) - m_grid->GetColSize(1) -
                     m_grid->GetColSize(2) - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_grid);
    // For a client width of 456, a name column of 200 and a scroll bar of 17 at 100% scale, the
    // rest is 456 - 40 - 200 - 70 - 17 = 129. A smaller rest than 100 is raised to 100.
    m_grid->SetColSize(3, std::max(rest, FromDIP(100)));
    // The true argument applies the height to the rows already appended, not just to later ones.
    m_grid->SetDefaultRowSize(FromDIP(24), true);
}

int ActivityFiltersDialog::RowOf(int32_t filterId) const {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row] && m_rows[row]->Id() == filterId) return int(row);
    return -1;
}

bool ActivityFiltersDialog::IsChecked(int row) const {
    // The m_rows test matters beyond the bounds: a category row has its caption in column 0 and
    // would otherwise read as checked.
    return row >= 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)] &&
           !m_grid->GetCellValue(row, 0).empty();
}

void ActivityFiltersDialog::ToggleCheck(int row) {
    // Clicks and the space key arrive here unfiltered, so a category row or a cursor row of -1 is
    // ignored.
    if (row < 0 || size_t(row) >= m_rows.size() || !m_rows[size_t(row)]) return;
    const bool on = !IsChecked(row);
    m_grid->SetCellValue(row, 0, on ? "1" : "");
    // Only checking is tested; unchecking always works. A refused check is taken back before
    // ChecksChanged, so the hook sees the row unchecked.
    if (on && !m_rows[size_t(row)]->IsUsable()) {
        // A filter that reads a field the file lacks cannot be chosen.
        if (m_message) m_message(kUnusableMessage, m_rows[size_t(row)]->Name());
        m_grid->SetCellValue(row, 0, wxString());
    }
    ChecksChanged();
}

void ActivityFiltersDialog::ChecksChanged() {
    UpdateButtons();
    if (m_checksChanged) m_checksChanged();
}

void ActivityFiltersDialog::UpdateButtons() {
    bool any = false;
    for (size_t row = 0; row < m_rows.size() && !any; ++row) any = IsChecked(int(row));
    EnableKeepingKeys(*m_clearAll, any);  // greyed out by its own click
}

void ActivityFiltersDialog::OnCellClick(wxGridEvent& event) {
    if (event.GetCol() == 0) {
        // Handling the event without Skip stops the grid's own click handling, so the cursor is
        // moved by hand.
        m_grid->SetGridCursor(event.GetRow(), 0);
        ToggleCheck(event.GetRow());
        return;
    }
    event.Skip();
}

void ActivityFiltersDialog::ShowDetails() {
    const int row = m_grid->GetGridCursorRow();
    if (row < 0 || size_t(row) >= m_rows.size() || !m_rows[size_t(row)]) return;
    const document::Document* document = m_views.GetDocument();
    // The description is read from the filter object, so parameter text edited in the grid but not
    // yet confirmed does not appear in it.
    FilterDetailDialog details(this, document ? document->fields.get() : nullptr,
                               *m_rows[size_t(row)]);
    details.ShowModal();
}

void ActivityFiltersDialog::OnOk(wxCommandEvent& event) {
    // An edit still open in a cell is not yet in the grid's values; saving it first lets the loop
    // below read it.
    if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
    std::vector<view::FilterChoice> choices;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (!IsChecked(int(row))) continue;
        // Parameters are read from the cells, not from the filter, and are empty where the filter
        // has no such cell.
        choices.push_back({m_rows[row], m_grid->GetCellValue(int(row), 2).ToStdWstring(),
                           m_grid->GetCellValue(int(row), 3).ToStdWstring()});
    }
    if (m_layout) {
        // With no row checked the choices are empty, and a set is still made and handed to the
        // layout.
        const uint32_t mode = m_all->GetValue() ? view::kAll : view::kAny;
        m_layout->SetFilterSet(view::MakeChosenFilterSet(m_views.GetDocument(), choices, mode));
    }
    event.Skip();  // the dialog ends with OK
}

FilterDetailDialog::FilterDetailDialog(wxWindow* parent, const document::FieldCatalog* catalogue,
                                       const view::Filter& filter)
    : wxDialog(parent, wxID_ANY, Text(kDetailTitleText), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* title = new wxStaticText(this, wxID_ANY, Text(kDetailLeadText) + " " + wxString(filter.Name()));
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    // Each column as wide as its widest text, the header's included: nothing is cut.
    const int minimum[] = {100, 120, 100, 100, 100};
    const wchar_t* english[] = {L"Display All Rows", L"Parameter", L"Is", L"Value", L"HighValue"};
    int widths[5];
    const int padding = FromDIP(16);
    for (int i = 0; i < 5; ++i) {
        const wxString header = TextOr(kDetailColumnTexts + i, english[i]);
        // Starts each width at the larger of the minimum and the padded header; the rows below can
        // only widen it.
        widths[i] = std::max(FromDIP(minimum[i]), m_list->GetTextExtent(header).x + padding);
        m_list->AppendColumn(header, wxLIST_FORMAT_LEFT, widths[i]);
    }
    const view::FilterDescription description(catalogue, filter);
    for (const auto& line : description.Lines()) {
        const wxString cells[] = {wxString(line.lead), wxString(line.subject), wxString(line.op),
                                  wxString(line.value), wxString(line.highValue)};
        // InsertItem fills column 0 and returns the index for the remaining columns, which is why
        // the loop skips SetItem at 0.
        const long item = m_list->InsertItem(m_list->GetItemCount(), cells[0]);
        for (int i = 0; i < 5; ++i) {
            if (i > 0) m_list->SetItem(item, i, cells[i]);
            widths[i] = std::max(widths[i], m_list->GetTextExtent(cells[i]).x + padding);
        }
    }
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        // Set again here because the columns were created before the rows had been measured.
        m_list->SetColumnWidth(i, widths[i]);
        total += widths[i];
    }
    // The whole table shows without scrolling sideways unless the screen is narrower.
    const int rows = std::clamp(m_list->GetItemCount(), 8, 20);
    const int rowHeight = m_list->GetCharHeight() + FromDIP(8);
    wxSize listSize(total + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list) + FromDIP(6),
                    (rows + 1) * rowHeight + FromDIP(6));
    // The parent's display is used, as this dialog has not been placed yet.
    const wxRect screen = wxDisplay(DisplayOf(parent)).GetClientArea();
    // On a screen 1920 wide at 100% scale the list is at most 1728 - 20 = 1708 wide, leaving room
    // for the margins; a wider table scrolls.
    listSize.x = std::min(listSize.x, screen.width * 9 / 10 - FromDIP(20));
    // Must precede SetSizerAndFit, which works out the dialog's size from this minimum.
    m_list->SetMinSize(listSize);
    auto* ok = new wxButton(this, wxID_OK, OkText());
    ok->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(title, 0, wxALL, FromDIP(10));
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, FromDIP(10));
    SetSizerAndFit(top);
    CentreOnParent();
}

}  // namespace kestrel::dialogs
