// In-place editing of the table pane in progress-update mode: the editor is a child control of
// the pane placed exactly over the cell; what it opens with and what it commits are decided in
// progress_view.cpp and the store's rules (update/progress_rules.h). A text it cannot commit
// stays, with a note beside the cell.
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/dcbuffer.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/pane_host.h"
#include "app/view_access.h"
#include "catalogue/field_catalog.h"
#include "catalogue/field_def.h"
#include "catalogue/field_kinds.h"
#include "layouts/layout.h"
#include "layouts/settings_file.h"
#include "model/assignment_record.h"
#include "model/document.h"
#include "model/resource_record.h"
#include "model/task_record.h"
#include "platform/message_texts.h"
#include "update/progress_rules.h"
#include "update/progress_updates.h"
#include "update/update_messages.h"
#include "values/s_date.h"
#include "values/s_string.h"
#include "views/cell_cursor.h"
#include "views/draw/display_scale.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

// Control ids of the editors, per kind, in the activity table and the assignment table.
int EditorId(EditorKind kind, bool activityTable, bool codeColumn) {
    switch (kind) {
    case EditorKind::Integer: return activityTable ? 1392 : 1399;
    case EditorKind::Decimal: return activityTable ? 1393 : 1400;
    case EditorKind::Percent: return activityTable ? 1394 : 1401;
    case EditorKind::Choice: return codeColumn ? 1397 : 1395;
    case EditorKind::Date: return activityTable ? 1396 : 1402;
    case EditorKind::Text: return activityTable ? 1398 : 1403;
    default: return wxID_ANY;
    }
}

bool IsLineEditor(EditorKind kind) {
    return kind == EditorKind::Integer || kind == EditorKind::Decimal ||
           kind == EditorKind::Percent || kind == EditorKind::Text;
}

// Today at 00:00 on the wall clock: the day a date editor opens on over an empty cell.
int64_t TodayAsWallClock() {
    const wxDateTime today = wxDateTime::Today();
    return s_date(today.GetYear(), int32_t(today.GetMonth()) + 1, today.GetDay(), 0, 0).as_int64();
}

// The date a date editor opens on, as it shows it: the cell's own (`opened`), else today at the
// hour a date typed without one would take, never at the clock's time, which nobody typed.
std::wstring OpeningDateText(std::optional<int64_t> opened, const EditTarget& target,
                             const document::FieldDef& field) {
    const int64_t seconds =
        opened ? *opened
               : document::CommittedDate(
                     {TodayAsWallClock(), false},
                     {std::nullopt, ActivityCalendarOf(target), field.TakesEndOfWork()});
    return document::FormatDateTime(
        document::BuildDateTimeFormat(SavedSettings().display.dateFormat), seconds);
}

// How far in from its left edge a table draws a cell's text (at scale 1).
constexpr float kCellTextInset = 5.0f;

// The line under a refused text: how to go on, with a date as the editor reads one, a number
// as the editor of its kind takes one.
constexpr int kNoteTypeADate = 420;   // %1: a date written as the editor shows dates
constexpr int kNoteCorrectIt = 421;
constexpr int kNoteTypeAWholeNumber = 424;
constexpr int kNoteTypeANumber = 425;
constexpr int kNoteTypeAPercent = 426;
// Why an emptied date, number or text is refused, and how to drop the edit pending instead.
constexpr int kNoteDateEmptied = 423;
constexpr int kNoteNumberEmptied = 427;
constexpr int kNoteTextEmptied = 428;
// A cell named in a message: %1 the field's caption, %2 the activity ID (of an assignment: %2
// the resource, %3 the activity ID).
constexpr int kCellOfActivity = 431;
constexpr int kCellOfAssignment = 432;
// Why a text the editor could not hold whole is not taken.
constexpr int kNoteLongerThanTheEditor = 448;

wxFont EditorFont() {
    return wxFont(wxFontInfo(wxSize(0, std::max(1, int(15 * view::GetDisplayScale()))))
                      .FaceName("Carlito")
                      .Bold());
}

