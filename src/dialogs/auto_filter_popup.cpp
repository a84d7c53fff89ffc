#include "dialogs/auto_filter_popup.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

#include "dialogs/option_controls.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "views/activity_table.h"
#include "views/auto_filter.h"
#include "views/draw/code_page.h"

namespace kestrel::dialogs {
namespace {

constexpr int kTitleText = 327;
constexpr int kSelectAllText = 328;
constexpr int kBlankText = 329;
// How far the list draws a check box from the start of its line, and its text from the box.
constexpr int kCheckBoxMargin = 5;

// The band at the top: its line clears the column's filter; greyed when the column has none.
class ClearBand : public wxWindow {
public:
    ClearBand(wxWindow* parent, const wxString& title, bool enabled, std::function<void()> clicked)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
          m_title(title),
          m_enabled(enabled),
          m_clicked(std::move(clicked)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        const wxSize text = GetTextExtent(m_title);
        SetMinSize(wxSize(text.x + FromDIP(40), FromDIP(23)));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent&) { SetHover(true); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHover(false); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            if (m_enabled && m_clicked) m_clicked();
        });
    }
    bool IsBandEnabled() const noexcept { return m_enabled; }

private:
    void SetHover(bool on) {
        if (on == m_hover) return;
        m_hover = on;
        Refresh(false);
    }
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (m_hover && m_enabled) {
            dc.SetBrush(wxBrush(wxColour(197, 197, 197)));
            dc.DrawRectangle(1, 0, size.x - 6, size.y);
        }
        dc.SetBrush(wxBrush(wxColour(226, 229, 231)));
        dc.DrawRectangle(FromDIP(25), 1, 1, size.y - 2);
        dc.SetFont(GetFont());
        dc.SetTextForeground(m_enabled ? *wxBLACK : wxColour(150, 150, 150));
        const wxSize text = dc.GetTextExtent(m_title);
        dc.DrawText(m_title, FromDIP(32), (size.y - text.y) / 2);
    }

    wxString m_title;
    bool m_enabled;
    bool m_hover = false;
    std::function<void()> m_clicked;
};

}  // namespace

// The select-all line, then the values, each with its check box. The list is virtual: it draws
// the lines in view as they are asked for and never makes or measures them all, so that a column
// of 100,000 names opens at once.
class AutoFilterValueList final : public wxListCtrl {
public:
    /// `values` are the texts in list order; texts of the file show in `codePage`.
    AutoFilterValueList(wxWindow* parent, std::vector<std::wstring> values,
                        std::vector<char> checks, int codePage)
        : wxListCtrl(
              parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME),
          m_values(std::move(values)),
          m_checks(std::move(checks)),
          m_codePage(codePage),
          m_selectAll(platform::Text(kSelectAllText)),
          m_blank(platform::Text(kBlankText)) {
        EnableCheckBoxes();
        AppendColumn(wxString());
        SetItemCount(long(Count()));
    }

    /// The select-all line and the values.
    size_t Count() const noexcept { return m_values.size() + 1; }
    bool IsChecked(size_t line) const noexcept { return line < Count() && m_checks[line]; }
    void SetChecked(size_t line, bool on) {
        if (line < Count()) m_checks[line] = on;
    }
    wxString Shown(size_t line) const {
        if (line == 0) return m_selectAll;
        if (line >= Count()) return wxString();
        const std::wstring& text = m_values[line - 1];
        return text.empty() ? m_blank : wxString(view::DecodeCodePage(text, m_codePage));
    }
    /// Length in characters of the line's text as it stands in the file (the shown text's, but
    /// for the code page).
    size_t Length(size_t line) const noexcept {
        if (line == 0) return m_selectAll.length();
        return m_values[line - 1].empty() ? m_blank.length() : m_values[line - 1].length();
    }

private:
    wxString OnGetItemText(long item, long) const override { return Shown(size_t(item)); }
    bool OnGetItemIsChecked(long item) const override { return IsChecked(size_t(item)); }

    std::vector<std::wstring> m_values;
    std::vector<char> m_checks;  // the select-all line's first
    int m_codePage;
    wxString m_selectAll;
    wxString m_blank;
};

AutoFilterPopup::AutoFilterPopup(wxWindow* parent, view::View& table, uint32_t fieldId,
                                 std::function<void()> close, Relist relist)
    : wxPopupTransientWindow(parent, wxBORDER_NONE),
      m_table(table),
      m_close(std::move(close)),
      m_relist(std::move(relist)) {
    SetBackgroundColour(*wxWHITE);
    // The toolkit draws no border round a popup; without one of its own, the white popup would
    // melt into the white table beneath. Every child keeps a margin clear of this line.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh(false);
        event.Skip();
    });
    view::Layout* layout = table.IsActivityTableView() ? table.GetLayout() : nullptr;
    document::Document* document = table.GetDocument();
    m_session = std::make_unique<view::AutoFilterSession>(document, layout, fieldId);
    // Texts of the file are shown in its code page.
    const int codePage = document ? int(document->text_code_page) : 0;
    m_band = new ClearBand(this,
                           wxString(platform::MessageTexts::Instance().Format(
                               kTitleText, view::DecodeCodePage(m_session->Caption(), codePage))),
                           m_session->IsFiltered(), [this] { ClearColumn(); });

    std::vector<std::wstring> texts;
    std::vector<char> checks{1};
    texts.reserve(m_session->Values().size());
    checks.reserve(m_session->Values().size() + 1);
    for (const view::AutoFilterSession::Value& value : m_session->Values()) {
        texts.push_back(value.text);
        checks.push_back(value.checked);
        checks.front() = checks.front() && value.checked;
    }
    m_list = new AutoFilterValueList(this, std::move(texts), std::move(checks), codePage);
    for (size_t line = 1; line < m_list->Count(); ++line)
        m_checkedValues += IsChecked(line) ? 1 : 0;
    const int column = ColumnWidth();
    const int width = ListWidth(parent, column);
    m_list->SetMinSize(wxSize(width, FromDIP(280)));
    // One column the list's width, or the longest value's when wider: that one scrolls sideways.
    m_list->SetColumnWidth(0, std::max(column, width - Chrome()));

    m_ok = new wxButton(this, wxID_OK, OkText());
    m_cancel = new wxButton(this, wxID_CANCEL, CancelText());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, FromDIP(6));
    buttons->Add(m_cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_band, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(2));
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(6));
    top->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(6));
    SetSizerAndFit(top);

    wxWindow* lines = ListLinesWindow(*m_list);
    // Only a click on a check box toggles it, a second one at once as well.
    auto onCheckBox = [this](wxMouseEvent& event) {
        int flags = 0;
        const long line = m_list->HitTest(event.GetPosition(), flags);
        if (line >= 0 && CheckBoxRect(size_t(line)).Contains(event.GetPosition())) {
            Toggle(size_t(line));
            return;
        }
        event.Skip();
    };
    lines->Bind(wxEVT_LEFT_DOWN, onCheckBox);
    lines->Bind(wxEVT_LEFT_DCLICK, onCheckBox);
    lines->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const long line = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (event.GetKeyCode() == WXK_SPACE && line >= 0) {
            Toggle(size_t(line));
            return;
        }
        event.Skip();
    });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(); });
}

