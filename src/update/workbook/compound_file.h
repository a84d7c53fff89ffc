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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace XlsKit {

/// Marks the temporary files of writes: "<file name>.kestrel-save-" and six random characters.
inline constexpr const char* kTemporaryMark = ".kestrel-save-";

/// The steps of putting a file in place, for tests that stop a writer between any two of them.
enum class WriteStep { TemporaryMade, HalfWritten, Written, Flushed, Placed, Done };
/// Called at each step of every write when set; null (the default) in the program.
using WriteStepHook = void (*)(WriteStep);
void SetWriteStepHook(WriteStepHook hook);

/// Removes the temporary files that writes of the file left when they were stopped: only names
/// of the file's own mark, only regular files, and none that a running write still holds.
/// Answers how many went.
size_t RemoveLeftTemporaries(const std::filesystem::path& file);

class CompoundFile {
public:
    enum class Failure {
        None,
        Missing,
        Busy,
        NotCompound,
        Io,
        ReadOnly,  ///< the file or its folder cannot be written
        Refused,   ///< the guard refused the replacement (the file is another program's now)
        Exists,    ///< a new file was to be made, and one of its name is there
    };
    /// Asked just before a write puts its new file in place; false keeps the old file.
    using ReplaceGuard = std::function<bool()>;

    /// One node of the tree.
    struct Entry {
        std::string name;  // UTF-8
        bool storage = false;
        bool hasClassId = false;
        std::array<uint8_t, 16> classId{};
        std::vector<uint8_t> data;  // a stream's bytes
        std::vector<Entry> children;
    };

    /// Creates (or replaces) an empty compound file at the path and holds it; none when the
    /// file is held elsewhere or cannot be written.
    static std::unique_ptr<CompoundFile> Create(const std::filesystem::path& path,
                                                Failure* why = nullptr);
    /// Opens an existing compound file for reading and writing and holds it; none when it is
    /// missing, held elsewhere or not a compound file. A file that may only be read (a read-only
    /// file system, no write permission) opens for reading: its writes then fail (ReadOnly).
    static std::unique_ptr<CompoundFile> Open(const std::filesystem::path& path,
                                              Failure* why = nullptr);
    /// Writes a whole new file of the tree in one step: the path holds no file or the complete
    /// one, never a part. Fails (Exists) when a file of the name is there, which stays as it is.
    static bool CreateWhole(const std::filesystem::path& path, const Entry& root,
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
    /// The same, taking the bytes over when it succeeds (on failure they stay in `data`).
    int WriteStream(const std::string& name, std::vector<uint8_t>&& data);
    /// The bytes of a stream of the root storage, or null when there is none.
    const std::vector<uint8_t>* FindStream(const std::string& name) const;
    /// Takes the bytes of a stream out of the tree (left empty), for a holder about to let go.
    std::vector<uint8_t> TakeStream(const std::string& name);
    /// The names of the root storage's children, in file order.
    std::vector<std::string> ChildNames() const;
    const std::filesystem::path& Path() const { return m_path; }
    /// Opened for reading only: every write fails.
    bool IsReadOnly() const { return m_readOnly; }
    /// Why the last write failed.
    Failure LastWriteFailure() const { return m_writeFailure; }
    void SetReplaceGuard(ReplaceGuard guard) { m_guard = std::move(guard); }


    /// The whole file as bytes, for a tree (deterministic: the same tree gives the same bytes).
    static bool Build(const Entry& root, std::vector<uint8_t>& out);
    /// A tree from the bytes of a compound file; false when they are not one.
    static bool Load(const uint8_t* data, size_t size, Entry& root);

private:
    CompoundFile(std::filesystem::path path, int fd);
    bool Commit(const Entry& root);

    std::filesystem::path m_path;
    int m_fd = -1;  // holds the lock
    bool m_readOnly = false;
    Failure m_writeFailure = Failure::None;
    ReplaceGuard m_guard;
    Entry m_root;
};

}  // namespace XlsKit