// The one-line editor over a cell (client pixels), holding `text`: whatever is typed or pasted
// into it stays as it is, for the commit to read whole. Its text is set in from the left edge as
// the cell's text is, so that its first character shows whole.
class LineEditor final : public wxTextCtrl {
public:
    LineEditor(wxWindow* parent, int id, const wxRect& rect, const std::wstring& text)
        : wxTextCtrl(parent, id, wxString(), rect.GetPosition(), rect.GetSize(),
                     wxBORDER_NONE | wxTE_PROCESS_ENTER) {
        SetFont(EditorFont());
        SetLeftMargin(int(kCellTextInset * view::GetDisplayScale()));
        ChangeValue(text);
        // Placed again once the font is set: the control must not grow past the cell.
        SetSize(rect);
    }

private:
    void SetLeftMargin(int pixels) {
#ifdef __WXGTK3__
        // The toolkit's entry takes no margins but a style's padding.
        const std::string style = "entry { padding-left: " + std::to_string(pixels) + "px; }";
        GTKApplyCssStyle(style.c_str());
#else
        SetMargins(pixels);
#endif
    }
};

// Pale amber with dark text: read at a glance on the white table, in every frame theme.
wxColour NoteFill() { return wxColour(255, 244, 206); }
wxColour NoteBorder() { return wxColour(191, 144, 0); }
wxColour NoteText() { return wxColour(36, 31, 20); }

// Why the open editor's text was not taken, in a box beside its cell: read where the eye is,
// without the pointer. Its text is kept whole (Text) and wrapped only as it is laid out.
class EditorNote final : public wxWindow {
public:
    explicit EditorNote(wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &EditorNote::OnPaint, this);
    }
    bool AcceptsFocus() const override { return false; }

    /// Shows the text below the cell (above it when the pane has no room below), as wide as its
    /// longest line up to the pane's width, and inside the pane.
    void Place(const std::wstring& text, const wxRect& cell, const wxSize& client) {
        m_text = text;
        SetLabel(text);
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int pad = FromDIP(6);
        const int most = std::max(FromDIP(120), std::min(client.x, FromDIP(560)) - 2 * pad - 2);
        m_lines = Wrap(dc, text, most);
        int width = 0;
        for (const wxString& line : m_lines) width = std::max(width, dc.GetTextExtent(line).x);
        m_lineHeight = dc.GetCharHeight();
        const wxSize size(width + 2 * pad + 2, int(m_lines.size()) * m_lineHeight + 2 * pad);
        const int gap = FromDIP(2);
        int x = std::min(cell.x, client.x - size.x);
        int y = cell.GetBottom() + 1 + gap;
        if (y + size.y > client.y && cell.y - gap - size.y >= 0) y = cell.y - gap - size.y;
        x = std::max(x, 0);
        SetSize(x, y, size.x, size.y);
        Show();
        Raise();
        Refresh();
    }

    const std::wstring& Text() const noexcept { return m_text; }

private:
    // Words onto lines no wider than `most`, a word wider than that cut where it must be; the
    // text's own line breaks kept.
    static std::vector<wxString> Wrap(wxDC& dc, const std::wstring& text, int most) {
        std::vector<wxString> lines;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) end = text.size();
            wxString line;
            size_t at = start;
            while (at < end) {
                size_t next = text.find(L' ', at);
                if (next == std::wstring::npos || next > end) next = end;
                wxString word(text.substr(at, next - at));
                const wxString joined = line.empty() ? word : line + L' ' + word;
                if (dc.GetTextExtent(joined).x <= most) {
                    line = joined;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    // A typed text without blanks may be wider than the pane.
                    while (word.length() > 1 && dc.GetTextExtent(word).x > most) {
                        size_t fit = 1;
                        while (fit < word.length() &&
                               dc.GetTextExtent(word.Left(fit + 1)).x <= most)
                            ++fit;
                        lines.push_back(word.Left(fit));
                        word = word.Mid(fit);
                    }
                    line = word;
                }
                at = next + 1;
            }
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(wxPen(NoteBorder()));
        dc.SetBrush(wxBrush(NoteFill()));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(GetFont());
        dc.SetTextForeground(NoteText());
        const int pad = FromDIP(6);
        for (size_t i = 0; i < m_lines.size(); ++i)
            dc.DrawText(m_lines[i], pad + 1, pad + int(i) * m_lineHeight);
    }

    std::wstring m_text;
    std::vector<wxString> m_lines;
    int m_lineHeight = 0;
};

}  // namespace

bool PaneHost::IsEditingMode() const {
    if (!m_view || !(m_view->IsActivityTableView() || m_view->IsAssignmentTableView()))
        return false;
    const document::Document* doc = m_view->GetDocument();
    const document::ProgressUpdates* updates = doc ? document::ProgressUpdates::Find(*doc) : nullptr;
    return updates && updates->IsModeOn();
}

