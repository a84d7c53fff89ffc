#pragma once
// Fresh memory for large ranges that a load fills at once. Taking pages one fault at a time costs
// more than filling them: where the kernel can hand out huge pages without first compacting
// memory, a large range is mapped on huge-page boundaries and takes them; anywhere else it gets
// ordinary pages, as any anonymous mapping does. The rule for huge pages, and why, is in
// fresh_pages.cpp beside MapFreshPages.
//
//   void* run = MapFreshPages(bytes, true);  // zeroed; every page already taken
//   ...
//   ::munmap(run, bytes);
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kestrel::document {

/// Set to anything but "" or "0", turns huge pages off for the whole program: for a bug report,
/// or a kernel that stalls on them.
inline constexpr const char* kNoHugePagesVariable = "KESTREL_NO_HUGE_PAGES";

/// Below this a zeroed array comes from the heap or an arena's block: a mapping of its own would
/// cost more than the pages it saves.
inline constexpr size_t kOwnPagesFrom = size_t(256) << 10;

/// Where the choice of huge pages reads what the kernel says: the files of /proc and /sys. A test
/// puts answers of its own in place, so that it takes either path on any machine.
class KernelAnswers {
public:
    virtual ~KernelAnswers() = default;
    /// The text of a small file of /proc or /sys; empty when it cannot be read.
    virtual std::string Text(const std::string& path) const = 0;
};

/// Makes `answers` the source of the kernel's answers (null: the kernel's own files) and gives
/// back the one before. `answers` must outlive its use; set it while no load runs.
const KernelAnswers* UseKernelAnswers(const KernelAnswers* answers) noexcept;

/// Maps `bytes` of zeroed memory, released with `munmap(base, bytes)`. `populate`: every page
/// will be written soon, so they are all taken now, on the calling thread. `mayUseHugePages`
/// false keeps to ordinary pages. Throws std::bad_alloc when nothing can be mapped.
void* MapFreshPages(size_t bytes, bool populate, bool mayUseHugePages = true);

/// `bytes` on huge pages, taken as MapFreshPages takes them, or null with nothing mapped where the
/// rule for huge pages says no (or they are turned off).
void* MapHugePages(size_t bytes, bool populate) noexcept;

/// How many free blocks of `order` (2^order pages) the kernel holds, larger blocks counted as the
/// blocks of `order` they split into, from the text of /proc/buddyinfo. Lines it cannot read count
/// nothing.
size_t FreeBlocksOfOrder(std::string_view buddyinfo, unsigned order);

/// The room left under the tightest memory limit of the program's cgroups, in bytes (SIZE_MAX
/// when none is set or none can be read), from the kernel's answers.
size_t CgroupMemoryRoom(const KernelAnswers& answers);

/// Ranges mapped on huge pages since the program started (for benches and tests).
size_t HugePageRangesMapped() noexcept;

namespace detail {
/// Zeroed room for `bytes`: mapped (and `mapped` set) when large, from the heap otherwise.
void* AllocateZeroed(size_t bytes, bool& mapped);
void FreeZeroed(void* data, size_t bytes, bool mapped) noexcept;
}  // namespace detail

/// An array of values whose zero bytes are their empty value (ids, positions, pointers, plain
/// slots), made zeroed: a large one on fresh pages all taken at once, a small one from the heap.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    ZeroedArray() = default;
    explicit ZeroedArray(size_t count) { Reset(count); }
    ~ZeroedArray() { Free(); }
    ZeroedArray(ZeroedArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_mapped(other.m_mapped) {}
    ZeroedArray& operator=(ZeroedArray&& other) noexcept {
        if (this != &other) {
            Free();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_mapped = other.m_mapped;
        }
        return *this;
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    /// Replaces the contents with `count` zeroed values.
    void Reset(size_t count) {
        Free();
        if (count == 0) return;
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        m_data = static_cast<T*>(detail::AllocateZeroed(count * sizeof(T), m_mapped));
        m_size = count;
    }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }
    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    T& operator[](size_t k) noexcept { return m_data[k]; }
    const T& operator[](size_t k) const noexcept { return m_data[k]; }
    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_size; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_size; }

private:
    void Free() noexcept {
        if (m_data) detail::FreeZeroed(m_data, m_size * sizeof(T), m_mapped);
        m_data = nullptr;
        m_size = 0;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

}  // namespace kestrel::document
