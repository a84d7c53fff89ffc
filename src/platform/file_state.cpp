/*
 * Tells why a file cannot be read or written and which other program has a hold on it, leaving its
 * content alone. Reading is judged from an opened descriptor, writing from mount flags and access
 * rights. A foreign hold is sought in a fixed order, the lock file beside the document, then
 * record locks, then flocks, and the first one found is the answer. Where a lock yields a process
 * id, /proc supplies the program's name. No state is kept between calls.
 */
#include "platform/file_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/message_texts.h"

namespace kestrel::platform {

FileState ProbeFile(const std::filesystem::path& path) noexcept {
    if (path.empty()) return FileState::Missing;
    int fd = -1;
    // O_NONBLOCK lets a FIFO without a writer open at once, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR: return FileState::Missing;
            case EACCES:
            case EPERM: return FileState::NoPermission;
            case EISDIR: return FileState::Folder;
            case ENXIO: return FileState::NotRegular;  // a socket, or a device with no driver
            default: return FileState::Unreadable;
        }
    }
    struct stat st {};
    FileState state = FileState::Unreadable;
    if (::fstat(fd, &st) == 0) {
        // Opening a folder read-only succeeds on Linux, so folders are recognised here rather than
        // by EISDIR above.
        if (S_ISDIR(st.st_mode))
            state = FileState::Folder;
        else if (!S_ISREG(st.st_mode))
            state = FileState::NotRegular;
        else
            state = st.st_size == 0 ? FileState::Empty : FileState::Readable;
    }
    ::close(fd);
    return state;
}

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

/// A small text file read whole (a lock file, a process name); empty when it cannot be read.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Keeps at most 4096 bytes. Files under /proc report a size of 0, so the length comes from
    // gcount, which is also 0 when the open failed.
    std::string text(4096, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return text;
}

/// "Name,user,host,date,profile;" as office programs write their lock files: the name (or the
/// user when it is empty), with the host.
std::wstring LockFileOwner(const std::string& text) {
    std::vector<std::string_view> fields;
    std::string_view rest(text);
    rest = rest.substr(0, rest.find_first_of(";\r\n"));
    // Stops after four commas, leaving the remainder to the fifth field. "Planner,pl,pc7,..." ends
    // as "Planner (pc7)", and ",pl,pc7,..." as "pl (pc7)".
    for (size_t comma; fields.size() < 4 && (comma = rest.find(',')) != std::string_view::npos;
         rest.remove_prefix(comma + 1))
        fields.push_back(rest.substr(0, comma));
    // Even an empty text adds one field here, so fields[0] always exists.
    fields.push_back(rest);
    std::string_view who = fields[0];
    if (who.empty() && fields.size() > 1) who = fields[1];
    std::wstring owner = DecodeUtf8(who);
    if (fields.size() > 2 && !fields[2].empty())
        owner += (owner.empty() ? L"" : L" ") + (L"(" + DecodeUtf8(fields[2]) + L")");
    return owner;
}

/// The name of a running process, as /proc gives it; empty when it is gone or hidden.
std::wstring ProgramOf(int pid) {
    std::string name = ReadSmallFile("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    return DecodeUtf8(name);
}

/// The process that /proc/locks names as holding a whole-file lock (flock) of the open file;
/// 0 when it names none.
int FlockHolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    std::ifstream in("/proc/locks");
    std::string line;
    while (std::getline(in, line)) {
        // "3: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"; a waiter has "->" after the
        // number and holds nothing.
        char type[16] = {}, mode[16] = {}, access[16] = {};
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // A waiter's "->" shifts the words by one, so %d meets the access word and fewer than 7
        // items convert. Device numbers are hexadecimal, the inode decimal.
        if (std::sscanf(line.c_str() + colon + 1, " %15s %15s %15s %d %x:%x:%llu", type, mode,
                        access, &pid, &major, &minor, &inode) != 7)
            continue;
        if (std::string_view(type) == "FLOCK" && pid > 0 && inode == st.st_ino &&
            major == ::major(st.st_dev) && minor == ::minor(st.st_dev))
            return pid;
    }
    return 0;
}

}  // namespace

WriteBlock FindWriteBlock(const std::filesystem::path& file) noexcept {
    const std::filesystem::path folder = FolderOf(file);
    struct statvfs fs {};
    // Must come first: on a read-only mount access() fails too, which would be reported as
    // FolderNotWritable.
    if (::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY)) return WriteBlock::ReadOnlyFileSystem;
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && errno != ENOENT) return WriteBlock::FolderNotWritable;
    if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
        // access() follows links, so the file can lie on a read-only mount although its folder
        // does not.
        return errno == EROFS ? WriteBlock::ReadOnlyFileSystem : WriteBlock::FileNotWritable;
    }
    return WriteBlock::None;
}

std::filesystem::path OfficeLockFile(const std::filesystem::path& file) {
    return FolderOf(file) / (".~lock." + file.filename().string() + "#");
}

std::optional<FileHolder> FindOtherHolder(const std::filesystem::path& file, int fd,
                                          bool ownFlock) {
    const std::filesystem::path lockFile = OfficeLockFile(file);
    struct stat st {};
    // The lock file's presence is enough; its text only supplies the owner, which may stay empty.
    // lstat keeps a symbolic link of that name from counting.
    if (::lstat(lockFile.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        FileHolder holder;
        holder.kind = FileHolder::Kind::LockFile;
        holder.lockFile = lockFile;
        holder.owner = LockFileOwner(ReadSmallFile(lockFile));
        return holder;
    }
    int own = -1;
    if (fd < 0) {
        do own = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        while (own < 0 && errno == EINTR);
        if (own < 0) return std::nullopt;
        fd = own;
    }
    std::optional<FileHolder> found;
    // Start and length 0 cover the whole file. Asking for a write lock finds shared and exclusive
    // locks alike, and F_GETLK takes none itself.
    struct flock record {};
    record.l_type = F_WRLCK;
    record.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &record) == 0 && record.l_type != F_UNLCK) {
        FileHolder holder;
        holder.kind = FileHolder::Kind::RecordLock;
        holder.pid = record.l_pid > 0 ? int(record.l_pid) : 0;
        if (holder.pid > 0) holder.program = ProgramOf(holder.pid);
        found = holder;
    } else if (!ownFlock && own >= 0) {
        // Tried only on the descriptor opened here, because locking and unlocking the caller's
        // could drop its own flock. A flock this process holds through another descriptor would
        // conflict too, hence `ownFlock`.
        if (::flock(own, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                FileHolder holder;
                holder.pid = FlockHolder(own);
                if (holder.pid > 0) holder.program = ProgramOf(holder.pid);
                found = holder;
            }
        } else {
            ::flock(own, LOCK_UN);
        }
    }
    // Closing any descriptor of a file drops the process's record locks on it, so a caller holding
    // some must pass `fd`.
    if (own >= 0) ::close(own);
    return found;
}

}  // namespace kestrel::platform
