/*
 * Walks down a page's windows and colours them from a theme. The walk picks colours by each
 * window's class, and for static texts also by the window name, where MarkPageText leaves its
 * mark; so texts must be marked before ColourFilePage runs.
 */
#include "dialogs/page_colours.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "views/draw/frame_theme.h"
#include "views/draw/wx/wx_colour.h"

namespace kestrel::dialogs {
namespace {

using view::ToWxColour;

// The mark travels with the window as its name, so a walk needs no list of the page's texts.
constexpr const char* kHeadingName = "kestrel-page-heading";
constexpr const char* kMutedName = "kestrel-page-muted";

void Colour(wxWindow* window, const view::ThemeColors& c) {
    const wxColour page = ToWxColour(c.filePage);
    if (auto* link = dynamic_cast<wxHyperlinkCtrlBase*>(window)) {
        link->SetBackgroundColour(page);
        link->SetNormalColour(ToWxColour(c.fileLink));
        // Visited links get the normal colour, so a link looks the same after a click.
        link->SetVisitedColour(ToWxColour(c.fileLink));
        link->SetHoverColour(ToWxColour(c.fileLinkHover));
        return;
    }
    if (auto* text = dynamic_cast<wxStaticText*>(window)) {
        const wxString& name = text->GetName();
        text->SetForegroundColour(ToWxColour(name == kHeadingName ? c.fileHeading
                                             : name == kMutedName ? c.fileMutedText
                                                                  : c.filePageText));
        return;
    }
    // Tested before wxButton, from which wxBitmapButton derives; in the other order a framed
    // bitmap button would not get the page's background.
    if (dynamic_cast<wxBitmapButton*>(window)) {
        window->SetBackgroundColour(page);
        return;
    }
    if (auto* button = dynamic_cast<wxButton*>(window)) {
        // Flat buttons are entries of a list on the page; framed ones keep the toolkit's look.
        if (button->HasFlag(wxBORDER_NONE)) {
            button->SetBackgroundColour(page);
            button->SetForegroundColour(ToWxColour(c.filePageText));
        }
        return;
    }
    // A window that is no panel and has no children, such as a plain edit field, falls through and
    // keeps its colours.
    if (dynamic_cast<wxPanel*>(window) || window->GetChildren().GetCount() > 0) {
        window->SetBackgroundColour(page);
        window->SetForegroundColour(ToWxColour(c.filePageText));
        for (wxWindow* child : window->GetChildren()) Colour(child, c);
    }
}

}  // namespace

void MarkPageText(wxWindow* text, PageText kind) {
    // "staticText" is the default name of a wxStaticText, so marking a text as Body takes off an
    // earlier mark.
    text->SetName(kind == PageText::Heading ? kHeadingName
                  : kind == PageText::Muted ? kMutedName
                                            : "staticText");
}

void ColourFilePage(wxWindow* page, const view::ThemeColors& colors) {
    Colour(page, colors);
    page->Refresh();
}

}  // namespace kestrel::dialogs
