#include "app/kestrel_doc.h"

#include <wx/filehistory.h>

#include "app/main_frame.h"

namespace kestrel::app {

wxIMPLEMENT_DYNAMIC_CLASS(KestrelDoc, wxDocument);

bool KestrelDoc::OnCreate(const wxString&, long) { return true; }

bool KestrelDoc::OnNewDocument() {
    SetFilename(wxString(), false);
    return true;
}

bool KestrelDoc::OnOpenDocument(const wxString& path) {
    if (!m_frame) return false;
    if (!m_frame->OpenPath(std::filesystem::path(path.ToStdWstring()))) return false;
    SetFilename(path, false);
    return true;
}

wxFileHistory* KestrelDocManager::OnCreateFileHistory() { return new wxFileHistory(10); }

}  // namespace kestrel::app
