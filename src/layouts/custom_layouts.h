#pragma once
// The user's own layout files, in "Layouts/VP_CUST/" of the user data folder, and the remembered
// per-view configurations: what the layouts option page does to them on disk. The view set reads
// and drops the layouts themselves (ViewSet::AddCustomLayout, ViewSet::RemoveLayout).
//
//   auto copied = ImportCustomLayout(userData, chosenFile);
//   if (!copied) ShowMessage(copied.GetError().messageId, copied.GetError().detail);
//   else views.AddCustomLayout(*copied);
#include <filesystem>
#include <string>
#include <string_view>

#include "values/result.h"

namespace kestrel::view {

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
/// or 3178 for a file whose text would give no layout that can be chosen or only part of one (a
/// text cut short, or not written as layout files are); 305 when the name is
/// taken or the copy fails. Nothing is copied on any of these. The copy's path (CustomLayoutPath).
Result<std::string> ImportCustomLayout(const std::filesystem::path& userData,
                                       const std::filesystem::path& source);
/// Deletes the user's layout file of that name; false when it could not be deleted.
bool DeleteCustomLayout(const std::filesystem::path& userData, std::string_view name);
/// Deletes the remembered configurations of every view type not kept at a reset (the
/// assignments are) and makes their folders again, empty; false when one could not be emptied.
bool ResetLayoutConfigs(const std::filesystem::path& userData);

}  // namespace kestrel::view
