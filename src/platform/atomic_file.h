#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the target.
//
//   AtomicFile out(target);
//   if (!out.Write(bytes) || !out.Commit()) { /* the old file, if any, is untouched */ }
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel::platform {

/// Marks the temporary files of saves: "<target name>.kestrel-save-" and six random characters.
inline constexpr const char* kTemporaryMark = ".kestrel-save-";

class AtomicFile {
public:
    /// Opens "<target>.kestrel-save-XXXXXX" beside the target, first removing those that saves of
    /// the same target killed over a minute ago left; Write and Commit fail when that was
    /// impossible. A target that is a symbolic link is written through: the link stays and the
    /// file it names is replaced.
    explicit AtomicFile(std::filesystem::path target);
    /// Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Appends bytes to the temporary file.
    bool Write(std::string_view bytes);
    /// Flushes to disk, closes and renames over the target, keeping an existing target's mode.
    bool Commit();
    /// As Commit, but only when no file of the target's name exists: one that does is left as
    /// it is and the call fails.
    bool CommitNew();

private:
    bool Finish(bool replace);

    std::filesystem::path m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

/// Replaces the target's whole content with the bytes, atomically; a target that holds exactly
/// these bytes already is left as it is. Either way the temporary files that killed saves of the
/// target left are removed, as AtomicFile does.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes);

/// Creates the target with the bytes, atomically; false, and nothing changed, when a file of that
/// name exists already.
bool CreateNewFile(const std::filesystem::path& target, std::string_view bytes);

/// Reads a whole file into `out`; false when it cannot be opened or read, or holds more than
/// `maxBytes` (then `out` is left empty).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, size_t maxBytes);

}  // namespace kestrel::platform
