#pragma once
// kestrel.conf, the program's own settings (the interface language, the recent files): read once
// at start-up into a configuration kept in memory, and written back whole, atomically, on each
// Flush (the language page flushes its choice; the window's close writes the recent files).
// Problems with the file come back as our numbered messages; the toolkit's log is kept quiet
// meanwhile, so that none of its own English boxes shows.
//
//   ConfigRead read = ReadConfig(platform::ConfigFolder() / "kestrel.conf");
//   if (read.problem) frame->ShowMessage(read.problem, path.wstring());
//   delete wxConfigBase::Set(read.config.release());
//   ...
//   if (config->Writable() && !config->Flush()) frame->ShowMessage(kConfigNotSaved, ...);
#include <wx/fileconf.h>

#include <filesystem>
#include <memory>

namespace kestrel::app {

/// Messages about the file; each names its path.
inline constexpr int kConfigDamaged = 949;     ///< lines that could not be read were dropped
inline constexpr int kConfigUnreadable = 950;  ///< defaults, and the file is left as it is
inline constexpr int kConfigIsFolder = 951;    ///< defaults, and nothing can be kept
inline constexpr int kConfigNotSaved = 952;

/// The configuration of the program, bound to its file.
class ConfigFile : public wxFileConfig {
public:
    /// The entries of `text`; `writable` is false when the file could not be read, since writing
    /// would then lose what it holds.
    ConfigFile(const wxString& text, std::filesystem::path file, bool writable);
    /// Writes every entry over the file; false when it could not, or may not.
    bool Flush(bool currentOnly = false) override;
    bool Writable() const noexcept { return m_writable && !m_file.empty(); }
    const std::filesystem::path& File() const noexcept { return m_file; }

private:
    std::filesystem::path m_file;
    bool m_writable;
};

struct ConfigRead {
    std::unique_ptr<ConfigFile> config;  ///< never null
    int problem = 0;                     ///< one of the messages above, 0 when none
};

/// Reads the file. A missing or empty file gives an empty configuration (a first start); a
/// damaged one keeps the entries that could be read. An empty path gives an empty configuration
/// that is never written.
ConfigRead ReadConfig(const std::filesystem::path& file);

/// Writes the configuration over the file, atomically, making its folder; false when it could not.
bool WriteConfig(wxFileConfig& config, const std::filesystem::path& file);

}  // namespace kestrel::app
