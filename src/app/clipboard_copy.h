#pragma once
// Copying a view's text to the clipboard: Ctrl+C in a pane and the frame's copy command. A copy
// that fails says so: the window it was asked from raises EVT_COPY_FAILED, which rises to the
// frame, and the frame shows the event's message.
//
//   if (CopyViewText(*view, *pane) == CopyOutcome::Copied) ...
#include <wx/event.h>

#include <functional>

class wxWindow;

namespace kestrel::view {
class View;
}

namespace kestrel::app {

enum class CopyOutcome { Copied, NoText, ClipboardUnavailable, OutOfMemory };

/// A copy failed; GetInt() is the message that says why.
wxDECLARE_EVENT(EVT_COPY_FAILED, wxCommandEvent);

/// Puts the view's text on the clipboard as Unicode text, with the busy cursor up while it is
/// written and handed over. Without text, when the clipboard cannot be opened, or without the
/// memory for the text, the clipboard keeps what it had; the last two are told through `from`
/// (EVT_COPY_FAILED), once the busy cursor is gone.
CopyOutcome CopyViewText(view::View& view, wxWindow& from);

/// Asked before the clipboard is opened: false stands for a clipboard that cannot be opened.
/// Tests set it to make a real copy fail; an empty function puts the system's clipboard back.
void SetClipboardGate(std::function<bool()> gate);

}  // namespace kestrel::app