namespace {

const document::FieldDef* FieldOfId(view::View& view, uint32_t fieldId) {
    const document::Document* doc = view.GetDocument();
    if (!doc || !doc->fields) return nullptr;
    return view.IsActivityTableView() ? doc->fields->FindActivityField(fieldId)
                                      : doc->fields->FindAssignmentField(fieldId);
}

const document::FieldDef* FieldOfColumn(view::View& view, int column) {
    view::Layout* layout = view.GetLayout();
    const view::Column* target =
        layout && column >= 0 ? layout->GetColumn(uint32_t(column)) : nullptr;
    return target ? FieldOfId(view, target->FieldId()) : nullptr;
}

// A list dropped down from the cell (client pixels): as wide as the cell or its longest item, a
// line per item up to eight, kept inside the pane; `selected` chosen (none for -1).
wxListBox* NewChoiceList(wxWindow* pane, int id, const wxRect& rect,
                         const std::vector<std::wstring>& items, int selected) {
    wxArrayString choices;
    for (const std::wstring& item : items) choices.Add(item);
    auto* list = new wxListBox(pane, id, rect.GetPosition(), rect.GetSize(), choices,
                               wxLB_SINGLE | wxBORDER_SIMPLE);
    list->SetFont(EditorFont());
    const wxSize best = list->GetBestSize();
    const int lines = std::min<int>(std::max<size_t>(items.size(), 1), 8);
    const int lineHeight = std::max(rect.height, list->GetCharHeight() + 8);
    int height = lines * lineHeight + 4;
    height = std::min(height, std::max(rect.height, pane->GetClientSize().y - rect.y));
    list->SetSize(rect.x, rect.y, std::max(rect.width, best.x), height);
    if (selected >= 0) list->SetSelection(selected);
    return list;
}

// The clipboard's text; empty when it holds none or cannot be opened.
std::wstring ClipboardText() {
    wxClipboardLocker lock;
    wxTextDataObject data;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return {};
    return data.GetText().ToStdWstring();
}

// A text as a note names it: a long one by its beginning, so that the note stays readable.
std::wstring Quoted(const std::wstring& text) {
    constexpr size_t kMost = 40;
    return L"\"" + (text.size() > kMost ? text.substr(0, kMost - 8) + L"\u2026" : text) + L"\"";
}

// The toolkit's one-line entry holds 65,534 bytes of UTF-8 and cuts whatever goes in past them
// without a word: a text that reaches its last character cannot be told from one cut to it.
bool FillsTheEntry(const std::wstring& text) {
    return wxString(text).utf8_str().length() + 4 > 65534;
}

// The editor's text with `inserted` in place of its selection.
std::wstring WithInserted(const wxTextCtrl& text, const std::wstring& inserted) {
    long from = 0, to = 0;
    text.GetSelection(&from, &to);
    std::wstring whole = text.GetValue().ToStdWstring();
    from = std::clamp(from, 0L, long(whole.size()));
    to = std::clamp(to, from, long(whole.size()));
    return whole.replace(size_t(from), size_t(to - from), inserted);
}

// The note beside an editor whose text was refused: the text and what is wrong with it, or why
// it may not be empty; then how to go on (`dateExample`: a date as the editor shows dates).
std::wstring RefusalNote(EditorKind kind, const std::wstring& typed, const EditorReading& read,
                         const std::wstring& dateExample) {
    const platform::MessageTexts& texts = platform::MessageTexts::Instance();
    std::wstring next;
    switch (kind) {
    case EditorKind::Date: next = texts.Format(kNoteTypeADate, dateExample); break;
    case EditorKind::Integer: next = texts.Get(kNoteTypeAWholeNumber); break;
    case EditorKind::Decimal: next = texts.Get(kNoteTypeANumber); break;
    case EditorKind::Percent: next = texts.Get(kNoteTypeAPercent); break;
    default: next = texts.Get(kNoteCorrectIt); break;
    }
    if (read.emptied) {
        const int why = kind == EditorKind::Date   ? kNoteDateEmptied
                        : kind == EditorKind::Text ? kNoteTextEmptied
                                                   : kNoteNumberEmptied;
        return texts.Get(why) + L"\n" + next;
    }
    document::RefusedCell cell;
    cell.reason = read.refused.value_or(document::Refusal::NotANumber);
    return Quoted(typed) + L" " + document::RefusalText(cell) + L".\n" + next;
}

}  // namespace

