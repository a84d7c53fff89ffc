#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace kestrel::platform {
namespace {

// Makes the rename itself durable; failure here does not undo the replacement.
void SyncFolder(const std::filesystem::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target)) {
    std::string pattern = m_target.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_failed = true;
        return;
    }
    m_temp = name.data();
}

AtomicFile::~AtomicFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_temp.empty()) ::unlink(m_temp.c_str());
}

bool AtomicFile::Write(std::string_view bytes) {
    if (m_failed || m_fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            m_failed = true;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

bool AtomicFile::Commit() {
    if (m_failed || m_fd < 0 || m_committed) return false;
    struct stat old {};
    // A new file gets the usual mode of user files; a replaced one keeps its own.
    const mode_t mode = ::stat(m_target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const bool ok = ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!ok || !closed || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_failed = true;
        return false;
    }
    m_committed = true;
    SyncFolder(m_target.parent_path());
    return true;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile out(target);
    return out.Write(bytes) && out.Commit();
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, size_t maxBytes) {
    out.clear();
    // Non-blocking, then only a regular file: a FIFO or a device would wait or never end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.size() + size_t(n) > maxBytes) {
            ok = false;
            break;
        }
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

}  // namespace kestrel::platform
