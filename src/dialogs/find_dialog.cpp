/*
 * Builds the find box and runs a search from what its controls hold. Prepare finds out which kind
 * of table is shown, lists the fields that can be searched there and restores the options kept for
 * that kind; SetUpInput then shows the text box or the list of fixed values, whichever suits the
 * chosen field. FindNext passes the state of the controls to the row search. A line of the field
 * list becomes a field id through m_fieldIds at the same index, and m_table says which kind those
 * ids belong to, so Prepare has to run first.
 */
#include "dialogs/find_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_ids.h"
#include "catalogue/field_kinds.h"
#include "model/document.h"
#include "views/draw/code_page.h"
#include "views/find_search.h"
#include "views/view.h"

namespace kestrel::dialogs {
namespace {

constexpr int kNoMatchMessage = 247;
constexpr int kTitleText = 3410;
constexpr int kFieldText = 3411;
constexpr int kWhatText = 3412;
constexpr int kWholeText = 3413;
constexpr int kCaseText = 3414;
constexpr int kDirectionText = 3415;
constexpr int kUpText = 3416;
constexpr int kDownText = 3417;
constexpr int kFindNextText = 3418;
constexpr int kCloseText = 3419;

}  // namespace

FindDialog::FindDialog(wxWindow* parent, FindHost host)
    : wxDialog(parent, wxID_ANY, Text(kTitleText)), m_host(std::move(host)) {
    m_field = new wxChoice(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(260, -1)));
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(260, -1)),
                            wxTE_PROCESS_ENTER);
    m_value = new wxChoice(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(260, -1)));
    m_whole = new wxCheckBox(this, wxID_ANY, Text(kWholeText));
    m_case = new wxCheckBox(this, wxID_ANY, Text(kCaseText));
    auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(kDirectionText));
    m_up = new wxRadioButton(direction->GetStaticBox(), wxID_ANY, Text(kUpText), wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
    m_down = new wxRadioButton(direction->GetStaticBox(), wxID_ANY, Text(kDownText));
    direction->Add(m_up, 0, wxALL, FromDIP(4));
    direction->Add(m_down, 0, wxALL, FromDIP(4));
    m_next = new wxButton(this, wxID_OK, Text(kFindNextText));
    m_close = new wxButton(this, wxID_CANCEL, Text(kCloseText));
    m_next->SetDefault();

    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    AddLabelled(*grid, this, Text(kFieldText), m_field);
    // Both inputs share one grid cell: SetUpInput hides one of them, and a sizer gives no room to
    // a hidden window.
    auto* what = new wxBoxSizer(wxVERTICAL);
    what->Add(m_text, 0, wxEXPAND);
    what->Add(m_value, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(kWhatText)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(what, 0, wxEXPAND);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    checks->Add(m_whole, 0, wxBOTTOM, FromDIP(4));
    checks->Add(m_case, 0);
    options->Add(checks, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, FromDIP(12));
    options->Add(direction, 0);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(grid, 0, wxEXPAND | wxBOTTOM, FromDIP(10));
    left->Add(options, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(m_next, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    buttons->Add(m_close, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxALL, FromDIP(10));
    top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(top);

    m_field->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetUpInput(); });
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_next->Enable(!m_text->IsEmpty()); });
    m_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (m_next->IsEnabled()) FindNext();
    });
    // The event is not skipped, so the dialog's own handling of wxID_OK, which would end it, does
    // not run and the box stays open for the next search.
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // Close here is the class's own method, which hides wxWindow::Close, so no second close event
    // is sent.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });
}

void FindDialog::Prepare() {
    m_field->Clear();
    m_fieldIds.clear();
    // Reset before the checks below, so that an early return leaves no table kind behind for
    // FindNext or SaveOptions to act on.
    m_table = -1;
    m_down->SetValue(true);
    view::View* table = m_host.table ? m_host.table() : nullptr;
    view::FindTable kind;
    const document::Document* document = table ? table->GetDocument() : nullptr;
    // The order matters: the pointers are tested before they are used, and kind is read only once
    // FindTableOf has returned true. When a test fails the field list stays empty and SetUpInput
    // falls back to an empty text box with Find Next disabled.
    if (!table || !document || !document->fields || !table->GetLayout() ||
        !view::FindTableOf(*table, kind)) {
        SetUpInput();
        return;
    }
    m_table = int(kind);
    const int codePage = int(document->text_code_page);
    for (const document::FieldDef* def : view::FindableFields(*document->fields, kind)) {
        // The file's own fields are named in its code page.
        const std::wstring title = document::HasFileText(def->FieldId())
                                       ? view::DecodeCodePage(def->GetTitle(), codePage)
                                       : def->GetTitle();
        m_field->Append(wxString(title));
        m_fieldIds.push_back(def->FieldId());
    }
    if (!m_host.settings) return SetUpInput();
    const view::FindOptions& options = m_host.settings->For(kind);
    m_whole->SetValue(options.wholeValue);
    m_case->SetValue(options.matchCase);
    (options.down ? m_down : m_up)->SetValue(true);
    // SetSelection sends no wxEVT_CHOICE, so SetUpInput has to be called by hand afterwards. If
    // the remembered field is not among the listed ones, no line is selected and the text input is
    // shown.
    for (size_t i = 0; i < m_fieldIds.size(); ++i)
        if (m_fieldIds[i] == options.fieldId) m_field->SetSelection(int(i));
    SetUpInput();
}

