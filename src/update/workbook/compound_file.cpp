/*
 * Holds a compound file as a tree of entries in memory and keeps the file on disk in step with it.
 * Opening locks the file, reads its bytes and has libgsf unpack them into the tree; the lookups by
 * name then work on the tree's top level alone. A write never edits the file: Commit builds the
 * whole tree into bytes, and PutInPlace writes them to a locked temporary file that is renamed
 * over the target. The descriptor kept in m_fd carries the lock, so each successful commit swaps
 * it for the new file's.
 */
#include "update/workbook/compound_file.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace XlsKit {
namespace {

// libgsf objects are reference counted GObjects; a GPtr owns one reference and drops it on every
// early return.
struct GObjectUnref {
    void operator()(void* object) const noexcept {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Callers that arrive during the first gsf_init wait for it to end; later calls cost nothing.
void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Copies names, class ids and bytes out of libgsf, so the tree outlives the infile. It recurses
// once per storage level; on false, `into` may hold part of the children.
bool LoadChildren(GsfInfile* in, CompoundFile::Entry& into) {
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count; ++i) {
        GPtr<GsfInput> child(gsf_infile_child_by_index(in, i));
        const char* name = gsf_infile_name_by_index(in, i);
        if (!child || !name) return false;
        CompoundFile::Entry entry;
        entry.name = name;
        GsfInfile* sub = GSF_IS_INFILE(child.get()) ? GSF_INFILE(child.get()) : nullptr;
        // libgsf gives streams as infiles too, but with a child count of -1. A count of 0 is
        // therefore an empty storage, not a stream.
        if (sub && gsf_infile_num_children(sub) >= 0) {
            entry.storage = true;
            entry.hasClassId =
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(sub), entry.classId.data());
            if (!LoadChildren(sub, entry)) return false;
        } else {
            // The same 4 GiB limit as in Layout::AddChildren: a directory entry is written with a
            // 32-bit size.
            const gsf_off_t size = gsf_input_size(child.get());
            if (size < 0 || uint64_t(size) >= (uint64_t(1) << 32)) return false;
            entry.data.resize(size_t(size));
            if (size > 0 && !gsf_input_read(child.get(), size_t(size), entry.data.data()))
                return false;
        }
        into.children.push_back(std::move(entry));
    }
    return true;
}

// Runs inside PutInPlace, on the writing thread, while the temporary file or the placed file is
// open; null means no hook.
WriteStepHook g_stepHook = nullptr;

void Step(WriteStep step) {
    if (g_stepHook) g_stepHook(step);
}

// Separates a place that may not be written from a write that went wrong: EACCES gives ReadOnly,
// ENOSPC gives Io.
CompoundFile::Failure FailureOf(int error) {
    return error == EROFS || error == EACCES || error == EPERM ? CompoundFile::Failure::ReadOnly
                                                               : CompoundFile::Failure::Io;
}

/// The lock is taken without waiting: a held file is busy now, not later. A file that cannot be
/// opened for writing is opened for reading (`readOnly`), so that it can still be read.
int OpenLocked(const std::filesystem::path& path, CompoundFile::Failure& why, bool& readOnly) {
    readOnly = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Only a refusal of write access leads to the second try; a missing file keeps its ENOENT for
    // the choice of Missing below.
    if (fd < 0 && FailureOf(errno) == CompoundFile::Failure::ReadOnly) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        readOnly = fd >= 0;
    }
    if (fd < 0) {
        why = errno == ENOENT ? CompoundFile::Failure::Missing : CompoundFile::Failure::Io;
        return -1;
    }
    // flock belongs to the open file, not to the process, so a second open within this program is
    // Busy too. The lock lasts until the descriptor is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? CompoundFile::Failure::Busy : CompoundFile::Failure::Io;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads the size seen by fstat; a file that shrinks meanwhile ends in a read of 0 bytes and fails
// instead of giving a short result.
bool ReadAll(int fd, std::vector<uint8_t>& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A write may take fewer bytes than asked, so it goes on from `done`; a signal that interrupts it
// is no failure.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Flushing the folder makes the rename itself last through a crash. Failure is ignored, as the
// file is already in place by then. A bare name such as "a.xls" has no parent path and means the
// current folder.
void SyncFolder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Renames without replacing: a file that appeared meanwhile is never overwritten.
bool RenameNew(const std::string& from, const std::filesystem::path& to,
               CompoundFile::Failure& why) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag: a check, then a plain rename.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // lstat does not follow links, so a symbolic link to nothing also counts as a taken name.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) {
            why = CompoundFile::Failure::Exists;
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    // errno is from renameat2, or from the plain rename when the fallback got that far.
    why = errno == EEXIST ? CompoundFile::Failure::Exists : FailureOf(errno);
    return false;
}

/// Writes the bytes to a locked temporary file beside the target and renames it over the target
/// (or, `createNew`, onto a free name); the new file's descriptor (still locked) is returned,
/// -1 on failure with the target untouched and the temporary file gone.
int PutInPlace(const std::filesystem::path& target, const std::vector<uint8_t>& bytes, int oldFd,
               bool createNew, const CompoundFile::ReplaceGuard& guard,
               CompoundFile::Failure& why) {
    // Beside the target, because rename works only within one file system. mkostemp replaces the
    // six X's in place, so `pattern` then holds the real name.
    std::string pattern = target.string() + kTemporaryMark + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        why = FailureOf(errno);
        return -1;
    }
    Step(WriteStep::TemporaryMade);
    // The failure is worked out from errno before this is called, so close and unlink cannot
    // change it.
    auto fail = [&](CompoundFile::Failure failure) {
        ::close(fd);
        ::unlink(pattern.c_str());
        why = failure;
        return -1;
    };
    // mkostemp makes the file with mode 0600, so the mode is set explicitly: that of the file
    // being replaced, or for a new one what a plain creation would give, such as 0644 under a
    // umask of 022.
    mode_t mode = 0;
    struct stat st {};
    if (oldFd >= 0 && ::fstat(oldFd, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Locked before the rename, so the file is never seen under its name unlocked, and a
    // clean-up never takes a temporary file that is being written.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, mode) != 0)
        return fail(CompoundFile::Failure::Io);
    // Two parts, so that HalfWritten is reached with an incomplete file: 1001 bytes go out as 500,
    // then 501.
    const size_t half = bytes.size() / 2;
    if (!WriteAll(fd, bytes.data(), half)) return fail(FailureOf(errno));
    Step(WriteStep::HalfWritten);
    if (!WriteAll(fd, bytes.data() + half, bytes.size() - half)) return fail(FailureOf(errno));
    Step(WriteStep::Written);
    // The bytes must be on disk before the name points to them, or a crash after the rename could
    // leave an empty or partial file under the target's name.
    if (::fsync(fd) != 0) return fail(FailureOf(errno));
    Step(WriteStep::Flushed);
    // Asked last, right before the rename, when a refusal still leaves the target as it was. An
    // empty guard lets the write through.
    if (guard && !guard()) return fail(CompoundFile::Failure::Refused);
    if (createNew) {
        CompoundFile::Failure failure = CompoundFile::Failure::None;
        if (!RenameNew(pattern, target, failure)) return fail(failure);
    } else if (::rename(pattern.c_str(), target.c_str()) != 0) {
        return fail(FailureOf(errno));
    }
    // From here on nothing reports failure: the old file has lost its name and cannot be restored.
    Step(WriteStep::Placed);
    SyncFolder(target);
    Step(WriteStep::Done);
    return fd;
}

}  // namespace

void SetWriteStepHook(WriteStepHook hook) { g_stepHook = hook; }

// Removes what interrupted writes of this file left behind and returns how many. A folder that
// cannot be listed ends the loop with the count so far.
size_t RemoveLeftTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + kTemporaryMark;
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path path = it->path();
        const std::string name = path.filename().string();
        // The name must be the prefix plus exactly the six characters mkostemp fills in, so
        // temporaries of other files stay.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        // A write still running holds its temporary file locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

// Takes over the descriptor, and with it the lock; -1 stands for no file yet.
CompoundFile::CompoundFile(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}

CompoundFile::~CompoundFile() {
    if (m_fd >= 0) ::close(m_fd);
}

// The signature is checked first, so short or foreign data never reaches libgsf. `root` is reset
// at the start and may be partly filled on false.
bool CompoundFile::Load(const uint8_t* data, size_t size, Entry& root) {
    InitGsf();
    root = Entry{};
    root.storage = true;
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    // FALSE leaves the buffer with the caller; it has to live only until this returns, since
    // LoadChildren copies the bytes.
    GPtr<GsfInput> input(gsf_input_memory_new(data, gsf_off_t(size), FALSE));
    if (!input) return false;
    GError* error = nullptr;
    GPtr<GsfInfile> infile(gsf_infile_msole_new(input.get(), &error));
    if (error) g_error_free(error);
    if (!infile) return false;
    root.hasClassId = gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile.get()),
                                                    root.classId.data());
    return LoadChildren(infile.get(), root);
}

