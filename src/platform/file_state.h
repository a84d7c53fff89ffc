#pragma once
// Why a file cannot be read, told without reading it: opening never blocks (a FIFO with no
// writer, a device), so a check made before a load cannot hang.
//
//   if (platform::ProbeFile(path) == platform::FileState::Missing) ...
#include <filesystem>

namespace kestrel::platform {

enum class FileState {
    Readable,      ///< a regular file with at least one byte that could be opened for reading
    Missing,       ///< no such file (or a folder on its path is missing)
    Folder,        ///< a folder, not a file
    NoPermission,  ///< the user may not read it
    Empty,         ///< a regular file of no bytes
    NotRegular,    ///< a FIFO, a device or a socket
    Unreadable,    ///< any other failure of the system
};

/// Opens the path read-only and without blocking, and says what it found.
FileState ProbeFile(const std::filesystem::path& path) noexcept;

}  // namespace kestrel::platform
