// The main frame's progress-update commands (Mode, Hide Updates, Discard Row, Discard All, Save)
// and the question about pending edits before the open file goes. The work is update_mode.h's;
// the frame asks, shows its messages and redraws.
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include "app/category_table.h"
#include "app/kestrel_doc.h"
#include "app/main_frame.h"
#include "app/pane_host.h"
#include "app/progress_view.h"
#include "app/view_factory.h"
#include "dialogs/message_box.h"
#include "dialogs/refusal_list_dialog.h"
#include "layouts/row.h"
#include "layouts/settings_file.h"
#include "layouts/view_set.h"
#include "model/document.h"
#include "platform/message_texts.h"
#include "update/progress_updates.h"
#include "update/update_messages.h"
#include "update/update_mode.h"
#include "views/draw/display_scale.h"
#include "views/progress_table.h"
#include "views/view.h"

namespace kestrel::app {

namespace {

/// Counts a question, or a question and what its answer does, for as long as it lasts.
class AskingScope {
public:
    explicit AskingScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~AskingScope() { --m_depth; }
    AskingScope(const AskingScope&) = delete;
    AskingScope& operator=(const AskingScope&) = delete;

private:
    int& m_depth;
};

constexpr int kPendingUpdatesQuestion = 358;
// Nothing saved while the open editor holds a text it cannot take; %1 names its cell.
constexpr int kSaveHeldByEditor = 430;
// Rows of the tables that take progress edits are this high in the mode, whatever the table
// row height, so that an editor fits.
constexpr float kProgressModeRowHeight = 24.0f;

void ShowUpdateMessages(MainFrame& frame, const std::vector<document::UpdateMessage>& messages) {
    for (const document::UpdateMessage& m : messages)
        frame.ShowMessageText(m.messageId, document::MessageText(m));
}

/// Says that the updates were saved (362) when `allSaved` holds and no project failed, together
/// with each copy a save kept of a workbook whose missing sheet it wrote anew, and each workbook
/// that took its edits but cannot be read back: where they went, and why.
void TellSaved(MainFrame& frame, const document::SaveOutcome& saved, bool allSaved) {
    std::wstring kept, unread;
    for (const document::SaveOutcome::KeptCopy& k : saved.keptCopies)
        kept += (kept.empty() ? L"" : L"\n\n") + document::MessageText(k.message);
    for (const document::UpdateMessage& m : saved.notReadBack)
        unread += (unread.empty() ? L"" : L"\n\n") + document::MessageText(m);
    const std::wstring more = kept + (kept.empty() || unread.empty() ? L"" : L"\n\n") + unread;
    if (allSaved && saved.errors.empty()) {
        if (more.empty())
            frame.ShowNote(document::kMessageUpdatesSaved);
        else
            frame.ShowMessageText(document::kMessageUpdatesSaved,
                                  platform::MessageTexts::Instance().Get(
                                      document::kMessageUpdatesSaved) +
                                      L"\n\n" + more);
    } else if (!more.empty()) {
        frame.ShowMessageText(unread.empty() ? document::kMessageCopyKept
                                             : document::kMessageSavedNotReadBack,
                              more);
    }
}

/// Saves every project with edits. A save that takes longer than half a second shows on the
/// load strip which workbook it writes and how far it is.
document::SaveOutcome SaveShowingProgress(MainFrame& frame, document::ProgressUpdates& updates) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    Clock::time_point painted;
    bool shown = false;
    document::SaveOutcome saved = document::SaveProgressUpdates(
        updates, [&](double done, const std::wstring& project) {
            const Clock::time_point now = Clock::now();
            if (now - started < std::chrono::milliseconds(500)) return;
            if (shown && now - painted < std::chrono::milliseconds(40)) return;  // a frame's worth
            frame.ShowSaveProgress(project, done);
            shown = true;
            painted = now;
        });
    if (shown) frame.EndSaveProgress();
    return saved;
}
}  // namespace

void MainFrame::ShowRefusedValues(const std::vector<document::WorkbookRefusals>& refused) {
    ShowRefusalList(refused, document::kMessageRefusedHeader);
}

void MainFrame::ShowUnkeptCells(const std::vector<document::WorkbookRefusals>& unkept) {
    ShowRefusalList(unkept, document::kMessageUnkeptHeader);
}

void MainFrame::ShowRefusalList(const std::vector<document::WorkbookRefusals>& refused,
                                int headerId) {
    const std::vector<document::RefusalLine> lines = document::RefusalLines(refused);
    if (lines.empty()) return;
    if (m_messageSink) {
        m_messageSink(headerId, document::RefusalListText(refused, headerId));
        return;
    }
    std::vector<std::wstring> texts;
    for (const document::RefusalLine& line : lines) texts.push_back(line.text);
    dialogs::RefusalListDialog dialog(MessageParent(), GetTitle(),
                                      platform::MessageTexts::Instance().Get(headerId), texts);
    dialog.ShowModal();
}