// Puts an empty compound file at the path at once and keeps it locked. An existing file is
// replaced, but only if it can be locked and written; otherwise it stays as it is.
std::unique_ptr<CompoundFile> CompoundFile::Create(const std::filesystem::path& path,
                                                   Failure* why) {
    Failure failure = Failure::None;
    int oldFd = -1;
    bool readOnly = false;
    if (std::filesystem::exists(path)) {
        oldFd = OpenLocked(path, failure, readOnly);
        if (oldFd >= 0 && readOnly) {
            ::close(oldFd);
            oldFd = -1;
            failure = Failure::ReadOnly;
        }
        if (oldFd < 0) {
            if (why) *why = failure;
            return nullptr;
        }
    }
    std::unique_ptr<CompoundFile> file(new CompoundFile(path, oldFd));
    file->m_root.storage = true;
    if (!file->Commit(file->m_root)) {
        if (why) *why = file->m_writeFailure;
        return nullptr;
    }
    if (why) *why = Failure::None;
    return file;
}

// A file without write access still opens, and Commit then refuses with ReadOnly. On the later
// failures, destroying `file` closes the descriptor and releases the lock.
std::unique_ptr<CompoundFile> CompoundFile::Open(const std::filesystem::path& path,
                                                 Failure* why) {
    Failure failure = Failure::None;
    bool readOnly = false;
    const int fd = OpenLocked(path, failure, readOnly);
    if (fd < 0) {
        if (why) *why = failure;
        return nullptr;
    }
    std::unique_ptr<CompoundFile> file(new CompoundFile(path, fd));
    file->m_readOnly = readOnly;
    std::vector<uint8_t> bytes;
    if (!ReadAll(fd, bytes)) {
        if (why) *why = Failure::Io;
        return nullptr;
    }
    if (!Load(bytes.data(), bytes.size(), file->m_root)) {
        if (why) *why = Failure::NotCompound;
        return nullptr;
    }
    if (why) *why = Failure::None;
    return file;
}

