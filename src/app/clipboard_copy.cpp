#include "app/clipboard_copy.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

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

}  // namespace

CopyOutcome CopyViewText(view::View& view) {
    // A large table's text takes a while: the window shows that it works.
    wxBusyCursor busy;
    view::ClipboardText text;
    try {
        view.WriteText(text);
    } catch (const std::bad_alloc&) {
        return CopyOutcome::OutOfMemory;  // the text so far goes; the program goes on
    }
    if (text.Empty()) return CopyOutcome::NoText;
    wxClipboardLocker lock(wxTheClipboard);
    if (!lock) return CopyOutcome::ClipboardUnavailable;
    // SetData takes the object whole or not at all; a failure leaves the old contents.
    if (!wxTheClipboard->SetData(new ViewTextObject(std::move(text))))
        return CopyOutcome::ClipboardUnavailable;
    return CopyOutcome::Copied;
}

}  // namespace kestrel::app
