#pragma once
// A test program's own global operator new, which refuses single allocations above a limit the
// test sets: how a file too large for the machine is played out. Include from exactly one source
// file of a test program (it defines the replaceable operators).
//
//   test::AllocationLimit limit(8 << 20);   // until the end of the scope
//   EXPECT_FALSE(doc.LoadFromText(hugeText));
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace kestrel::test {

// The sanitizers bring their own operator new, which must pair with their operator delete: there
// the limit cannot be set, and the tests that need it are skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kCanLimitAllocations = false;
#else
inline constexpr bool kCanLimitAllocations = true;
#endif

inline std::atomic<size_t> g_allocationLimit{std::numeric_limits<size_t>::max()};

/// While alive, every single allocation of more than `bytes` throws std::bad_alloc.
class AllocationLimit {
public:
    explicit AllocationLimit(size_t bytes) { g_allocationLimit = bytes; }
    ~AllocationLimit() { g_allocationLimit = std::numeric_limits<size_t>::max(); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace kestrel::test

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Out of line, so that the compiler pairs no inlined free with an operator new it can see.
__attribute__((noinline)) void* operator new(size_t size) {
    if (size > kestrel::test::g_allocationLimit) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](size_t size) { return operator new(size); }
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif
