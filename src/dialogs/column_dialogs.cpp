#include "dialogs/column_dialogs.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <optional>

#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/option_controls.h"
#include "model/document.h"
#include "views/draw/code_page.h"

namespace kestrel::dialogs {
namespace {

constexpr int kColumnsTitle = 3300;
constexpr int kResourcesTitle = 3301;
constexpr int kPredecessorsTitle = 3302;
constexpr int kSuccessorsTitle = 3303;
constexpr int kSpreadsheetTitle = 3304;
constexpr int kAvailableLabel = 3305;
constexpr int kShownLabel = 3306;
constexpr int kAddText = 3307;
constexpr int kRemoveText = 3308;
constexpr int kUpText = 3309;
constexpr int kDownText = 3310;

constexpr int kAvailableWidth = 260;
constexpr int kSpreadsheetAvailableWidth = 300;
constexpr int kShownWidth = 240;
constexpr int kListHeight = 380;

// Room a line needs beyond its text: the list's own margins and its scroll bar.
constexpr int kLineMargin = 16;

wxListCtrl* MakeList(wxWindow* parent, int width) {
    auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(width, kListHeight),
                                wxLC_REPORT | wxLC_NO_HEADER);
    list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, width - 24);
    return list;
}

int TextWidth(wxListCtrl* list, const wxString& text, bool bold) {
    wxFont font = list->GetFont();
    if (bold) font.MakeBold();
    int width = 0;
    list->GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    return width;
}

// The one column is as wide as the list, or as its widest line (`widest`, measured as the list
// was filled): a line is never cut short, and one wider than the list scrolls sideways.
void FitColumn(wxListCtrl* list, int widest) {
    const int width = std::max(list->GetClientSize().x, widest + kLineMargin);
    if (list->GetColumnWidth(0) != width) list->SetColumnWidth(0, width);
}

// A line that the list's width cuts shows whole as the pointer's tooltip.
void ShowCutLinesAsTips(wxListCtrl* list) {
    wxWindow* lines = ListLinesWindow(*list);
    lines->Bind(wxEVT_MOTION, [list, lines](wxMouseEvent& event) {
        event.Skip();
        int flags = 0;
        const long item = list->HitTest(event.GetPosition(), flags);
        wxString tip;
        if (item != wxNOT_FOUND) {
            const wxString text = list->GetItemText(item);
            const wxFont font = list->GetItemFont(item);
            const bool bold = font.IsOk() && font.GetWeight() >= wxFONTWEIGHT_BOLD;
            if (TextWidth(list, text, bold) + kLineMargin > lines->GetClientSize().x)
                tip = text.Strip(wxString::both);
        }
        if (tip.empty()) {
            if (lines->GetToolTip()) lines->UnsetToolTip();
        } else if (lines->GetToolTipText() != tip) {
            lines->SetToolTip(tip);
        }
    });
}

// The line standing for the same field, or the same group header, as `line`; -1 when none does.
long LineOf(const std::vector<view::ChoiceLine>& lines, const view::ChoiceLine& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const view::ChoiceLine& l = lines[i];
        if (line.header ? l.header && l.group == line.group : l.field == line.field)
            return long(i);
    }
    return -1;
}

// Scrolls the list so that `line` is its top line, as far as the list's length lets it.
void ScrollToTop(wxListCtrl& list, long line) {
    wxRect first;
    if (!list.GetItemRect(0, first) || first.height <= 0) return;
    const long shift = line - list.GetTopItem();
    if (shift != 0) list.ScrollList(0, int(shift) * first.height);
}

}  // namespace

std::vector<int> SelectedLines(const wxListCtrl& list) {
    std::vector<int> lines;
    for (long item = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list.GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        lines.push_back(int(item));
    return lines;
}

ColumnChoiceDialog::ColumnChoiceDialog(wxWindow* parent, const wxString& title,
                                       view::ViewSet& viewSet, view::ColumnListKind kind,
                                       view::Layout* layout)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_choice(std::make_unique<view::ColumnChoice>(viewSet, kind, layout)) {
    const int availableWidth = kind == view::ColumnListKind::Spreadsheet
                                   ? kSpreadsheetAvailableWidth
                                   : kAvailableWidth;
    m_available = MakeList(this, availableWidth);
    m_shown = MakeList(this, kShownWidth);
    // Wide enough for the longest title the lists can hold, within a third of the screen each.
    int widest = 0;
    for (const auto* lines : {&m_choice->Available(), &m_choice->Shown()})
        for (const view::ChoiceLine& line : *lines)
            widest = std::max(
                widest,
                TextWidth(m_available, wxString(LineText(line)), line.header));
    const int screen = wxSystemSettings::GetMetric(wxSYS_SCREEN_X, this);
    const int fitted = widest + kLineMargin + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int limit = screen > 0 ? screen / 3 : fitted;
    m_available->SetMinSize(wxSize(std::max(availableWidth, std::min(fitted, limit)), kListHeight));
    m_shown->SetMinSize(wxSize(std::max(kShownWidth, std::min(fitted, limit)), kListHeight));
    m_add = new wxButton(this, wxID_ANY, Text(kAddText));
    m_remove = new wxButton(this, wxID_ANY, Text(kRemoveText));
    m_up = new wxButton(this, wxID_ANY, Text(kUpText));
    m_down = new wxButton(this, wxID_ANY, Text(kDownText));

    auto* available = new wxBoxSizer(wxVERTICAL);
    available->Add(new wxStaticText(this, wxID_ANY, Text(kAvailableLabel)), 0, wxBOTTOM, 4);
    available->Add(m_available, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(m_add, 0, wxEXPAND | wxBOTTOM, 6);
    middle->Add(m_remove, 0, wxEXPAND);
    middle->AddStretchSpacer();
    auto* shown = new wxBoxSizer(wxVERTICAL);
    shown->Add(new wxStaticText(this, wxID_ANY, Text(kShownLabel)), 0, wxBOTTOM, 4);
    shown->Add(m_shown, 1, wxEXPAND);
    auto* order = new wxBoxSizer(wxVERTICAL);
    order->AddStretchSpacer();
    order->Add(m_up, 0, wxEXPAND | wxBOTTOM, 6);
    order->Add(m_down, 0, wxEXPAND);
    order->AddStretchSpacer();
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(available, 1, wxEXPAND);
    lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    lists->Add(shown, 1, wxEXPAND);
    lists->Add(order, 0, wxEXPAND | wxLEFT, 10);
    LayOutDialog(*this, lists, wxOK | wxCANCEL);

    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(true); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(false); });
    m_available->Bind(wxEVT_LIST_ITEM_SELECTED, &ColumnChoiceDialog::OnAvailableSelected, this);
    m_available->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_shown->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_shown->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    // A double click adds or removes the line's field, as the buttons do.
    m_available->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnAdd(); });
    m_shown->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnRemove(); });
    for (wxListCtrl* list : {m_available, m_shown}) {
        ShowCutLinesAsTips(list);
        list->Bind(wxEVT_SIZE, [this, list](wxSizeEvent& event) {
            event.Skip();
            list->CallAfter([this, list] {
                FitColumn(list, list == m_available ? m_widestAvailable : m_widestShown);
            });
        });
    }
    Fill();
}

ColumnChoiceDialog::~ColumnChoiceDialog() = default;

std::wstring ColumnChoiceDialog::Shown(const view::ChoiceLine& line) const {
    // Titles of the file's own fields and codes are file text, shown in its code page.
    const document::Document* document = m_choice->GetDocument();
    if (!line.field || !document::HasFileText(line.field->FieldId()) || !document)
        return line.title;
    return view::DecodeCodePage(line.title, int(document->text_code_page));
}

std::wstring ColumnChoiceDialog::LineText(const view::ChoiceLine& line) const {
    return line.header ? line.title : L"    " + Shown(line);
}

void ColumnChoiceDialog::Fill() {
    m_available->Freeze();
    m_shown->Freeze();
    m_available->DeleteAllItems();
    m_shown->DeleteAllItems();
    m_widestAvailable = 0;
    m_widestShown = 0;
    wxFont bold = m_available->GetFont();
    bold.MakeBold();
    const wxColour band = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const auto& lines = m_choice->Available();
    for (size_t i = 0; i < lines.size(); ++i) {
        const view::ChoiceLine& line = lines[i];
        const wxString text(LineText(line));
        const long item = m_available->InsertItem(long(i), text);
        m_widestAvailable = std::max(m_widestAvailable, TextWidth(m_available, text, line.header));
        if (line.header) {
            m_available->SetItemFont(item, bold);
            m_available->SetItemBackgroundColour(item, band);
        }
    }
    for (size_t i = 0; i < m_choice->Shown().size(); ++i) {
        const wxString text(Shown(m_choice->Shown()[i]));
        m_shown->InsertItem(long(i), text);
        m_widestShown = std::max(m_widestShown, TextWidth(m_shown, text, false));
    }
    FitColumn(m_available, m_widestAvailable);
    FitColumn(m_shown, m_widestShown);
    m_available->Thaw();
    m_shown->Thaw();
    UpdateButtons();
}