document::ProgressUpdates* MainFrame::GetProgressUpdates() const {
    document::Document* doc = HasDocument() ? m_viewSet->GetDocument() : nullptr;
    return doc && doc->IsXer() ? document::ProgressUpdates::Find(*doc) : nullptr;
}

void MainFrame::ShowNote(int messageId) {
    const std::wstring text = platform::MessageTexts::Instance().Format(messageId, {});
    if (m_messageSink) {
        m_messageSink(messageId, text);
        return;
    }
    dialogs::ShowMessageBox(text, GetTitle(), wxOK | wxICON_INFORMATION, MessageParent());
}

int MainFrame::Ask(int messageId, long buttons) {
    // The box runs a loop of its own, where a load's timer still ticks.
    const AskingScope asking(m_asking);
    const std::wstring text = platform::MessageTexts::Instance().Format(messageId, {});
    if (m_questionSink) return m_questionSink(messageId, text, buttons);
    const long icon = (buttons & wxYES_NO) ? wxICON_QUESTION : wxICON_INFORMATION;
    return dialogs::ShowMessageBox(text, GetTitle(), buttons | icon, MessageParent());
}

void MainFrame::OnEscapeToEditor(wxKeyEvent& event) {
    // Escape drops the open editor's text wherever the keys are in the window (any pane, the
    // ribbon), not only in the editor. Escape while a file loads stops the load, and on the File
    // page leaves it.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() &&
        m_tablePane->GetCellEditor() && !(m_opener && m_opener->IsOpening()) &&
        !IsBackstageShown()) {
        m_tablePane->CancelCellEdit();
        return;
    }
    event.Skip();
}

void MainFrame::ConnectProgressSource() {
    document::ProgressUpdates* updates = GetProgressUpdates();
    if (!updates) {
        m_progressSource.reset();
        return;
    }
    if (!m_progressSource) m_progressSource = std::make_unique<StoreProgressSource>(*updates);
    for (const Category& category : Categories()) {
        view::View* table = category.progress ? TableViewOf(category.page) : nullptr;
        if (table && (table->IsActivityTableView() || table->IsAssignmentTableView()))
            static_cast<view::ProgressTableView*>(table)->SetProgressSource(m_progressSource.get());
    }
}

view::Row* MainFrame::SelectedProgressRow() const {
    view::View* table = m_tablePane->GetView();
    if (!table || !(table->IsActivityTableView() || table->IsAssignmentTableView())) return nullptr;
    return table->GetSelectedRow();
}

void MainFrame::ApplyProgressRowHeights() {
    const document::ProgressUpdates* updates = GetProgressUpdates();
    const float height =
        updates && updates->IsModeOn() ? kProgressModeRowHeight * view::GetDisplayScale() : 0.0f;
    for (const Category& category : Categories()) {
        view::View* table = category.progress ? TableViewOf(category.page) : nullptr;
        if (table && (table->IsActivityTableView() || table->IsAssignmentTableView()))
            static_cast<view::ProgressTableView*>(table)->SetModeRowHeight(height);
    }
    // The setting keeps the mode's row height, unscaled, and only while the mode is on: outside
    // it the tables show their normal height, which is no height of the mode.
    if (updates && updates->IsModeOn())
        SavedSettings().TableRowHeightInUpdateProgressMode = uint32_t(kProgressModeRowHeight);
}

void MainFrame::OnProgressMode() {
    m_tablePane->CancelCellEdit();
    document::ProgressUpdates* updates = GetProgressUpdates();
    if (!updates) return;
    document::ModeEntry entry;
    if (updates->IsModeOn()) {
        document::LeaveProgressMode(*updates);
    } else {
        wxBusyCursor busy;
        entry = document::EnterProgressMode(*updates);
    }
    UpdateRowHeights();
    RedrawPanes();
    ShowUpdateMessages(*this, entry.errors);
    ShowUpdateMessages(*this, entry.notices);
    ShowRefusedValues(entry.refused);
}

void MainFrame::OnHideUpdates() {
    document::ProgressUpdates* updates = GetProgressUpdates();
    if (!updates || !updates->IsModeOn()) return;
    m_tablePane->CancelCellEdit();
    updates->SetHidesUpdates(!updates->HidesUpdates());
    RedrawPanes();
}

void MainFrame::OnDiscardRow() {
    document::ProgressUpdates* updates = GetProgressUpdates();
    view::Row* row = SelectedProgressRow();
    if (!updates || !updates->IsModeOn() || !row) return;
    m_tablePane->CancelCellEdit();
    if (DiscardRowEdits(*updates, *row)) RedrawPanes();
}