bool PaneHost::BeginCellEditByKey(EditKey key, wchar_t typed) {
    if (m_editor || !IsEditingMode()) return false;
    view::CellCursor* cursor = m_view->GetCellCursor();
    if (!cursor) return false;
    view::Column* column = nullptr;
    view::Row* row = nullptr;
    if (!m_view->IsCellEditable(cursor->GetColumn(), cursor->GetRowIndex(), &column, &row) ||
        !column || !row)
        return false;
    const document::FieldDef* field = FieldOfColumn(*m_view, cursor->GetColumn());
    if (!field) return false;
    const EditorKind kind = EditorKindOf(*field, m_view->IsActivityTableView());
    if (!AcceptsKey(kind, IsCodeColumn(*field), key)) return false;
    return CreateCellEditor(cursor->GetColumn(), cursor->GetRowIndex(), key, typed);
}

bool PaneHost::BeginCellEdit(int x, int y) {
    if (m_editor || !IsEditingMode()) return false;
    view::Column* column = nullptr;
    view::Row* row = nullptr;
    if (!m_view->HitTestCell(float(x), float(y), &column, &row) || !column || !row) return false;
    view::CellCursor* cursor = m_view->GetCellCursor();
    view::Layout* layout = m_view->GetLayout();
    if (!cursor || !layout) return false;
    int index = -1;
    for (uint32_t k = 0; k < uint32_t(std::max(layout->GetColumnCount(), 0)); ++k)
        if (layout->GetColumn(k) == column) index = int(k);
    if (index < 0) return false;
    cursor->SetPosition(index, int32_t(row->GetVisibleIndex()));
    return CreateCellEditor(index, int(row->GetVisibleIndex()), EditKey::Enter, 0);
}

bool PaneHost::CreateCellEditor(int column, int row, EditKey key, wchar_t typed) {
    if (m_editor || !m_view || !m_view->GetDocument()) return false;
    const document::FieldDef* field = FieldOfColumn(*m_view, column);
    view::Row* target = m_view->GetVisibleRows().At(row);
    document::ProgressUpdates* updates = document::ProgressUpdates::Find(*m_view->GetDocument());
    if (!field || !target || !updates) return false;
    const bool activityTable = m_view->IsActivityTableView();
    const EditorKind kind = EditorKindOf(*field, activityTable);
    const EditTarget edited = EditTarget::Of(*target);
    if (kind == EditorKind::None || !edited) return false;

    // Typing edits only a cell the planner sees: one cut at the pane's edges comes whole first.
    const wxRect cell = ContentCell(*m_view, column, row);
    RevealCell(cell);
    const wxRect rect(cell.x - m_scrollX, cell.y - m_scrollY, cell.width, cell.height);
    const int id = EditorId(kind, activityTable, IsCodeColumn(*field));
    // What the cell shows: its own value while updates are hidden.
    const s_val* own = target->GetColumnValue(int(field->FieldId()));
    const s_val& shown = updates->HidesUpdates()
                             ? (own ? *own : s_val::null_value())
                             : ShownValue(*updates, *target, field->FieldId());

    // An editor holds no edit while it holds its cell's value (m_editShownText, m_editShownChoice).
    // Over an empty cell a code list opens on its first item and a date editor on a day: edits
    // from the start. Opened by a character, an editor holds that character as typed.
    const bool byCharacter = typed != 0 && key != EditKey::Enter;
    if (kind == EditorKind::Choice) {
        const std::vector<std::wstring> items = ChoiceItems(*m_view->GetDocument(), *field);
        const ChoiceOpening opening = OpenChoice(items, shown.to_string(), IsCodeColumn(*field));
        m_editShownChoice = opening.own;
        wxListBox* list = NewChoiceList(this, id, rect, items, opening.selected);
        list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            CallAfter([this] { EndCellEdit(true); });
        });
        m_editor = list;
    } else if (kind == EditorKind::Date) {
        m_editOpened = document::DateOf(&shown);
        const std::wstring opening = OpeningDateText(m_editOpened, edited, *field);
        m_editShownText = m_editOpened ? opening : std::wstring();
        m_editor = new LineEditor(this, id, rect, opening);
    } else {
        m_editShownText = EditorText(kind, shown);
        m_editTakenText = byCharacter ? std::wstring(1, typed) : m_editShownText;
        auto* text = new LineEditor(this, id, rect, m_editTakenText);
        if (kind == EditorKind::Text) HoldTextWhole(*text);
        m_editor = text;
    }
    m_editorKind = kind;
    m_editTarget = edited;
    m_editField = field->FieldId();
    m_editColumn = column;
    m_editRow = row;
    const view::Row* selected = m_view->GetSelectedRow();
    m_editSelected = selected ? selected->GetRecord() : nullptr;
    m_editCell = EditedCellRect(m_editRow, m_editColumn);
    m_editor->Bind(wxEVT_KEY_DOWN, &PaneHost::OnEditorKey, this);
    m_editor->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(m_editor)) {
        if (byCharacter)
            text->SetInsertionPointEnd();
        else
            text->SelectAll();
    }
    return true;
}