void ColumnChoiceDialog::UpdateButtons() {
    const std::vector<int> shown = SelectedLines(*m_shown);
    // Add and Remove grey out under their own click, their lines gone. Add hands the keys to the
    // list it adds from, where the next field is chosen, not on to a button that closes.
    EnableKeepingKeys(*m_add, m_choice->CanAdd(SelectedLines(*m_available)), m_available);
    EnableKeepingKeys(*m_remove, m_choice->CanRemove(shown));
    EnableKeepingKeys(*m_up, m_choice->CanMoveUp(shown));
    EnableKeepingKeys(*m_down, m_choice->CanMoveDown(shown));
}

void ColumnChoiceDialog::OnAvailableSelected(wxListEvent& event) {
    // A group header is a caption, not a field: it never stays selected.
    const long item = event.GetIndex();
    const auto& lines = m_choice->Available();
    if (item >= 0 && size_t(item) < lines.size() && lines[size_t(item)].header)
        m_available->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    UpdateButtons();
}

void ColumnChoiceDialog::OnAdd() {
    const std::vector<int> added = SelectedLines(*m_available);
    // The list keeps its place, its top line where it was, with the field after the last one
    // added selected for the next Add: a list of hundreds of fields is read down, not again
    // from its top.
    const std::vector<view::ChoiceLine> before = m_choice->Available();
    const long top = m_available->GetTopItem();
    std::optional<view::ChoiceLine> next;
    if (!added.empty()) {
        for (size_t i = size_t(added.back()) + 1; i < before.size() && !next; ++i)
            if (before[i].field) next = before[i];
        for (int i = added.front() - 1; i >= 0 && !next; --i)
            if (before[size_t(i)].field) next = before[size_t(i)];
    }
    if (m_choice->Add(added)) m_changed = true;
    Fill();
    // The old top line, or the first line after it that is still listed.
    for (long i = std::max(top, 0L); i < long(before.size()); ++i) {
        if (const long line = LineOf(m_choice->Available(), before[size_t(i)]); line >= 0) {
            ScrollToTop(*m_available, line);
            break;
        }
    }
    if (const long line = next ? LineOf(m_choice->Available(), *next) : -1; line >= 0) {
        m_available->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_available->EnsureVisible(line);
        UpdateButtons();
    }
    // The added columns come at the end of the list: show them.
    if (m_shown->GetItemCount() > 0) m_shown->EnsureVisible(m_shown->GetItemCount() - 1);
}

void ColumnChoiceDialog::OnRemove() {
    if (!m_choice->CanRemove(SelectedLines(*m_shown))) return;
    if (m_choice->Remove(SelectedLines(*m_shown))) m_changed = true;
    Fill();
}

void ColumnChoiceDialog::OnMove(bool up) {
    const std::vector<int> selected = SelectedLines(*m_shown);
    if (up ? !m_choice->CanMoveUp(selected) : !m_choice->CanMoveDown(selected)) return;
    const int line = up ? m_choice->MoveUp(selected[0]) : m_choice->MoveDown(selected[0]);
    Fill();
    if (line < 0) return;
    m_changed = true;
    m_shown->SetFocus();
    m_shown->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_shown->EnsureVisible(line);
    UpdateButtons();
}

ColumnsDlg::ColumnsDlg(wxWindow* parent, view::Layout* layout, view::ViewSet& viewSet)
    : ColumnChoiceDialog(parent, Text(kColumnsTitle), viewSet, view::ColumnListKind::Main, layout) {}

ActivityResourcesColumnDlg::ActivityResourcesColumnDlg(wxWindow* parent, view::ViewSet& viewSet)
    : ColumnChoiceDialog(parent, Text(kResourcesTitle), viewSet, view::ColumnListKind::Resources,
                         nullptr) {}

RelationshipColumnsDlg::RelationshipColumnsDlg(wxWindow* parent, view::ViewSet& viewSet, int kind)
    : ColumnChoiceDialog(parent, Text(kind == 0 ? kPredecessorsTitle : kSuccessorsTitle), viewSet,
                         kind == 0 ? view::ColumnListKind::Predecessors
                                   : view::ColumnListKind::Successors,
                         nullptr) {}

SpreadsheetColumnsDlg::SpreadsheetColumnsDlg(wxWindow* parent, view::ViewSet& viewSet)
    : ColumnChoiceDialog(parent, Text(kSpreadsheetTitle), viewSet,
                         view::ColumnListKind::Spreadsheet, nullptr) {}

}  // namespace kestrel::dialogs
