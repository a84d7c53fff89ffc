#include "app/kestrel_doc.h"

#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

#include "app/load_strip.h"
#include "app/open_target.h"
#include "layouts/file_check.h"
#include "layouts/file_load.h"
#include "layouts/view_set.h"
#include "loading/xer/baseline_document.h"
#include "loading/xer/xer_document.h"
#include "platform/paths.h"

namespace kestrel::app {

namespace {
// Often enough for a smooth bar and a prompt swap, seldom enough to cost nothing.
constexpr int kPollMs = 25;
// The reason line of a file of the recent list that is not there: its entry is dropped.
constexpr int kReasonMissingForgotten = 433;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(KestrelDoc, wxDocument);

KestrelDoc::KestrelDoc() : m_timer(this) {
    Bind(wxEVT_TIMER, &KestrelDoc::OnTimer, this);
    if (wxTheApp) wxTheApp->Bind(wxEVT_IDLE, &KestrelDoc::OnIdle, this);
}

KestrelDoc::~KestrelDoc() {
    if (wxTheApp) wxTheApp->Unbind(wxEVT_IDLE, &KestrelDoc::OnIdle, this);
    m_timer.Stop();
    // Each load's destructor stops and joins its thread.
    if (m_load) m_load->Cancel();
    for (auto& load : m_cancelled) load->Cancel();
}

void KestrelDoc::SetFrame(OpenTarget* frame) {
    // A frame going away is not told: it may be half destroyed.
    if (!frame) {
        m_frame = nullptr;
        CancelOpen();
    }
    m_frame = frame;
}

bool KestrelDoc::OnCreate(const wxString&, long) { return true; }

bool KestrelDoc::OnNewDocument() {
    SetFilename(wxString(), false);
    return true;
}

bool KestrelDoc::OnOpenDocument(const wxString& path) { return Open(path, false); }

bool KestrelDoc::OpenRecent(const wxString& path) { return Open(path, true); }

bool KestrelDoc::Open(const wxString& path, bool fromRecent) {
    if (!m_frame) return false;
    // Tidied here, once: the title, the File page and the recent list show what the load took.
    const std::filesystem::path file = platform::TidyPath(path.ToStdWstring());
    // Pending progress edits are saved or set aside first, even for a file that is then refused:
    // the planner answers before anything else happens. Cancelled or unsaved, nothing opens and
    // the open file keeps its mode and edits.
    if (!m_frame->PromptSavePendingUpdates(false)) return false;
    // Made here: a document reads the user's settings as it is made; only the load goes aside.
    std::unique_ptr<document::Document> document = view::NewDocumentFor(file);
    // A file that cannot open is told at once, and a load under way goes on.
    if (const int reason = view::RefusalBeforeLoad(file, document.get()); reason != 0) {
        m_lastSucceeded = false;
        // Edits a No set aside are the open schedule's again, unless a schedule under way still
        // comes to replace it: they go with that one.
        if (!(m_load && m_loadSlot == 0)) m_frame->TakeBackDeclinedEdits();
        const bool gone = fromRecent && reason == view::kReasonMissing;
        if (gone) m_frame->ForgetRecentFile(file);
        m_frame->ShowMessage(view::ViewSet::kOpenFailedMessage, file.wstring(),
                             gone ? kReasonMissingForgotten : reason);
        return false;
    }
    m_frame->ShowBackstage(false);
    StartLoad(file, std::move(document), 0);
    return true;
}

bool KestrelDoc::OpenBaseline(int slot, const wxString& path) {
    m_lastSucceeded = false;
    if (!m_frame || !m_frame->HasDocument()) return false;
    const std::filesystem::path file = platform::TidyPath(path.ToStdWstring());
    if (!view::ViewSet::IsBaselineCandidate(slot, file)) {
        m_frame->ShowMessage(view::ViewSet::kBaselineRefusedMessage, file.wstring(), 0);
        return false;
    }
    // The slot's own file again changes nothing.
    if (const document::BaselineDocument* held = m_frame->GetBaseline(slot);
        held && held->path == file)
        return false;
    StartLoad(file, view::NewBaselineDocument(), slot);
    return true;
}

void KestrelDoc::StartLoad(const std::filesystem::path& file,
                           std::unique_ptr<document::Document> document, int slot) {
    m_lastSucceeded = false;
    // A second open replaces the first: the first stops, and only the second can replace the
    // open schedule or fill a slot.
    if (m_load) {
        m_load->Cancel();
        m_cancelled.push_back(std::move(m_load));
        // A baseline in place of a schedule: that schedule never comes.
        if (m_loadSlot == 0 && slot != 0) m_frame->TakeBackDeclinedEdits();
    } else {
        wxBeginBusyCursor();
    }
    m_load = std::make_unique<view::FileLoad>(file, std::move(document));
    m_loadSlot = slot;
    m_frame->GetLoadStrip().ShowLoad(file, 0.0, false);
    if (!m_timer.IsRunning()) m_timer.Start(kPollMs);
}

bool KestrelDoc::IsLoadWaiting() const { return m_load && m_load->Finished(); }

void KestrelDoc::CancelOpen() {
    if (!m_load) return;
    m_load->Cancel();
    m_cancelled.push_back(std::move(m_load));
    EndProgress();
    if (m_loadSlot == 0 && m_frame) m_frame->TakeBackDeclinedEdits();
}

void KestrelDoc::EndProgress() {
    wxEndBusyCursor();
    if (m_frame) m_frame->GetLoadStrip().EndLoad();
}

void KestrelDoc::OnTimer(wxTimerEvent&) {
    std::erase_if(m_cancelled, [](const auto& load) { return load->Finished(); });
    if (m_load && m_load->Finished()) {
        // A question about the open file's edits is up: the loaded file waits for its answer.
        if (m_frame && m_frame->IsAskingAboutEdits()) return;
        if (m_frame && !m_frame->GetLoadStrip().IsCancelWithdrawn()) BeginTaking();
    } else if (m_load && m_frame) {
        m_frame->GetLoadStrip().ShowLoad(
            m_load->Path(), m_load->Fraction(),
            m_load->Progress().phase == document::LoadProgress::Phase::Linking);
    }
    if (!m_load && m_cancelled.empty()) m_timer.Stop();
}

void KestrelDoc::BeginTaking() {
    if (m_loadEndWatcher) m_loadEndWatcher();
    if (!m_load) return;  // the watcher's input cancelled it
    // Taking the file keeps this thread busy a while, with input waiting behind it: no Cancel
    // may show then that would be ignored. Not yet while a click on Cancel is under way.
    if (!m_frame || !m_frame->GetLoadStrip().WithdrawCancel()) return;
    wxWakeUpIdle();
}

void KestrelDoc::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Withdrawn Cancel is the strip's word that the ended load is to be taken now.
    if (!m_load || !m_frame || !m_frame->GetLoadStrip().IsCancelWithdrawn()) return;
    // A question came up meanwhile: the file waits for its answer, and Cancel is offered again.
    if (m_frame->IsAskingAboutEdits()) {
        m_frame->GetLoadStrip().ShowLoad(m_load->Path(), 1.0, true);
        return;
    }
    Finish();
}

void KestrelDoc::Finish() {
    view::LoadedFile loaded = m_load->Take();
    m_load.reset();
    const int slot = std::exchange(m_loadSlot, 0);
    EndProgress();
    if (!m_frame) return;
    if (slot != 0) {
        if (loaded.cancelled) return;
        m_lastSucceeded = loaded.document != nullptr;
        FinishBaseline(slot, loaded);
        return;
    }
    if (loaded.document) {
        if (!ShowLoaded(loaded)) m_frame->TakeBackDeclinedEdits();
        return;
    }
    // Edits set aside for this file are the open schedule's again.
    m_frame->TakeBackDeclinedEdits();
    if (!loaded.cancelled)
        m_frame->ShowMessage(loaded.messageId, loaded.path.wstring(), loaded.reason);
}

bool KestrelDoc::ShowLoaded(view::LoadedFile& loaded) {
    // The open schedule stays usable during the load: what was typed meanwhile is asked about
    // too, and only that (what a No declined before is set aside).
    if (!m_frame->PromptSavePendingUpdates(false)) return false;
    m_lastSucceeded = true;
    const auto* xer = dynamic_cast<const document::Document_xer*>(loaded.document.get());
    const bool endsEarly = xer && xer->EndsEarly();
    m_frame->ShowDocument(std::move(loaded.document), loaded.path);
    SetFilename(wxString(loaded.path.wstring()), false);
    // Said once the schedule shows, so that the user sees what did load.
    if (endsEarly) m_frame->ShowMessage(view::kEndsEarlyMessage, loaded.path.wstring(), 0);
    return true;
}

void KestrelDoc::FinishBaseline(int slot, view::LoadedFile& loaded) {
    if (!loaded.document) {
        // Any file that is no schedule is refused as a baseline, with the reason when known.
        const int message = loaded.messageId == view::ViewSet::kOpenFailedMessage
                                ? view::ViewSet::kBaselineRefusedMessage
                                : loaded.messageId;
        m_frame->ShowMessage(message, loaded.path.wstring(), loaded.reason);
        return;
    }
    m_frame->ShowBaseline(slot, view::TakeBaseline(loaded));
}

namespace {

// The toolkit's history takes two entries for one file when they agree once ".." steps are
// dropped from the text, which a link in the path belies. Here a file replaces only an entry
// whose tidy form is its own, the form every open already gives.
class RecentFiles : public wxFileHistory {
public:
    explicit RecentFiles(size_t count) : wxFileHistory(count) {}
    void AddFileToHistory(const wxString& file) override {
        const std::filesystem::path tidy = platform::TidyPath(file.ToStdWstring());
        wxArrayString kept;
        kept.Add(file);
        for (const wxString& entry : m_fileHistory)
            if (kept.size() < m_fileMaxFiles && platform::TidyPath(entry.ToStdWstring()) != tidy)
                kept.Add(entry);
        // Also tells the desktop's list of recent files; its own list is then put right.
        wxFileHistory::AddFileToHistory(file);
        m_fileHistory = kept;
    }
};

constexpr size_t kRecentFiles = 10;

}  // namespace

wxFileHistory* KestrelDocManager::OnCreateFileHistory() { return new RecentFiles(kRecentFiles); }

}  // namespace kestrel::app
