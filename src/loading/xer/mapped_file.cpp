#include "loading/xer/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "model/for_chunks.h"
#include "model/fresh_pages.h"

namespace kestrel::document {

int OpenRegularFile(const std::filesystem::path& path) noexcept {
    int fd = -1;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// Threads read whole multiples of this, so that no two fault in the same huge page.
constexpr size_t kLargePage = size_t(2) << 20;
// Below this a file is read on one thread: starting more costs more than they save.
constexpr size_t kMinBytesPerThread = size_t(4) << 20;

// Reads [offset, offset + size) of the file into `to`; false on a read error. A file that ends
// early leaves the rest as it was (zeros).
bool ReadRange(int fd, char* to, size_t size, size_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        to += n;
        size -= size_t(n);
        offset += size_t(n);
    }
    return true;
}

}  // namespace

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() noexcept {
    if (m_data) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = m_released = 0;
}

void MappedFile::ReleaseBefore(const char* upTo) noexcept {
    const char* base = static_cast<const char*>(m_data);
    if (!base || upTo < base || upTo > base + m_size) return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t end = size_t(upTo - base) / page * page;
    if (end <= m_released) return;
    ::madvise(const_cast<char*>(base) + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

bool MappedFile::Open(const std::filesystem::path& path, unsigned threads, Reading how) {
    Close();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    // Read into huge pages where the kernel has them at hand: every first touch of a page of a
    // mapped file costs a fault, where the copy costs one per huge page and is made on several
    // threads. On ordinary pages a copy would cost a fault per page on top of the read: the file
    // is then mapped, its pages taken from the cache in one call.
    const size_t size = size_t(st.st_size);
    void* data = how == Reading::Cheapest ? MapHugePages(size, false) : nullptr;
    if (how == Reading::Read) {
        try {
            data = MapFreshPages(size, false);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    if (!data) {
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        ::close(fd);
        if (data == MAP_FAILED) return false;
        m_data = data;
        m_size = size;
        return true;
    }
    const size_t pages = (size - 1) / kLargePage + 1;
    const size_t pieces = std::max<size_t>(1, std::min<size_t>(threads, size / kMinBytesPerThread));
    std::atomic<bool> failed{false};
    ForChunks(
        unsigned(pieces), pieces,
        [&](size_t k, size_t) {
            const size_t from = std::min(size, pages * k / pieces * kLargePage);
            const size_t to = std::min(size, pages * (k + 1) / pieces * kLargePage);
            if (!ReadRange(fd, static_cast<char*>(data) + from, to - from, from)) failed = true;
        },
        1);
    ::close(fd);
    if (failed) {
        ::munmap(data, size);
        return false;
    }
    m_data = data;
    m_size = size;
    return true;
}

}  // namespace kestrel::document
