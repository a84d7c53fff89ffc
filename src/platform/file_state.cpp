#include "platform/file_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrel::platform {

FileState ProbeFile(const std::filesystem::path& path) noexcept {
    if (path.empty()) return FileState::Missing;
    int fd = -1;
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

}  // namespace kestrel::platform