void MainFrame::OnDiscardAll() {
    document::ProgressUpdates* updates = GetProgressUpdates();
    if (!updates || !updates->IsModeOn()) return;
    // Asked first: Cancel leaves an open editor and its text as they were.
    const PaneHost::EditorCaret caret = m_tablePane->GetEditorCaret();
    if (Ask(document::kMessageConfirmDiscardAll, wxOK | wxCANCEL) != wxOK) {
        m_tablePane->FocusEditor(caret);
        return;
    }
    m_tablePane->CancelCellEdit();
    // Edits a No set aside go too: they would otherwise come back if the file they were
    // declined for never opened.
    m_declined->Clear();
    document::DiscardOutcome discarded;
    {
        wxBusyCursor busy;
        discarded = document::DiscardAllProgressUpdates(*updates);
    }
    RedrawPanes();
    ShowUpdateMessages(*this, discarded.errors);
    ShowUpdateMessages(*this, discarded.notices);
    ShowRefusedValues(discarded.refused);
}

void MainFrame::OnSaveUpdates() {
    document::SaveOutcome saved;
    if (!SaveEdits(saved)) return;
    TellSaved(*this, saved, true);
    ShowRefusedValues(saved.refused);
}

bool MainFrame::SaveEdits(document::SaveOutcome& saved) {
    document::ProgressUpdates* updates = GetProgressUpdates();
    if (!updates || !KeepEditorValue()) return false;
    {
        wxBusyCursor busy;
        saved = SaveShowingProgress(*this, *updates);
    }
    RedrawPanes();
    ShowUpdateMessages(*this, saved.errors);
    ShowUnkeptCells(saved.unkept);
    return true;
}

bool MainFrame::HasUnsavedUpdates() const {
    const document::ProgressUpdates* updates = GetProgressUpdates();
    return updates && (updates->HasUnsavedEdits() || m_tablePane->EditorHoldsChange());
}

bool MainFrame::KeepEditorValue() {
    if (m_tablePane->KeepEditorValue()) return true;
    // A text the open editor cannot take stays there with its note, and every edit stays
    // pending: the user is told which cell holds it and how to go on.
    const PaneHost::EditorCaret caret = m_tablePane->GetEditorCaret();
    if (IsBackstageShown()) ShowBackstage(false);  // the note shows beside its cell
    ShowMessageText(kSaveHeldByEditor,
                    platform::MessageTexts::Instance().Format(kSaveHeldByEditor,
                                                              m_tablePane->DescribeEditedCell()));
    m_tablePane->FocusEditor(caret);
    return false;
}

bool MainFrame::PromptSavePendingUpdates(bool closing) {
    // A close stops the load of the file that edits were set aside for: they are asked about
    // with the rest, and saved with them on Yes.
    const bool setAside = closing && !m_declined->Empty();
    if (!setAside && !HasUnsavedUpdates()) {
        m_tablePane->CancelCellEdit();  // it holds what its cell shows
        return true;
    }
    // Until the edits are saved or set aside, the store they are in stays the open one.
    const AskingScope asking(m_asking);
    document::ProgressUpdates* updates = GetProgressUpdates();
    const PaneHost::EditorCaret caret = m_tablePane->GetEditorCaret();
    const int answer = Ask(kPendingUpdatesQuestion, wxYES_NO | wxCANCEL);
    if (answer != wxYES && answer != wxNO) {
        // Cancel: the file stays, and with it an open editor and what was typed into it.
        if (!IsBackstageShown()) m_tablePane->FocusEditor(caret);
        return false;
    }
    if (answer == wxNO) {
        // Before another file the edits are set aside: dropped with this file once the other
        // replaces it, never asked about again, and back if it never does. An editor's value
        // that reads goes with them.
        if (!closing && m_tablePane->EditorHoldsChange()) m_tablePane->CommitCellEdit();
        m_tablePane->CancelCellEdit();
        if (!closing) {
            m_declined->Take(*updates);
            RedrawPanes();
        }
        return true;
    }
    if (setAside) TakeBackDeclinedEdits();
    document::SaveOutcome saved;
    if (!SaveEdits(saved)) return false;
    // Before another file, its load is what the user waits for: "saved" is told at close only.
    TellSaved(*this, saved, closing);
    // A workbook saved but not read back still holds the edits: only a failed write stops.
    return std::none_of(saved.errors.begin(), saved.errors.end(), [](const auto& e) {
        return e.messageId == document::kMessageSaveFailed;
    });
}

void MainFrame::TakeBackDeclinedEdits() {
    if (m_declined->Empty()) return;
    if (document::ProgressUpdates* updates = GetProgressUpdates()) m_declined->PutBack(*updates);
    m_declined->Clear();
    RedrawPanes();
}

}  // namespace kestrel::app
