#pragma once
// Storage for the records of one document, and for anything else made a little at a time and
// freed all at once (texts, the time-phased spreads): placed one after another in large blocks
// that live as long as the arena, so loading a file costs no allocation per record and touches
// few pages. A record is destroyed through its pointer (RecordPtr); its storage goes with the
// arena.
//
//   RecordArena arena;
//   RecordPtr<TaskRecord> task = arena.New<TaskRecord>();
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "model/fresh_pages.h"

namespace kestrel::document {

/// Runs a record's destructor; the arena that holds the record frees its memory.
struct ArenaDelete {
    template <class R>
    void operator()(R* record) const noexcept {
        record->~R();
    }
};

template <class R>
using RecordPtr = std::unique_ptr<R, ArenaDelete>;

/// What is left of something closed, to be destroyed off the user's path (ReleaseLater).
class Leftovers {
public:
    virtual ~Leftovers() = default;
};

/// Destroys `leftovers` on the background thread that also returns arenas' pages to the system,
/// after everything handed to it before; here and now when no thread can be had. What it owns must
/// not refer to anything that may go meanwhile. Leftovers still waiting at exit go with the
/// process, except under the leak checker, where exit waits for them.
void ReleaseLater(std::unique_ptr<Leftovers> leftovers) noexcept;

class RecordArena {
public:
    RecordArena() = default;
    ~RecordArena();
    /// Takes every block of `other`, which is left empty.
    RecordArena(RecordArena&& other) noexcept;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    template <class R>
    RecordPtr<R> New() {
        return RecordPtr<R>(new (Allocate(sizeof(R), alignof(R))) R());
    }

    /// Room for n bytes (texts of the document) that live as long as the arena.
    char* AllocateBytes(size_t n) { return static_cast<char*>(Allocate(n, 1)); }
    /// Room for `size` bytes on a multiple of `align` (a power of two), as long as the arena.
    void* Allocate(size_t size, size_t align);
    /// Room for `count` values of a type that needs no destructor, freed with the arena.
    template <class T>
    T* NewArray(size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        if (count > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        // A large array of zeroed values gets fresh pages of its own, zero already.
        if constexpr ((std::is_arithmetic_v<T> || std::is_pointer_v<T>) && alignof(T) <= 4096)
            if (sizeof(T) * count >= kOwnPagesFrom) return static_cast<T*>(MapRun(sizeof(T) * count));
        T* values = static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
        std::uninitialized_value_construct_n(values, count);
        return values;
    }

    /// Room for `count` records side by side, not yet made, in a block of their own whose pages
    /// are taken now, on the calling thread: the thread that fills them. Null for no records.
    template <class R>
    R* NewRun(size_t count) {
        if (count == 0) return nullptr;
        if (count > size_t(-1) / sizeof(R)) throw std::bad_alloc();
        static_assert(alignof(R) <= 4096, "runs start on a page");
        return static_cast<R*>(MapRun(sizeof(R) * count));
    }

    /// Takes over the blocks of another arena: what was made there now lives as long as this one.
    void Adopt(RecordArena&& other);

    /// Bytes of the mapped blocks had so far, where the records are (large texts aside).
    size_t MappedBytes() const noexcept;

private:
    void* MapRun(size_t bytes);

    struct Block {
        void* base;
        size_t size;
        bool heap;  // one large text's own block, from operator new
    };
    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

}  // namespace kestrel::document