// Only for a free name: a taken one gives Exists. No lock remains afterwards, and a tree that
// Build rejects gives Io.
bool CompoundFile::CreateWhole(const std::filesystem::path& path, const Entry& root,
                               Failure* why) {
    Failure failure = Failure::Io;
    std::vector<uint8_t> bytes;
    int fd = -1;
    if (Build(root, bytes)) fd = PutInPlace(path, bytes, -1, true, {}, failure);
    if (why) *why = fd >= 0 ? Failure::None : failure;
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool CompoundFile::Commit(const Entry& root) {
    m_writeFailure = Failure::None;
    if (m_readOnly) {
        m_writeFailure = Failure::ReadOnly;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!Build(root, bytes)) {
        m_writeFailure = Failure::Io;
        return false;
    }
    // The old descriptor stays open and locked until the new file, itself locked, is in place. On
    // failure m_fd still belongs to the untouched file.
    const int fd = PutInPlace(m_path, bytes, m_fd, false, m_guard, m_writeFailure);
    if (fd < 0) return false;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    return true;
}

// Returns 1 when found, even if the stream is empty, -1 when there is no such stream and -6 when
// it is too large. Names must match exactly, letter case included.
int CompoundFile::ReadStream(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    for (const Entry& entry : m_root.children) {
        if (entry.storage || entry.name != name) continue;
        if (uint64_t(entry.data.size()) >= (uint64_t(1) << 32)) return -6;
        out = entry.data;
        return 1;
    }
    return -1;
}

int CompoundFile::WriteStream(const std::string& name, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    return WriteStream(name, std::move(bytes));
}

// Each call rewrites the whole file. Returns 1, or -1 with the tree as before and the caller's
// bytes back in `data`; a storage of that name is never replaced.
int CompoundFile::WriteStream(const std::string& name, std::vector<uint8_t>&& data) {
    auto target = std::find_if(m_root.children.begin(), m_root.children.end(),
                               [&](const Entry& e) { return e.name == name; });
    if (target != m_root.children.end() && target->storage) return -1;
    const bool added = target == m_root.children.end();
    if (added) {
        target = m_root.children.insert(m_root.children.end(), Entry{});
        target->name = name;
    }
    // The new bytes take the old ones' place in the tree for the write, and give it back when
    // the write fails.
    std::swap(target->data, data);
    if (Commit(m_root)) {
        // Swapping with an empty vector frees the memory, which clear() would keep.
        std::vector<uint8_t>().swap(data);  // the old bytes
        return 1;
    }
    std::swap(target->data, data);
    if (added) m_root.children.erase(target);
    return -1;
}

// Moves the bytes out without a copy. The entry stays in the tree, now empty, and a later write of
// the tree stores it that way.
std::vector<uint8_t> CompoundFile::TakeStream(const std::string& name) {
    for (Entry& entry : m_root.children)
        if (!entry.storage && entry.name == name) return std::move(entry.data);
    return {};
}

// The pointer leads into the tree: adding a stream may move the entries, so it should not be kept
// across a WriteStream.
const std::vector<uint8_t>* CompoundFile::FindStream(const std::string& name) const {
    for (const Entry& entry : m_root.children)
        if (!entry.storage && entry.name == name) return &entry.data;
    return nullptr;
}

std::vector<std::string> CompoundFile::ChildNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_root.children) names.push_back(entry.name);
    return names;
}

}  // namespace XlsKit
