#pragma once
// The user's own layout files, in "Layouts/VP_CUST/" of the user data folder, and the remembered
// per-view configurations: what the layouts option page does to them on disk, and the names their
// layouts are listed by. The view set reads and drops the layouts themselves
// (ViewSet::AddCustomLayout, ViewSet::RemoveLayout).
//
//   auto copied = ImportCustomLayout(userData, chosenFile);
//   if (!copied) ShowMessage(copied.GetError().messageId, copied.GetError().detail);
//   else views.AddCustomLayout(*copied);
//   for (const NamedLayout& layout : NameCustomLayouts(folders, ListCustomLayoutFiles(folders)))
//       list.Append(layout.name);                     // as the layout combos show them
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/view_types.h"
#include "values/result.h"

namespace kestrel::view {

struct ViewSetFolders;

/// Message shown when a layout of that name exists already or the file cannot be copied.
inline constexpr int kLayoutNotCopiedMessage = 305;
/// Message shown for a file that is not a layout file (.plf), or for no file at all.
inline constexpr int kNotALayoutFileMessage = 307;
/// Messages shown for a .plf file that holds no layout (or one cut short or damaged), a layout of
/// a view Kestrel does not have, or a layout without a name; each names the file.
inline constexpr int kNoLayoutInFileMessage = 3176;
inline constexpr int kUnknownLayoutKindMessage = 3177;
inline constexpr int kUnnamedLayoutMessage = 3178;

/// "<base>/Layouts/VP_CUST".
std::filesystem::path CustomLayoutFolder(const std::filesystem::path& base);
/// The path a custom layout is read from and known by. Layouts are found again by this text,
/// byte for byte, so every reader and every remover makes it here.
std::string CustomLayoutPath(const std::filesystem::path& base, std::string_view name);

/// Copies a .plf file (its extension in any case) into the user's layout folder under its own
/// name, never over a file already there. 307 for an empty path or another extension; 3176, 3177
/// or 3178 for a file whose text would give no layout that can be chosen, only part of one (a
/// text cut short, or not written as layout files are) or one whose table would have no column
/// (GivesTableColumns); 305 when the name is taken or the copy fails. Nothing is copied on any
/// of these. The copy's path (CustomLayoutPath).
Result<std::string> ImportCustomLayout(const std::filesystem::path& userData,
                                       const std::filesystem::path& source);
/// Deletes the user's layout file of that name, and with it what was remembered under its
/// layout's name (its column and filter files) and the name itself, so that a layout named later
/// starts afresh; false, changing nothing, when the file could not be deleted.
bool DeleteCustomLayout(const std::filesystem::path& userData, std::string_view name);

// Names ------------------------------------------------------------------------------------------

/// The name itself when it is free, else the first of "<name> (2)", "<name> (3)" … that is; an
/// empty name stays empty.
std::wstring FreeLayoutName(const std::wstring& name,
                            const std::function<bool(const std::wstring&)>& taken);

/// A layout file of the custom folders and the name its layout is listed, chosen and remembered
/// by.
struct NamedLayout {
    std::string path;  ///< where it is read from (CustomLayoutPath)
    std::string file;  ///< its file name
    bool own = false;  ///< in the user's folder, not beside the program
    ViewType type = ViewType::Activity;
    std::wstring name;
};

/// "<user data>/Layouts/names.cfg": the name given to each custom layout file, one "<file> TAB
/// <name>" line each; the user's files by file name, those beside the program by path.
std::filesystem::path LayoutNamesFile(const std::filesystem::path& userData);

/// The custom layout files, by file name: the user's, sorted, then those beside the program that
/// the user's folder lacks (a file name found in both is read from both).
std::vector<std::string> ListCustomLayoutFiles(const ViewSetFolders& folders);

/// The layouts the custom files of the list give, in the order the view set reads them (for each
/// file name the user's file, then the one beside the program), each under the name the lists
/// show; files that give none are left out. A layout is listed by its own name, or as "<name>
/// (2)", "(3)" … when a layout of its view type has that name already: the built-in layouts
/// first, then every file that was given a name before (kept in LayoutNamesFile) under that
/// name, then the other files by file name. The names given are kept there at once, so that
/// each file keeps its name, while the program runs and after it, until it is deleted.
std::vector<NamedLayout> NameCustomLayouts(const ViewSetFolders& folders,
                                           std::span<const std::string> files);
/// Deletes the remembered configurations of every view type not kept at a reset (the
/// assignments are) and makes their folders again, empty; false when one could not be emptied.
bool ResetLayoutConfigs(const std::filesystem::path& userData);

}  // namespace kestrel::view
