#include "loading/xer/in_memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#include "model/for_chunks.h"
#include "model/fresh_pages.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older headers lack the name
#endif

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

static_assert(InMemoryFile::kPieceBytes % (size_t(2) << 20) == 0,
              "pieces are whole huge pages, so that no two threads fault in the same one");
// Below this a file is read on one thread: starting more costs more than they save.
constexpr size_t kMinBytesPerThread = size_t(4) << 20;

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

/// Fresh pages unmapped unless released.
struct Pages {
    void* base;
    size_t size;
    ~Pages() {
        if (base) ::munmap(base, size);
    }
    void* Release() noexcept { return std::exchange(base, nullptr); }
};

enum class ReadEnd { Whole, Short, Failed };

// Reads [offset, offset + size) of the file into `to`. A file that ends early leaves the rest as
// it was (zeros).
ReadEnd ReadRange(int fd, char* to, size_t size, size_t offset) noexcept {
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadEnd::Failed;
        if (n == 0) return ReadEnd::Short;
        to += n;
        size -= size_t(n);
        offset += size_t(n);
    }
    return ReadEnd::Whole;
}

}  // namespace

InMemoryFile::~InMemoryFile() { Close(); }

void InMemoryFile::Close() noexcept {
    if (m_data) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = m_released = 0;
}

void InMemoryFile::ReleaseBefore(const char* upTo) noexcept {
    const char* base = static_cast<const char*>(m_data);
    if (!base || upTo < base || upTo > base + m_size) return;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t end = size_t(upTo - base) / page * page;
    if (end <= m_released) return;
    ::madvise(const_cast<char*>(base) + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

bool InMemoryFile::Open(const std::filesystem::path& path, unsigned threads,
                        const Progress& progress) {
    Close();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    const Descriptor closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return false;
    const size_t size = size_t(st.st_size);

    std::mutex reportMutex;
    uint64_t done = 0;
    bool toldToStop = false;
    // Under the lock: the reports of the threads arrive in the order of their counts, and none
    // after the one that said stop.
    const auto report = [&](size_t bytes) {
        if (!progress) return true;
        std::lock_guard lock(reportMutex);
        if (toldToStop) return false;
        done += bytes;
        toldToStop = !progress(done, size);
        return !toldToStop;
    };
    if (!report(0)) return false;
    // Read rather than mapped: a mapped file that another program cuts short faults on the next
    // touch of a page past its new end, and the process dies. Huge pages, where the kernel has
    // them at hand, make the copy cheaper than the page faults of a mapping.
    Pages data{MapFreshPages(size, false), size};

    // The pieces are taken in file order, whichever thread is free: the bytes arrive front to
    // back, and a cancel waits for one piece per thread at most.
    const size_t pieces = (size - 1) / kPieceBytes + 1;
    const unsigned readers = unsigned(std::clamp<size_t>(size / kMinBytesPerThread, 1, threads));
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false}, failed{false}, stopped{false};
    ForChunks(
        readers, readers,
        [&](size_t, size_t) {
            try {
                for (size_t k; !stop.load(std::memory_order_relaxed) &&
                               (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
                    const size_t from = k * kPieceBytes;
                    const size_t length = std::min(kPieceBytes, size - from);
                    char* const to = static_cast<char*>(data.base) + from;
                    // The piece's pages in one call on this thread, rather than a fault per page
                    // inside the read; older kernels refuse, and the read takes them.
                    ::madvise(to, length, MADV_POPULATE_WRITE);
                    switch (ReadRange(fd, to, length, from)) {
                        case ReadEnd::Whole: break;
                        // The file shrank: nothing lies past its new end.
                        case ReadEnd::Short: stop = true; break;
                        case ReadEnd::Failed: failed = stop = true; break;
                    }
                    if (!report(length)) stopped = stop = true;
                }
            } catch (...) {
                stop = true;  // the others end after their piece
                throw;
            }
        },
        1);
    if (failed || stopped) return false;
    m_data = data.Release();
    m_size = size;
    return true;
}

}  // namespace kestrel::document