bool PaneHost::CommitCellEdit(std::wstring* why) {
    if (!m_editor || !m_view || !m_view->GetDocument()) return false;
    document::ProgressUpdates* updates = document::ProgressUpdates::Find(*m_view->GetDocument());
    // The record and field the editor opened on, wherever a listing since has put them.
    const document::FieldDef* field = FieldOfId(*m_view, m_editField);
    const EditTarget& target = m_editTarget;
    if (!updates || !field || !target) return false;
    // An editor that holds what its cell shows holds no edit of the planner's: nothing to store.
    if (!EditorHoldsChange()) return true;
    EditorReading read;
    std::wstring typed;
    if (auto* list = dynamic_cast<wxListBox*>(m_editor)) {
        const int selected = list->GetSelection();
        read.value = ChoiceValue(*field, selected == wxNOT_FOUND
                                             ? std::wstring()
                                             : list->GetString(unsigned(selected)).ToStdWstring());
        if (!read.value) return true;  // nothing chosen: nothing to store, nothing wrong
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(m_editor)) {
        typed = text->GetValue().ToStdWstring();
        if (m_editorKind == EditorKind::Date) {
            if (typed.find_first_not_of(L' ') == std::wstring::npos) {
                // An empty cell in a workbook reads as no value: the schedule's date would come
                // back after Save, and a date saved there before would be lost.
                read.emptied = true;
            } else if (auto date = document::ParseDateTime(
                           document::BuildDateTimeFormat(SavedSettings().display.dateFormat), typed)) {
                // The cell's value before is the one the editor opened on.
                read.value.reset(new s_date(document::CommittedDate(
                    *date, {m_editOpened, ActivityCalendarOf(target), field->TakesEndOfWork()})));
            } else {
                read.refused = document::Refusal::NotADate;
            }
        } else {
            read = ReadEditorText(m_editorKind, typed);
        }
    }
    if (read.value)
        read.refused = target.activity
                           ? updates->RefusalOfActivityValue(field->FieldId(), *read.value)
                           : updates->RefusalOfAssignmentValue(field->FieldId(), *read.value);
    if (!read.value || read.refused) {
        if (why) {
            // The date the editor opened on as an example.
            const std::wstring example = m_editorKind == EditorKind::Date
                                             ? OpeningDateText(m_editOpened, target, *field)
                                             : std::wstring();
            *why = RefusalNote(m_editorKind, typed, read, example);
        }
        return false;
    }
    return StoreCellEdit(*updates, target, field->FieldId(), *read.value);
}

bool PaneHost::EndCellEdit(bool commit) {
    if (!m_editor) return true;
    if (commit) {
        std::wstring why;
        if (!CommitCellEdit(&why) && !why.empty()) {
            ShowEditorNote(why);
            wxBell();
            return false;
        }
    }
    wxWindow* editor = m_editor;
    m_editor = nullptr;
    m_editorKind = EditorKind::None;
    m_editTarget = {};
    m_editField = 0;
    m_editColumn = m_editRow = -1;
    m_editSelected = nullptr;
    editor->Hide();
    if (m_editorNote) m_editorNote->Hide();
    // Never destroyed inside its own handler: the key or click that closed it is still running.
    CallAfter([editor] { editor->Destroy(); });
    if (editor->HasFocus() || FindFocus() == nullptr) SetFocus();
    Refresh(true);
    return true;
}

