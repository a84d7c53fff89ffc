#pragma once
// Why a file cannot be read, told without reading it: opening never blocks (a FIFO with no
// writer, a device), so a check made before a load cannot hang.
//
//   if (platform::ProbeFile(path) == platform::FileState::Missing) ...
#include <filesystem>
#include <optional>
#include <string>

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

/// Why a file cannot be written, or put in place in its folder.
enum class WriteBlock {
    None,                ///< nothing found in the way
    ReadOnlyFileSystem,  ///< the folder lies on a file system mounted read-only
    FolderNotWritable,   ///< the user may not create or rename files in the folder
    FileNotWritable,     ///< the file exists and the user may not write it
};

/// Tells, without writing anything, what keeps the file (and its folder) from being written.
WriteBlock FindWriteBlock(const std::filesystem::path& file) noexcept;

/// Another program's hold on a file, as it leaves a trace: a lock of the file, or the lock file
/// that office programs put beside a document they have open.
struct FileHolder {
    enum class Kind {
        Flock,       ///< a whole-file lock (flock), as another instance of this program takes
        RecordLock,  ///< a POSIX record lock (fcntl or lockf)
        LockFile,    ///< ".~lock.<name>#" beside the file
    };
    Kind kind = Kind::Flock;
    int pid = 0;                      ///< Flock, RecordLock: the holder's process, 0 when unknown
    std::wstring program;             ///< Flock, RecordLock: the holder's program, when known
    std::filesystem::path lockFile;   ///< LockFile: its path
    std::wstring owner;               ///< LockFile: who holds it, as the lock file says
};

/// The lock file an office program keeps beside a document it has open: ".~lock.<name>#".
std::filesystem::path OfficeLockFile(const std::filesystem::path& file);

/// Another program's hold on the file, if any: its office lock file, a POSIX record lock that
/// conflicts with writing, and (unless `ownFlock`, when the caller holds a flock of its own) a
/// flock. `fd` is an open descriptor of the file to ask, or -1 to open one.
std::optional<FileHolder> FindOtherHolder(const std::filesystem::path& file, int fd = -1,
                                          bool ownFlock = false);

}  // namespace kestrel::platform
