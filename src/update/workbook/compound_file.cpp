#include "update/workbook/compound_file.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace XlsKit {
namespace {

struct GObjectUnref {
    void operator()(void* object) const noexcept {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool LoadChildren(GsfInfile* in, CompoundFile::Entry& into) {
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count; ++i) {
        GPtr<GsfInput> child(gsf_infile_child_by_index(in, i));
        const char* name = gsf_infile_name_by_index(in, i);
        if (!child || !name) return false;
        CompoundFile::Entry entry;
        entry.name = name;
        GsfInfile* sub = GSF_IS_INFILE(child.get()) ? GSF_INFILE(child.get()) : nullptr;
        if (sub && gsf_infile_num_children(sub) >= 0) {
            entry.storage = true;
            entry.hasClassId =
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(sub), entry.classId.data());
            if (!LoadChildren(sub, entry)) return false;
        } else {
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

bool BuildChildren(GsfOutfile* out, const CompoundFile::Entry& from) {
    for (const CompoundFile::Entry& entry : from.children) {
        GPtr<GsfOutput> child(gsf_outfile_new_child(out, entry.name.c_str(), entry.storage));
        if (!child) return false;
        bool ok = true;
        if (entry.storage) {
            if (entry.hasClassId)
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.get()), entry.classId.data());
            ok = BuildChildren(GSF_OUTFILE(child.get()), entry);
        } else if (!entry.data.empty()) {
            ok = gsf_output_write(child.get(), entry.data.size(), entry.data.data());
        }
        if (!gsf_output_close(child.get()) || !ok) return false;
    }
    return true;
}

/// The lock is taken without waiting: a held file is busy now, not later.
int OpenLocked(const std::filesystem::path& path, CompoundFile::Failure& why) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? CompoundFile::Failure::Missing : CompoundFile::Failure::Io;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = errno == EWOULDBLOCK ? CompoundFile::Failure::Busy : CompoundFile::Failure::Io;
        ::close(fd);
        return -1;
    }
    return fd;
}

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

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Writes the bytes to a locked temporary file beside the target and renames it over the
/// target; the new file's descriptor (still locked) is returned, -1 on failure with the target
/// untouched.
int ReplaceLocked(const std::filesystem::path& target, const std::vector<uint8_t>& bytes,
                  int oldFd) {
    std::string pattern = target.string() + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    mode_t mode = 0;
    struct stat st {};
    if (oldFd >= 0 && ::fstat(oldFd, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Locked before the rename, so the file is never seen under its name unlocked.
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod(fd, mode) == 0 &&
                    WriteAll(fd, bytes) && ::fsync(fd) == 0 &&
                    ::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return -1;
    }
    SyncFolder(target);
    return fd;
}

}  // namespace

CompoundFile::CompoundFile(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}

CompoundFile::~CompoundFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CompoundFile::Load(const uint8_t* data, size_t size, Entry& root) {
    InitGsf();
    root = Entry{};
    root.storage = true;
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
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

bool CompoundFile::Build(const Entry& root, std::vector<uint8_t>& out) {
    InitGsf();
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink) return false;
    bool ok = false;
    {
        GPtr<GsfOutfile> outfile(gsf_outfile_msole_new(sink.get()));
        if (!outfile) return false;
        if (root.hasClassId)
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile.get()), root.classId.data());
        ok = BuildChildren(outfile.get(), root);
        ok = gsf_output_close(GSF_OUTPUT(outfile.get())) && ok;
    }
    if (!ok) return false;
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    if (size < 0 || (size > 0 && !bytes)) return false;
    out.assign(bytes, bytes + size);
    return true;
}

std::unique_ptr<CompoundFile> CompoundFile::Create(const std::filesystem::path& path,
                                                   Failure* why) {
    Failure failure = Failure::None;
    int oldFd = -1;
    if (std::filesystem::exists(path)) {
        oldFd = OpenLocked(path, failure);
        if (oldFd < 0) {
            if (why) *why = failure;
            return nullptr;
        }
    }
    std::unique_ptr<CompoundFile> file(new CompoundFile(path, oldFd));
    file->m_root.storage = true;
    if (!file->Commit(file->m_root)) {
        if (why) *why = Failure::Io;
        return nullptr;
    }
    if (why) *why = Failure::None;
    return file;
}

std::unique_ptr<CompoundFile> CompoundFile::Open(const std::filesystem::path& path,
                                                 Failure* why) {
    Failure failure = Failure::None;
    const int fd = OpenLocked(path, failure);
    if (fd < 0) {
        if (why) *why = failure;
        return nullptr;
    }
    std::unique_ptr<CompoundFile> file(new CompoundFile(path, fd));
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

bool CompoundFile::Commit(const Entry& root) {
    std::vector<uint8_t> bytes;
    if (!Build(root, bytes)) return false;
    const int fd = ReplaceLocked(m_path, bytes, m_fd);
    if (fd < 0) return false;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    return true;
}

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
    Entry next = m_root;
    Entry* target = nullptr;
    for (Entry& entry : next.children) {
        if (entry.name == name) target = &entry;
    }
    if (target && target->storage) return -1;
    if (!target) {
        next.children.emplace_back();
        target = &next.children.back();
        target->name = name;
    }
    target->data.assign(data, data + size);
    if (!Commit(next)) return -1;
    m_root = std::move(next);
    return 1;
}

std::vector<std::string> CompoundFile::ChildNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : m_root.children) names.push_back(entry.name);
    return names;
}

}  // namespace XlsKit