bool PaneHost::EditorHoldsChange() const {
    // Held against the cell's own value, however the editor opened: over an empty cell a code
    // list's first item and a date editor's day are edits from the start.
    if (auto* list = dynamic_cast<wxListBox*>(m_editor)) {
        const int selected = list->GetSelection();
        return selected != wxNOT_FOUND && selected != m_editShownChoice;
    }
    if (auto* text = dynamic_cast<wxTextCtrl*>(m_editor))
        return text->GetValue().ToStdWstring() != m_editShownText;
    return false;
}

bool PaneHost::KeepEditorValue() {
    // Committed as Enter commits: an editor that holds no edit closes, storing nothing.
    return EndCellEdit(true);
}

bool PaneHost::CommitEditorFirst() {
    if (KeepEditorValue()) return true;
    // Escape and typing go on to the editor, which keeps its text and note.
    FocusEditor();
    return false;
}

std::wstring PaneHost::DescribeEditedCell() const {
    if (!m_editor || !m_view) return {};
    const document::FieldDef* field = FieldOfId(*m_view, m_editField);
    if (!field) return {};
    const platform::MessageTexts& texts = platform::MessageTexts::Instance();
    if (const document::TaskRecord* activity = m_editTarget.activity)
        return texts.Format(kCellOfActivity, {field->GetTitle(), activity->task_code.text()});
    if (const document::AssignmentRecord* assignment = m_editTarget.assignment) {
        const std::wstring resource =
            assignment->resource ? assignment->resource->rsrc_short_name.text() : std::wstring();
        const std::wstring activity =
            assignment->activity ? assignment->activity->task_code.text() : std::wstring();
        return texts.Format(kCellOfAssignment, {field->GetTitle(), resource, activity});
    }
    return field->GetTitle();
}

PaneHost::EditorCaret PaneHost::GetEditorCaret() const {
    EditorCaret kept;
    if (auto* text = dynamic_cast<wxTextCtrl*>(m_editor)) {
        text->GetSelection(&kept.from, &kept.to);
        kept.caret = text->GetInsertionPoint();
    }
    return kept;
}

void PaneHost::FocusEditor(std::optional<EditorCaret> caret) {
    if (!m_editor) return;
    const EditorCaret kept = caret.value_or(GetEditorCaret());
    auto* text = dynamic_cast<wxTextCtrl*>(m_editor);
    const auto restore = [text, kept] {
        if (!text || kept.caret < 0) return;
        if (kept.from != kept.to)
            text->SetSelection(kept.from, kept.to);
        else
            text->SetInsertionPoint(kept.caret);
    };
    m_editor->SetFocus();
    restore();
    // The click or command that kept the editor open may hand the focus on once it is over.
    CallAfter([this, editor = m_editor, restore] {
        if (m_editor != editor) return;
        if (FindFocus() != m_editor) m_editor->SetFocus();
        restore();
    });
}

void PaneHost::HoldTextWhole(wxTextCtrl& text) {
    const auto refuse = [this](const std::wstring& whole) {
        const platform::MessageTexts& texts = platform::MessageTexts::Instance();
        const document::ProgressUpdates* updates =
            m_view && m_view->GetDocument() ? document::ProgressUpdates::Find(*m_view->GetDocument())
                                            : nullptr;
        s_string value;
        value.set_text(whole);
        EditorReading read;
        if (updates)
            read.refused = m_editTarget.activity
                               ? updates->RefusalOfActivityValue(m_editField, value)
                               : updates->RefusalOfAssignmentValue(m_editField, value);
        wxBell();
        ShowEditorNote(read.refused ? RefusalNote(EditorKind::Text, whole, read, {})
                                    : Quoted(whole) + L" " + texts.Get(kNoteLongerThanTheEditor) +
                                          L".\n" + texts.Get(kNoteCorrectIt));
    };
    // A cell's text the entry could not take whole opens read-only on what the entry shows: an
    // edit of it would store the text cut.
    if (const std::wstring shown = text.GetValue().ToStdWstring(); shown != m_editTakenText) {
        const std::wstring note = Quoted(m_editTakenText) + L" " +
                                  platform::MessageTexts::Instance().Get(kNoteLongerThanTheEditor) +
                                  L".";
        text.SetEditable(false);
        m_editShownText = m_editTakenText = shown;
        CallAfter([this, editor = &text, note] {
            if (m_editor == editor) ShowEditorNote(note);
        });
    }
    // Pasted: the whole text it would make is looked at before the toolkit takes it. Any that a
    // cell cannot hold fills the entry.
    text.Bind(wxEVT_TEXT_PASTE, [&text, refuse](wxClipboardTextEvent& event) {
        const std::wstring whole = WithInserted(text, ClipboardText());
        if (FillsTheEntry(whole)) {
            refuse(whole);
            return;
        }
        event.Skip();
    });
    // Put in another way (the middle button's selection, a drop), a text that fills the entry
    // may have been cut to it: the editor goes back to what it held.
    text.Bind(wxEVT_TEXT, [this, &text, refuse](wxCommandEvent& event) {
        event.Skip();
        const std::wstring now = text.GetValue().ToStdWstring();
        if (!FillsTheEntry(now) || now.size() <= m_editTakenText.size()) {
            m_editTakenText = now;
            return;
        }
        refuse(now);
        text.ChangeValue(m_editTakenText);
        text.SetInsertionPointEnd();
    });
}

