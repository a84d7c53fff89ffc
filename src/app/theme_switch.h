#pragma once
// The visual themes on the shell's side: the Style menu's entries, the choice kept in kestrel.conf
// and read back before the window first shows, and the splitters' sashes, which the toolkit's
// renderer draws. What each theme's colours are is the drawing kit's table
// (views/draw/frame_theme.h).
#include <wx/menu.h>

#include <memory>

#include "views/draw/frame_theme.h"

namespace kestrel::app {

/// Texts of the Style button and its menu entries.
inline constexpr int kStyleText = 980;
inline constexpr int kFirstThemeText = 981;  // 981 to 983, in the order of FrameTheme

/// The theme a Style menu entry stands for; Colorful for any other id.
view::FrameTheme ThemeOfCommand(int id) noexcept;
/// The Style menu entry of a theme.
int CommandOfTheme(view::FrameTheme theme) noexcept;
/// The Style menu: the three themes, `current` checked.
std::unique_ptr<wxMenu> MakeStyleMenu(view::FrameTheme current);

/// The theme kestrel.conf names ("Theme"); Colorful when it names none the program knows.
view::FrameTheme ReadConfiguredTheme();
/// Keeps the theme in kestrel.conf and writes the file; false when writing failed. A file that
/// could not be read is never written over: the choice then lasts for this run, unsaid again.
bool StoreConfiguredTheme(view::FrameTheme theme);

/// Has the splitters draw their sashes in the theme's colour (from start-up to the end).
void UseThemedSashes(bool use);

}  // namespace kestrel::app
