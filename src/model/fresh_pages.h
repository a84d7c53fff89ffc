#pragma once
// Fresh memory for large ranges that a load fills at once. Taking pages one fault at a time costs
// more than filling them: where the kernel can hand out huge pages without first compacting
// memory, a large range is mapped on huge-page boundaries and takes them; anywhere else it gets
// ordinary pages, as any anonymous mapping does. The rule for huge pages, and why, is in
// fresh_pages.cpp beside MapFreshPages; what the kernel offers is read through
// platform/kernel_memory.h.
//
//   void* run = MapFreshPages(bytes, true);  // zeroed; every page already taken
//   ...
//   ::munmap(run, bytes);
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace kestrel::document {

/// Set to anything but "" or "0", turns huge pages off for the whole program: for a bug report,
/// or a kernel that stalls on them.
inline constexpr const char* kNoHugePagesVariable = "KESTREL_NO_HUGE_PAGES";

/// Below this a zeroed array comes from the heap or an arena's block: a mapping of its own would
/// cost more than the pages it saves.
inline constexpr size_t kOwnPagesFrom = size_t(256) << 10;

/// Maps `bytes` of zeroed memory, released with `munmap(base, bytes)`. `populate`: every page
/// will be written soon, so they are all taken now, on the calling thread. `mayUseHugePages`
/// false keeps to ordinary pages. Throws std::bad_alloc when nothing can be mapped.
void* MapFreshPages(size_t bytes, bool populate, bool mayUseHugePages = true);

/// `bytes` on huge pages, taken as MapFreshPages takes them, or null with nothing mapped where the
/// rule for huge pages says no (or they are turned off).
void* MapHugePages(size_t bytes, bool populate) noexcept;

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
