#pragma once
// A whole file read into memory of its own at once, on several threads when it is large; freed
// with the object.
//
//   MappedFile file;
//   if (!file.Open(path)) return false;   // missing, unreadable, empty or not a regular file
//   Parse(file.Bytes());
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kestrel::document {

/// A read-only descriptor of a regular file, or -1. FIFOs and devices are refused without
/// blocking: opening one for reading could wait forever for a writer.
int OpenRegularFile(const std::filesystem::path& path) noexcept;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Reads the file, on up to `threads` threads; false, with nothing held, when it cannot be,
    /// std::bad_alloc when there is no memory for it. Should the file shrink meanwhile, the bytes
    /// past its new end read as NULs.
    bool Open(const std::filesystem::path& path, unsigned threads = 1);
    std::string_view Bytes() const noexcept { return {static_cast<const char*>(m_data), m_size}; }
    /// Gives back the pages that lie wholly before `upTo` (a position in Bytes()), once read:
    /// they no longer count to the process's memory, and read as NULs.
    void ReleaseBefore(const char* upTo) noexcept;

private:
    void Close() noexcept;

    void* m_data = nullptr;
    size_t m_size = 0;
    size_t m_released = 0;  // bytes from the start already given back
};

}  // namespace kestrel::document
