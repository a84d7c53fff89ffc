#pragma once
// Copying a view's text to the clipboard: Ctrl+C in a pane and the frame's copy command.
namespace kestrel::view {
class View;
}

namespace kestrel::app {

enum class CopyOutcome { Copied, NoText, ClipboardUnavailable, OutOfMemory };

/// Puts the view's text on the clipboard as Unicode text, with the busy cursor up while it is
/// written and handed over. Without text, when the clipboard cannot be opened, or without the
/// memory for the text, the clipboard keeps what it had.
CopyOutcome CopyViewText(view::View& view);

}  // namespace kestrel::app
