#pragma once
// The borrowed records one record links to (an activity's relationships, a node's children).
// Linking a file counts every list first and points each at an exact-size run of one array that
// the document owns, so a loaded record holds no block of its own and frees nothing on close.
// A list that grows after that (workbook import, documents built by hand) moves to a block of its
// own, as a vector would.
//
//   for (RelationshipRecord* r : task.predecessors) ...
//   node.children.push_back(&child);
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "model/fresh_pages.h"
#include "model/record_arena.h"

namespace kestrel::document {

template <class T>
class LinkList {
public:
    using value_type = T*;
    using iterator = T**;
    using const_iterator = T* const*;

    LinkList() = default;
    LinkList(std::initializer_list<T*> items) { assign(items.begin(), items.end()); }
    ~LinkList() { Free(); }
    LinkList(const LinkList& other) { assign(other.begin(), other.end()); }
    LinkList& operator=(const LinkList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    LinkList& operator=(std::initializer_list<T*> items) {
        assign(items.begin(), items.end());
        return *this;
    }

    T** begin() noexcept { return m_data; }
    T** end() noexcept { return m_data + m_size; }
    T* const* begin() const noexcept { return m_data; }
    T* const* end() const noexcept { return m_data + m_size; }
    std::reverse_iterator<T**> rbegin() noexcept { return std::reverse_iterator<T**>(end()); }
    std::reverse_iterator<T**> rend() noexcept { return std::reverse_iterator<T**>(begin()); }
    std::reverse_iterator<T* const*> rbegin() const noexcept {
        return std::reverse_iterator<T* const*>(end());
    }
    std::reverse_iterator<T* const*> rend() const noexcept {
        return std::reverse_iterator<T* const*>(begin());
    }
    T** data() noexcept { return m_data; }
    T* const* data() const noexcept { return m_data; }
    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    T*& operator[](size_t i) noexcept { return m_data[i]; }
    T* operator[](size_t i) const noexcept { return m_data[i]; }
    T*& front() noexcept { return m_data[0]; }
    T* front() const noexcept { return m_data[0]; }
    T*& back() noexcept { return m_data[m_size - 1]; }
    T* back() const noexcept { return m_data[m_size - 1]; }

    void push_back(T* item) {
        if (m_size >= m_capacity) Grow(m_size + 1);  // a placed run has no room to spare
        m_data[m_size++] = item;
    }
    template <class It>
    void assign(It first, It last) {
        const size_t n = size_t(std::distance(first, last));
        clear();
        if (n > m_capacity) Grow(n);
        std::copy(first, last, m_data);
        m_size = uint32_t(n);
    }
    void assign(size_t n, T* item) {
        clear();
        if (n > m_capacity) Grow(n);
        std::fill_n(m_data, n, item);
        m_size = uint32_t(n);
    }
    /// Removes [first, last) in place, keeping the order of the rest.
    T** erase(T** first, T** last) noexcept {
        T** newEnd = std::move(last, end(), first);
        m_size = uint32_t(newEnd - m_data);
        return first;
    }
    void clear() noexcept { m_size = 0; }

    friend bool operator==(const LinkList& a, const std::vector<T*>& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    /// True while the list lives in the document's array (or is empty): it owns no memory.
    bool OwnsNothing() const noexcept { return m_capacity == 0; }

    // Linking: Reserve once per item of a list still empty, then Place each list in turn on the
    // document's array, then Fill each item in file order.
    void Reserve(size_t count = 1) noexcept { m_size += uint32_t(count); }
    /// Points the list at `at` (room for what was reserved) and answers the room's end.
    T** Place(T** at) noexcept {
        Free();
        m_data = at;
        at += m_size;
        m_size = 0;
        return at;
    }
    void Fill(T* item) noexcept { m_data[m_size++] = item; }
    /// Points the list at `count` links already written at `at`: what Reserve, Place and Fill
    /// make when the counting was done elsewhere.
    void PlaceFilled(T** at, size_t count) noexcept {
        Free();
        m_data = at;
        m_size = uint32_t(count);
    }

private:
    void Free() noexcept {
        if (m_capacity) delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
    }
    void Grow(size_t wanted) {
        size_t capacity = std::max<size_t>({wanted, size_t(m_size) * 2, 4});
        T** grown = new T*[capacity];
        std::copy(m_data, m_data + m_size, grown);
        if (m_capacity) delete[] m_data;
        m_data = grown;
        m_capacity = uint32_t(capacity);
    }

    T** m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;  // 0: borrowed run of the document's array (or nothing)
};

/// Arrays of links that a document owns, one per kind of list, made at the size linking counted
/// in the document's arena, so that closing frees them with the records.
class LinkStore {
public:
    explicit LinkStore(RecordArena& arena) : m_arena(arena) {}

    /// Room for `count` links, valid as long as the arena.
    template <class T>
    T** Take(size_t count) {
        return count == 0 ? nullptr : m_arena.NewArray<T*>(count);
    }
    /// Places each list of `owners` (reserved beforehand) on one array of the counted size.
    template <class Owners, class List>
    void Place(const Owners& owners, List list) {
        size_t total = 0;
        for (const auto& o : owners) total += list(*o).size();
        using T = std::remove_pointer_t<typename std::remove_reference_t<decltype(list(
            *owners.front()))>::value_type>;
        T** at = Take<T>(total);
        for (const auto& o : owners) at = list(*o).Place(at);
    }

    /// The owner of no owner, for PlaceByPosition: zero, so that a fresh zeroed array of owners
    /// starts with none.
    static constexpr uint32_t kNoOwner = 0;
    /// The owner of the owner at `position`, for PlaceByPosition.
    static constexpr uint32_t OwnerAt(uint32_t position) noexcept { return position + 1; }

    /// Gives each of `owners` the items whose owner `ownerOf` names (OwnerAt its position in
    /// `owners`, or kNoOwner), in item order. Counting in dense arrays touches each owner once
    /// instead of twice for every item. `item(i)` is the i-th item.
    template <class Owners, class List, class Item>
    void PlaceByPosition(const Owners& owners, List list, std::span<const uint32_t> ownerOf,
                         Item item) {
        // One array of positions: each owner's start, then, once its items are placed, its end
        // (the next owner's start).
        ZeroedArray<uint32_t> next(owners.size() + 1);
        for (uint32_t o : ownerOf)
            if (o != kNoOwner) ++next[o];
        for (size_t k = 0; k < owners.size(); ++k) next[k + 1] += next[k];
        using T = std::remove_pointer_t<
            typename std::remove_reference_t<decltype(list(*owners.front()))>::value_type>;
        T** const at = Take<T>(next[owners.size()]);
        for (size_t i = 0; i < ownerOf.size(); ++i)
            if (ownerOf[i] != kNoOwner) at[next[ownerOf[i] - 1]++] = item(i);
        uint32_t begin = 0;
        for (size_t k = 0; k < owners.size(); ++k) {
            list(*owners[k]).PlaceFilled(at + begin, next[k] - begin);
            begin = next[k];
        }
    }

private:
    RecordArena& m_arena;
};

}  // namespace kestrel::document
