#pragma once
// Compound files (the container of an .xls workbook): a tree of named streams and storages.
// The file is held from Create or Open to release under an exclusive advisory lock, so a second
// opener, in this process or another, is refused at once. Writing a stream rebuilds the whole
// file beside the old one and renames it over it, every other stream copied unchanged.
//
//   std::unique_ptr<XlsKit::CompoundFile> file = XlsKit::CompoundFile::Open(path);
//   std::vector<uint8_t> bytes;
//   if (file && file->ReadStream("Workbook", bytes) == 1) { ... file->WriteStream("Workbook", out); }
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace XlsKit {

class CompoundFile {
public:
    enum class Failure { None, Missing, Busy, NotCompound, Io };

    /// Creates (or replaces) an empty compound file at the path and holds it; none when the
    /// file is held elsewhere or cannot be written.
    static std::unique_ptr<CompoundFile> Create(const std::filesystem::path& path,
                                                Failure* why = nullptr);
    /// Opens an existing compound file for reading and writing and holds it; none when it is
    /// missing, held elsewhere or not a compound file.
    static std::unique_ptr<CompoundFile> Open(const std::filesystem::path& path,
                                              Failure* why = nullptr);
    /// Releases the file (and its lock).
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    /// Reads a stream of the root storage whole: 1, -1 when it is missing, -6 when it is 4 GiB
    /// or more.
    int ReadStream(const std::string& name, std::vector<uint8_t>& out) const;
    /// Replaces (or adds) a stream of the root storage and rewrites the file: 1 or -1. On
    /// failure the file on disk is unchanged.
    int WriteStream(const std::string& name, const uint8_t* data, size_t size);
    /// The names of the root storage's children, in file order.
    std::vector<std::string> ChildNames() const;
    const std::filesystem::path& Path() const { return m_path; }

    /// One node of the tree.
    struct Entry {
        std::string name;  // UTF-8
        bool storage = false;
        bool hasClassId = false;
        std::array<uint8_t, 16> classId{};
        std::vector<uint8_t> data;  // a stream's bytes
        std::vector<Entry> children;
    };

    /// The whole file as bytes, for a tree (deterministic: the same tree gives the same bytes).
    static bool Build(const Entry& root, std::vector<uint8_t>& out);
    /// A tree from the bytes of a compound file; false when they are not one.
    static bool Load(const uint8_t* data, size_t size, Entry& root);

private:
    CompoundFile(std::filesystem::path path, int fd);
    bool Commit(const Entry& root);

    std::filesystem::path m_path;
    int m_fd = -1;  // holds the lock
    Entry m_root;
};

}  // namespace XlsKit
