#include "app/clipboard_copy.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>
#include <new>
#include <string>
#include <utility>

#include "views/clipboard_text.h"
#include "views/view.h"

namespace kestrel::app {
namespace {

/// Text on the clipboard as the view wrote it. A paste asks for UTF-8 and gets the bytes as they
/// are; wxTextDataObject would keep a wide copy and convert it twice for every paste, and a
/// large table's copy is hundreds of megabytes.
class ViewTextObject : public wxTextDataObject {
public:
    explicit ViewTextObject(view::ClipboardText text) : m_text(std::move(text)) {}

    using wxTextDataObject::GetDataHere;
    using wxTextDataObject::GetDataSize;
    size_t GetDataSize(const wxDataFormat& format) const override {
        if (format != wxDataFormat(wxDF_UNICODETEXT)) return wxTextDataObject::GetDataSize(format);
        return m_text.Size();
    }
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override {
        if (format != wxDataFormat(wxDF_UNICODETEXT))
            return wxTextDataObject::GetDataHere(format, buffer);
        if (!buffer) return false;
        m_text.CopyTo(static_cast<char*>(buffer));
        return true;
    }
    // The other text format and any reader of the text as a whole.
    size_t GetTextLength() const override { return GetText().length() + 1; }
    wxString GetText() const override { return wxString(m_text.ToWide()); }
    void SetText(const wxString& text) override {
        m_text = view::ClipboardText();
        m_text.Append(text.ToStdWstring());
    }

private:
    view::ClipboardText m_text;
};

constexpr int kClipboardUnavailableMessage = 905;
constexpr int kCopyOutOfMemoryMessage = 450;

std::function<bool()>& Gate() {
    static std::function<bool()> gate;
    return gate;
}

CopyOutcome WriteToClipboard(view::View& view) {
    // A large table's text takes a while: the window shows that it works.
    wxBusyCursor busy;
    try {
        view::ClipboardText text;
        view.WriteText(text);
        if (text.Empty()) return CopyOutcome::NoText;
        if (Gate() && !Gate()()) return CopyOutcome::ClipboardUnavailable;
        wxClipboardLocker lock(wxTheClipboard);
        if (!lock) return CopyOutcome::ClipboardUnavailable;
        // SetData takes the object whole or not at all; a failure leaves the old contents.
        if (!wxTheClipboard->SetData(new ViewTextObject(std::move(text))))
            return CopyOutcome::ClipboardUnavailable;
        return CopyOutcome::Copied;
    } catch (const std::bad_alloc&) {
        return CopyOutcome::OutOfMemory;  // the text so far goes; the program goes on
    }
}

// The message that tells why a copy failed; 0 for an outcome that is no failure.
int CopyFailureMessage(CopyOutcome outcome) {
    switch (outcome) {
    case CopyOutcome::ClipboardUnavailable: return kClipboardUnavailableMessage;
    case CopyOutcome::OutOfMemory: return kCopyOutOfMemoryMessage;
    case CopyOutcome::Copied:
    case CopyOutcome::NoText: break;
    }
    return 0;
}

}  // namespace

wxDEFINE_EVENT(EVT_COPY_FAILED, wxCommandEvent);

CopyOutcome CopyViewText(view::View& view, wxWindow& from) {
    const CopyOutcome outcome = WriteToClipboard(view);
    if (const int message = CopyFailureMessage(outcome)) {
        wxCommandEvent failed(EVT_COPY_FAILED, from.GetId());
        failed.SetEventObject(&from);
        failed.SetInt(message);
        from.GetEventHandler()->ProcessEvent(failed);
    }
    return outcome;
}

void SetClipboardGate(std::function<bool()> gate) { Gate() = std::move(gate); }

}  // namespace kestrel::app