void FindDialog::SetUpInput() {
    const int line = m_field->GetSelection();
    const view::View* table = m_host.table ? m_host.table() : nullptr;
    const document::Document* document = table ? table->GetDocument() : nullptr;
    const document::FieldDef* def = nullptr;
    if (line != wxNOT_FOUND && size_t(line) < m_fieldIds.size() && document && document->fields)
        def = document->fields->FindById(m_fieldIds[size_t(line)]);
    // No selection, or an id the current document does not know, counts as a text field.
    m_valueKind = def ? def->ValueKind() : document::kTextKind;
    const bool text = m_valueKind == document::kTextKind;
    m_text->Show(text);
    m_value->Show(!text);
    if (text) {
        m_text->Clear();
        m_next->Enable(false);
        m_text->SetFocus();
    } else {
        m_value->Clear();
        for (const std::wstring& choice : view::FindValueChoices(m_valueKind)) m_value->Append(wxString(choice));
        if (m_value->GetCount() > 0) m_value->SetSelection(0);
        m_next->Enable(true);
        m_value->SetFocus();
    }
    // A fixed value is found as it is shown; the options keep their state for the next text field.
    m_whole->Enable(text);
    m_case->Enable(text);
    Layout();
}

// Enter in the text box and the button both come here. A mayMove that answers false stops
// everything, the redraw included; a missing one counts as consent.
void FindDialog::FindNext() {
    if (m_host.mayMove && !m_host.mayMove()) return;
    view::View* table = m_host.table ? m_host.table() : nullptr;
    const int line = m_field->GetSelection();
    auto* rows = dynamic_cast<view::TableView*>(table);
    view::FindTable kind;
    // The table shown may have changed since Prepare, and m_fieldIds only fits the kind it was
    // filled for. With m_table at 1 and a shown kind of 2, nothing is searched and no message
    // appears; only redraw runs.
    if (rows && rows->GetDocument() && line != wxNOT_FOUND && size_t(line) < m_fieldIds.size() &&
        view::FindTableOf(*rows, kind) && int(kind) == m_table) {
        view::FindOptions options;
        options.fieldId = m_fieldIds[size_t(line)];
        options.wholeValue = m_whole->GetValue();
        options.matchCase = m_case->GetValue();
        options.down = m_down->GetValue();
        const wxString search =
            m_valueKind == document::kTextKind ? m_text->GetValue() : m_value->GetStringSelection();
        wxBusyCursor busy;
        if (view::FindNextRow(*rows, options.fieldId, search.ToStdWstring(), options) ==
            view::FindOutcome::Found) {
            if (m_host.found) m_host.found();
        } else if (m_host.message) {
            m_host.message(kNoMatchMessage, {});
        }
    }
    if (m_host.redraw) m_host.redraw();
}

// Writes to the kind recorded by Prepare, whatever table is shown by now. It must be called before
// Prepare runs for another kind, since that overwrites the controls; without a selected line the
// remembered field stays as it was.
void FindDialog::SaveOptions() {
    if (m_table < 0 || !m_host.settings) return;
    view::FindOptions& options = m_host.settings->For(view::FindTable(m_table));
    options.wholeValue = m_whole->GetValue();
    options.matchCase = m_case->GetValue();
    options.down = m_down->GetValue();
    const int line = m_field->GetSelection();
    if (line != wxNOT_FOUND && size_t(line) < m_fieldIds.size()) options.fieldId = m_fieldIds[size_t(line)];
}

// The host is told last, because its callback arranges for the dialog to be destroyed; no member
// is touched after it.
void FindDialog::Close() {
    Hide();
    if (m_host.closed) m_host.closed();
}

}  // namespace kestrel::dialogs
