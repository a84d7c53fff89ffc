#include "loading/xer/in_memory_file.h"

#include <fcntl.h>
#include <signal.h>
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

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22  // Linux 5.14; older headers lack the names
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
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

// The fault guard. A mapped file that another program cuts short faults (SIGBUS) on the next touch
// of a page past its new end, and the process would die. A fault inside a watched mapping instead
// maps zeroed pages over the rest of it and marks it cut short: the touch is made again and reads
// NULs, as in a file cut short. Faults anywhere else go on as if there were no guard.
struct Watched {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> begin{0};  // 0 while the slot is being filled or emptied
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
// Mappings watched at once: a load and a baseline loaded aside need two. With none free, a file
// is copied.
constexpr int kWatchSlots = 16;
Watched g_watched[kWatchSlots];
struct sigaction g_beforeGuard {};
uintptr_t g_pageSize = 0;

static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read in a signal handler");

/// Maps zeroed pages over [from, end) of a watched mapping, `from` rounded down to its page.
bool ZeroFrom(Watched& watched, uintptr_t from, uintptr_t end) noexcept {
    from &= ~(g_pageSize - 1);
    if (from >= end) return true;
    if (::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        return false;
    watched.cut.store(true, std::memory_order_release);
    return true;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Watched& watched : g_watched) {
        const uintptr_t begin = watched.begin.load(std::memory_order_acquire);
        const uintptr_t end = watched.end.load(std::memory_order_acquire);
        if (begin != 0 && at >= begin && at < end && ZeroFrom(watched, at, end)) return;
    }
    if (g_beforeGuard.sa_flags & SA_SIGINFO) {
        g_beforeGuard.sa_sigaction(signal, info, context);
        return;
    }
    if (g_beforeGuard.sa_handler != SIG_DFL && g_beforeGuard.sa_handler != SIG_IGN) {
        g_beforeGuard.sa_handler(signal);
        return;
    }
    // The touch faults again on return and ends the process as it would have without the guard.
    ::signal(SIGBUS, SIG_DFL);
}

/// A slot watching [base, base + size), or -1 when the guard cannot be had.
int Watch(void* base, size_t size) noexcept {
    static const bool installed = [] {
        g_pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &g_beforeGuard) == 0;
    }();
    if (!installed) return -1;
    for (int k = 0; k < kWatchSlots; ++k) {
        bool free = false;
        if (!g_watched[k].taken.compare_exchange_strong(free, true)) continue;
        Watched& watched = g_watched[k];
        watched.cut.store(false);
        watched.end.store(reinterpret_cast<uintptr_t>(base) + size, std::memory_order_release);
        watched.begin.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
        return k;
    }
    return -1;
}

void Unwatch(int slot) noexcept {
    Watched& watched = g_watched[slot];
    watched.begin.store(0, std::memory_order_release);
    watched.end.store(0, std::memory_order_release);
    watched.taken.store(false, std::memory_order_release);
}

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
    if (m_watch >= 0) Unwatch(m_watch);
    if (m_data) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = m_released = 0;
    m_watch = -1;
}

bool InMemoryFile::CutShort() const noexcept {
    return m_watch >= 0 && g_watched[m_watch].cut.load(std::memory_order_acquire);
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
    // Huge pages, where the kernel has them at hand, make a copy cheaper than the page faults of a
    // mapping. Elsewhere a copy costs a fresh page per 4 KiB on top of the read, which the mapping
    // spares: it takes the pages the cache holds, and the guard turns a shrink into NULs.
    int watch = -1;  // watched exactly when the file is mapped
    Pages data{MapHugePages(size, false), size};
    if (!data.base) {
        void* const file = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (file != MAP_FAILED && (watch = Watch(file, size)) >= 0) {
            data.base = file;
        } else {
            if (file != MAP_FAILED) ::munmap(file, size);
            data.base = MapFreshPages(size, false, false);
        }
    }
    struct Unwatcher {
        int& slot;
        ~Unwatcher() {
            if (slot >= 0) Unwatch(slot);
        }
    } unwatcher{watch};

    // The pieces are taken in file order, whichever thread is free: the bytes arrive front to
    // back, and a cancel waits for one piece per thread at most.
    const size_t pieces = (size - 1) / kPieceBytes + 1;
    const unsigned readers = unsigned(std::clamp<size_t>(size / kMinBytesPerThread, 1, threads));
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false}, failed{false}, stopped{false};
    // A mapped piece is brought into the cache and the mapping in one call; a piece the file no
    // longer holds ends the text where the file now ends.
    const auto mapPiece = [&](char* at, size_t from, size_t length) {
        if (::madvise(at, length, MADV_POPULATE_READ) == 0) return ReadEnd::Whole;
        if (errno == EINVAL) {  // older kernels: the cache is filled here, the pages on first touch
            ::readahead(fd, off_t(from), length);
            return ReadEnd::Whole;
        }
        if (errno != EFAULT) return ReadEnd::Failed;
        struct stat now {};
        size_t end = from;
        if (::fstat(fd, &now) == 0 && size_t(now.st_size) > from)
            end = std::min(size_t(now.st_size), from + length);
        const uintptr_t base = reinterpret_cast<uintptr_t>(data.base);
        // A page past the end that another thread has not touched yet.
        const uintptr_t past = base + (end + g_pageSize - 1) / g_pageSize * g_pageSize;
        return ZeroFrom(g_watched[watch], past, base + size) ? ReadEnd::Short : ReadEnd::Failed;
    };
    ForChunks(
        readers, readers,
        [&](size_t, size_t) {
            try {
                for (size_t k; !stop.load(std::memory_order_relaxed) &&
                               (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
                    const size_t from = k * kPieceBytes;
                    const size_t length = std::min(kPieceBytes, size - from);
                    char* const to = static_cast<char*>(data.base) + from;
                    ReadEnd end;
                    if (watch >= 0) {
                        end = mapPiece(to, from, length);
                    } else {
                        // The piece's pages in one call on this thread, rather than a fault per
                        // page inside the read; older kernels refuse, and the read takes them.
                        ::madvise(to, length, MADV_POPULATE_WRITE);
                        end = ReadRange(fd, to, length, from);
                    }
                    switch (end) {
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
    m_watch = std::exchange(watch, -1);
    return true;
}

}  // namespace kestrel::document