void PaneHost::ShowEditorNote(const std::wstring& text) {
    if (!m_editor) return;
    if (!m_editorNote) m_editorNote = new EditorNote(this);
    static_cast<EditorNote*>(m_editorNote)->Place(text, m_editor->GetRect(), GetClientSize());
}

std::wstring PaneHost::GetCellEditorNoteText() const {
    return m_editorNote && m_editorNote->IsShown()
               ? static_cast<const EditorNote*>(m_editorNote)->Text()
               : std::wstring();
}

void PaneHost::ClearCellUpdate() {
    if (!m_view || !m_view->GetDocument()) return;
    document::ProgressUpdates* updates = document::ProgressUpdates::Find(*m_view->GetDocument());
    view::CellCursor* cursor = m_view->GetCellCursor();
    if (!updates || !cursor) return;
    const document::FieldDef* field = FieldOfColumn(*m_view, cursor->GetColumn());
    view::Row* row = cursor->GetRow();
    if (field && row) ClearCellEdit(*updates, *row, field->FieldId());
    Refresh(true);
    Update();
}

void PaneHost::OnEditorKey(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        // A text that reads as no value, or a value the store refuses, keeps the editor open
        // with the text, nothing lost; the note beside the cell says why.
        EndCellEdit(true);
        return;
    }
    if (code == WXK_ESCAPE) {
        EndCellEdit(false);
        return;
    }
    // Tab would hand the keys to the pane, whose next arrow drops the text: the editor keeps them.
    if (code == WXK_TAB || code == WXK_NUMPAD_TAB) return;
    if ((code == WXK_UP || code == WXK_DOWN) && IsLineEditor(m_editorKind)) {
        if (EndCellEdit(true)) HandleNavigationKey(code == WXK_UP ? NavKey::Up : NavKey::Down);
        return;
    }
    // Page keys move in a list; a text editor has no use for them, and left to the toolkit they
    // would scroll the pane, which drops the text.
    if ((code == WXK_PAGEUP || code == WXK_PAGEDOWN || code == WXK_NUMPAD_PAGEUP ||
         code == WXK_NUMPAD_PAGEDOWN) &&
        m_editorKind != EditorKind::Choice)
        return;
    if ((code == WXK_UP || code == WXK_DOWN) && m_editorKind == EditorKind::Date) {
        // As in a date control: the part under the caret steps, the editor stays open, and
        // only Enter stores. A text that does not read as a date stays as it is.
        auto* text = dynamic_cast<wxTextCtrl*>(m_editor);
        if (!text) return;
        const std::optional<document::SteppedDate> stepped = document::StepDateTime(
            document::BuildDateTimeFormat(SavedSettings().display.dateFormat),
            text->GetValue().ToStdWstring(), size_t(std::max(0L, text->GetInsertionPoint())),
            code == WXK_UP ? 1 : -1);
        if (!stepped) {
            wxBell();
            return;
        }
        text->ChangeValue(stepped->text);
        text->SetSelection(long(stepped->selectFrom), long(stepped->selectTo));
        return;
    }
    event.Skip();
}

void PaneHost::OnChar(wxKeyEvent& event) {
    const wxChar typed = event.GetUnicodeKey();
    if (!m_editor && typed != WXK_NONE && !event.ControlDown() && !event.AltDown() &&
        IsEditingMode()) {
        const EditKey key = KeyOfChar(wchar_t(typed));
        if (key != EditKey::Other && BeginCellEditByKey(key, wchar_t(typed))) return;
    }
    event.Skip();
}

}  // namespace kestrel::app
