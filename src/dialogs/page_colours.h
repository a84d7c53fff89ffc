#pragma once
// The colours of the File page's pages in the visual theme in force. A page marks what its texts
// are (a heading, a caption); one walk over its windows then colours it, as it is made and again
// whenever the theme changes. Buttons, edit fields and choices keep the toolkit's own colours.
//
//   MarkPageText(heading, PageText::Heading);
//   ColourFilePage(page, view::CurrentThemeColors());
class wxWindow;

namespace kestrel::view {
struct ThemeColors;
}

namespace kestrel::dialogs {

enum class PageText { Body, Heading, Muted };

/// Marks a text of a File page (a body text needs no mark).
void MarkPageText(wxWindow* text, PageText kind);
/// Colours the page and every window on it: backgrounds, texts by their marks, links, and the
/// flat buttons of lists; then repaints it.
void ColourFilePage(wxWindow* page, const view::ThemeColors& colors);

}  // namespace kestrel::dialogs
