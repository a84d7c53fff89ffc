#pragma once
// Where Kestrel's files live: the user's data and configuration folders (XDG base directories)
// and the folder of the running program, beside which the built-in layouts lie.
//
//   fs::path settings = platform::UserDataFolder() / "Settings.cfg";
//   fs::path layouts = platform::ProgramFolder() / "Layouts";
#include <filesystem>

namespace kestrel::platform {

/// $XDG_DATA_HOME/kestrel, else $HOME/.local/share/kestrel; a relative $XDG_DATA_HOME is ignored,
/// as the XDG rules ask. Empty when neither gives an absolute folder.
std::filesystem::path UserDataFolder();

/// $XDG_CONFIG_HOME/kestrel, else $HOME/.config/kestrel, with the same rules.
std::filesystem::path ConfigFolder();

/// The folder of the running executable; empty when the system cannot tell.
std::filesystem::path ProgramFolder();

/// The help page installed with the program ("resources/help/kestrel-help.html" beside it);
/// empty when it is not there.
std::filesystem::path HelpPage();

/// The absolute form of a path a user gave, without its "." and ".." steps, symbolic links kept
/// as written; where a ".." after a link leads elsewhere than the tidy form, the absolute form
/// keeps its steps. Empty stays empty.
std::filesystem::path TidyPath(const std::filesystem::path& path);

/// Creates the folder and its missing parents; true when it exists afterwards.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace kestrel::platform
