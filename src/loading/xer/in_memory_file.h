#pragma once
// A whole file brought into memory on several threads, a piece at a time, and freed with the
// object: copied into huge pages where the kernel has them at hand, mapped from the page cache
// otherwise (a copy into ordinary pages costs more than the mapping). Should another program
// shrink, grow or rewrite the file meanwhile, nothing faults: the bytes past its new end read as
// NULs, as in a file cut short, and CutShort tells whether a page went missing after the read.
//
//   InMemoryFile file;
//   if (!file.Open(path, threads, progress)) return false;  // missing, unreadable, empty, ...
//   Parse(file.Bytes());
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kestrel::document {

/// A read-only descriptor of a regular file, or -1. FIFOs and devices are refused without
/// blocking: opening one for reading could wait forever for a writer.
int OpenRegularFile(const std::filesystem::path& path) noexcept;

class InMemoryFile {
public:
    /// Told once before the first piece is read and after each piece: bytes read of `total`.
    /// Never two calls at once, and `done` never goes back; false stops the read.
    using Progress = std::function<bool(uint64_t done, uint64_t total)>;
    /// Bytes read at a time: a piece is what one thread reads between two reports.
    static constexpr size_t kPieceBytes = size_t(2) << 20;

    InMemoryFile() = default;
    ~InMemoryFile();
    InMemoryFile(const InMemoryFile&) = delete;
    InMemoryFile& operator=(const InMemoryFile&) = delete;

    /// Reads the file on up to `threads` threads; false, with nothing held, when it cannot be
    /// read or `progress` stopped it. std::bad_alloc when there is no memory for it; whatever
    /// `progress` throws ends the read too, and is thrown on once every thread has stopped.
    /// Should the file shrink meanwhile, the bytes past its new end read as NULs.
    bool Open(const std::filesystem::path& path, unsigned threads = 1,
              const Progress& progress = {});
    std::string_view Bytes() const noexcept { return {static_cast<const char*>(m_data), m_size}; }
    /// Whether the file lost pages since it was read: from the first page missing on, Bytes()
    /// reads as NULs.
    bool CutShort() const noexcept;
    /// Gives back the pages that lie wholly before `upTo` (a position in Bytes()), once read:
    /// they no longer count to the process's memory and must not be read again.
    void ReleaseBefore(const char* upTo) noexcept;

private:
    void Close() noexcept;

    void* m_data = nullptr;
    size_t m_size = 0;
    size_t m_released = 0;  // bytes from the start already given back
    int m_watch = -1;       // the mapped file's slot in the fault guard, or -1 for a copy
};

}  // namespace kestrel::document
