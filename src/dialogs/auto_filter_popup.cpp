#include "dialogs/auto_filter_popup.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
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
enum : int { kUnchecked = 0, kChecked = 1 };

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

wxBitmap CheckBitmap(wxWindow* window, bool checked) {
    const wxSize size(16, 16);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), checked ? int(wxCONTROL_CHECKED) : 0);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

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
    auto shown = [codePage](const std::wstring& text) {
        return wxString(view::DecodeCodePage(text, codePage));
    };
    m_band = new ClearBand(this,
                           wxString(platform::MessageTexts::Instance().Format(
                               kTitleText, view::DecodeCodePage(m_session->Caption(), codePage))),
                           m_session->IsFiltered(), [this] { ClearColumn(); });

    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_NO_BUTTONS |
                                wxTR_SINGLE | wxBORDER_THEME);
    auto* images = new wxImageList(16, 16, true, 2);
    images->Add(CheckBitmap(m_tree, false));
    images->Add(CheckBitmap(m_tree, true));
    m_tree->AssignStateImageList(images);
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    m_items.push_back(m_tree->AppendItem(root, platform::Text(kSelectAllText)));
    bool all = true;
    for (const view::AutoFilterSession::Value& value : m_session->Values()) {
        const wxTreeItemId item = m_tree->AppendItem(
            root, value.text.empty() ? wxString(platform::Text(kBlankText)) : shown(value.text));
        m_tree->SetItemState(item, value.checked ? kChecked : kUnchecked);
        m_items.push_back(item);
        all = all && value.checked;
    }
    m_tree->SetItemState(m_items.front(), all ? kChecked : kUnchecked);
    m_tree->SetMinSize(TreeSize(parent));

    m_ok = new wxButton(this, wxID_OK, OkText());
    m_cancel = new wxButton(this, wxID_CANCEL, CancelText());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, FromDIP(6));
    buttons->Add(m_cancel, 0);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_band, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(2));
    top->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(6));
    top->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(6));
    SetSizerAndFit(top);

    m_tree->Bind(wxEVT_LEFT_DOWN, &AutoFilterPopup::OnTreeDown, this);
    m_tree->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE && m_tree->GetSelection().IsOk()) {
            Toggle(m_tree->GetSelection());
            return;
        }
        event.Skip();
    });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(); });
}

AutoFilterPopup::~AutoFilterPopup() = default;

wxSize AutoFilterPopup::TreeSize(wxWindow* parent) const {
    // Wide enough for the widest value, so that none is cut; the texts longest in characters are
    // the widest, and measuring only those keeps a column of 100,000 names quick.
    std::vector<std::pair<size_t, wxTreeItemId>> lengths;
    lengths.reserve(m_items.size());
    for (const wxTreeItemId& item : m_items) lengths.emplace_back(m_tree->GetItemText(item).length(), item);
    const size_t measured = std::min<size_t>(lengths.size(), 200);
    std::partial_sort(lengths.begin(), lengths.begin() + ptrdiff_t(measured), lengths.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    int text = 0;
    for (size_t i = 0; i < measured; ++i)
        text = std::max(text, m_tree->GetTextExtent(m_tree->GetItemText(lengths[i].second)).x);
    // The check box and the indent before the text, the scroll bar after it.
    const int width = text + int(m_tree->GetIndent()) + FromDIP(16) + FromDIP(24) +
                      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_tree);
    // Never wider than most of the screen: a longer value scrolls sideways.
    const int display = wxDisplay::GetFromWindow(parent);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    return wxSize(std::clamp(width, FromDIP(260), std::max(FromDIP(260), screen.width * 3 / 4)),
                  FromDIP(280));
}

bool AutoFilterPopup::IsChecked(const wxTreeItemId& item) const {
    return item.IsOk() && m_tree->GetItemState(item) == kChecked;
}

void AutoFilterPopup::SetChecked(const wxTreeItemId& item, bool on) {
    m_tree->SetItemState(item, on ? kChecked : kUnchecked);
}

bool AutoFilterPopup::IsFilterActive() const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (!IsChecked(m_items[i])) return true;
    return false;
}

void AutoFilterPopup::Toggle(const wxTreeItemId& item) {
    if (!item.IsOk() || m_items.empty()) return;
    m_tree->SelectItem(item);
    const bool on = !IsChecked(item);
    SetChecked(item, on);
    if (item == m_items.front()) {
        for (size_t i = 1; i < m_items.size(); ++i) SetChecked(m_items[i], on);
        m_ok->Enable(on);
        return;
    }
    bool all = true, any = false;
    for (size_t i = 1; i < m_items.size(); ++i) {
        const bool checked = IsChecked(m_items[i]);
        all = all && checked;
        any = any || checked;
    }
    SetChecked(m_items.front(), all);
    m_ok->Enable(any);
}

void AutoFilterPopup::OnTreeDown(wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
    // Only the check box toggles; the tree does no toggling of its own.
    if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        Toggle(item);
        return;
    }
    event.Skip();
}

void AutoFilterPopup::Apply() {
    if (m_finished) return;
    std::vector<bool> checks;
    for (size_t i = 1; i < m_items.size(); ++i) checks.push_back(IsChecked(m_items[i]));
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
