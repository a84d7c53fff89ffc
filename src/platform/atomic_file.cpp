#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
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

namespace fs = std::filesystem;

// A save killed between creating its temporary file and renaming it leaves the file behind; one
// untouched for this long belongs to no save still running.
constexpr auto kStaleAfter = std::chrono::minutes(1);

// A symbolic link is written through, so the link stays and its target gets the bytes. Relative
// links are read from the link's folder. Empty for links that loop or cannot be read: replacing
// the link itself would lose it.
fs::path WriteTarget(const fs::path& target) {
    fs::path path = target;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return fs::is_symlink(path, ec) ? fs::path() : path;
}

// Removes the temporary files that earlier saves of this target left.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + kTemporaryMark;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto written = it->last_write_time(statError);
        if (!statError && now - written > kStaleAfter) fs::remove(it->path(), statError);
    }
}

// True when the file (through its links) holds exactly these bytes already.
bool AlreadyHolds(const fs::path& target, std::string_view bytes) {
    const fs::path path = WriteTarget(target);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() ||
        ec)
        return false;
    std::string held;
    return ReadWholeFile(path, held, bytes.size()) && held == bytes;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(WriteTarget(target)) {
    if (m_target.empty()) {
        m_target = std::move(target);
        m_failed = true;
        return;
    }
    RemoveStaleTemporaries(m_target);
    std::string pattern = m_target.string() + kTemporaryMark + "XXXXXX";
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

bool AtomicFile::Commit() { return Finish(true); }

bool AtomicFile::CommitNew() { return Finish(false); }

bool AtomicFile::Finish(bool replace) {
    if (m_failed || m_fd < 0 || m_committed) return false;
    struct stat old {};
    // A new file gets the usual mode of user files; a replaced one keeps its own.
    const mode_t mode = ::stat(m_target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const bool ok = ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    // link() refuses an existing name, so a file that appeared meanwhile is never replaced.
    const bool placed = ok && closed &&
                        (replace ? ::rename(m_temp.c_str(), m_target.c_str()) == 0
                                 : ::link(m_temp.c_str(), m_target.c_str()) == 0);
    if (!placed) {
        m_failed = true;
        return false;
    }
    if (!replace) ::unlink(m_temp.c_str());
    m_committed = true;
    SyncFolder(m_target.parent_path());
    return true;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes) {
    // Settings and column files are saved whole at every close, mostly unchanged: rewriting one
    // would wait on two syncs to the disk for nothing. What a killed save left still goes.
    if (AlreadyHolds(target, bytes)) {
        if (const fs::path written = WriteTarget(target); !written.empty())
            RemoveStaleTemporaries(written);
        return true;
    }
    AtomicFile out(target);
    return out.Write(bytes) && out.Commit();
}

bool CreateNewFile(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile out(target);
    return out.Write(bytes) && out.CommitNew();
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
