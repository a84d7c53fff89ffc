#pragma once
// A whole file in memory at once: read into memory of its own on several threads where huge pages
// make that cheap, mapped otherwise; freed with the object.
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

    /// How the bytes are had: read into huge pages when the kernel has them at hand and mapped
    /// otherwise, always read, or always mapped.
    enum class Reading { Cheapest, Read, Map };
    /// Reads the file, on up to `threads` threads; false, with nothing held, when it cannot be,
    /// std::bad_alloc when there is no memory for it. Should a file that was read shrink
    /// meanwhile, the bytes past its new end read as NULs.
    bool Open(const std::filesystem::path& path, unsigned threads = 1,
              Reading how = Reading::Cheapest);
    std::string_view Bytes() const noexcept { return {static_cast<const char*>(m_data), m_size}; }
    /// Gives back the pages that lie wholly before `upTo` (a position in Bytes()), once read:
    /// they no longer count to the process's memory and must not be read again.
    void ReleaseBefore(const char* upTo) noexcept;

private:
    void Close() noexcept;

    void* m_data = nullptr;
    size_t m_size = 0;
    size_t m_released = 0;  // bytes from the start already given back
};

}  // namespace kestrel::document