AutoFilterPopup::~AutoFilterPopup() = default;

wxListCtrl* AutoFilterPopup::List() const noexcept { return m_list; }

size_t AutoFilterPopup::LineCount() const noexcept { return m_list->Count(); }

int AutoFilterPopup::ColumnWidth() const {
    // Wide enough for the widest value, so that none is cut; the texts longest in characters are
    // the widest, and measuring only those keeps a column of 100,000 names quick.
    std::vector<std::pair<size_t, size_t>> lengths;
    lengths.reserve(m_list->Count());
    for (size_t line = 0; line < m_list->Count(); ++line)
        lengths.emplace_back(m_list->Length(line), line);
    const size_t measured = std::min<size_t>(lengths.size(), 200);
    std::partial_sort(lengths.begin(), lengths.begin() + ptrdiff_t(measured), lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    int text = 0;
    for (size_t i = 0; i < measured; ++i)
        text = std::max(text, m_list->GetTextExtent(m_list->Shown(lengths[i].second)).x);
    // The check box with its margins before the text, a margin after it.
    return text + wxRendererNative::Get().GetCheckBoxSize(m_list).x + 2 * kCheckBoxMargin +
           FromDIP(16);
}

int AutoFilterPopup::ListWidth(wxWindow* parent, int column) const {
    const int width = column + Chrome();
    // Never wider than most of the screen: a longer value scrolls sideways.
    const int display = wxDisplay::GetFromWindow(parent);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    return std::clamp(width, FromDIP(260), std::max(FromDIP(260), screen.width * 3 / 4));
}

int AutoFilterPopup::Chrome() const {
    // The scroll bar and the border round the lines.
    return wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list) + FromDIP(4);
}

wxRect AutoFilterPopup::CheckBoxRect(size_t line) const {
    wxRect rect;
    if (line >= m_list->Count() || !m_list->GetItemRect(long(line), rect)) return {};
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(m_list);
    return wxRect(rect.x + kCheckBoxMargin, rect.y + (rect.height - box.y) / 2, box.x, box.y);
}

bool AutoFilterPopup::IsChecked(size_t line) const { return m_list->IsChecked(line); }

bool AutoFilterPopup::IsFilterActive() const { return m_checkedValues + 1 < m_list->Count(); }

void AutoFilterPopup::Toggle(size_t line) {
    const size_t count = m_list->Count();
    if (line >= count) return;
    m_list->SetItemState(long(line), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const bool on = !IsChecked(line);
    if (line == 0) {
        for (size_t i = 0; i < count; ++i) m_list->SetChecked(i, on);
        m_checkedValues = on ? count - 1 : 0;
        m_list->RefreshItems(0, long(count) - 1);
        m_ok->Enable(on);
        return;
    }
    m_list->SetChecked(line, on);
    m_checkedValues = on ? m_checkedValues + 1 : m_checkedValues - 1;
    m_list->SetChecked(0, m_checkedValues + 1 == count);
    m_list->RefreshItem(long(line));
    m_list->RefreshItem(0);
    m_ok->Enable(m_checkedValues > 0);
}

void AutoFilterPopup::Apply() {
    if (m_finished) return;
    std::vector<bool> checks;
    for (size_t line = 1; line < m_list->Count(); ++line) checks.push_back(IsChecked(line));
    Relisted([&] {
        m_session->Apply(checks);
        if (m_table.IsActivityTableView())
            static_cast<view::ActivityTableView&>(m_table).ClearRevealedActivities();
        m_table.Regroup();
    });
    Finish();
}

void AutoFilterPopup::Relisted(const std::function<void()>& change) {
    if (m_relist) return m_relist(change);  // the owner shows the busy cursor
    wxBusyCursor busy;
    change();
}

void AutoFilterPopup::ClearColumn() {
    if (m_finished) return;
    Relisted([&] {
        m_session->Clear();
        m_table.Regroup();
    });
    Finish();
}

void AutoFilterPopup::Finish() {
    if (m_finished) return;
    m_finished = true;
    Dismiss();
    if (m_close) m_close();
}

void AutoFilterPopup::OnDismiss() {
    // A click elsewhere: the column's filter stays as it was.
    if (m_finished) return;
    m_finished = true;
    if (m_close) m_close();
}

}  // namespace kestrel::dialogs
