#pragma once
// kestrel.conf, the program's own settings (the interface language, the recent files): read once
// at start-up into a configuration kept in memory, written back whole when the window closes.
// Problems with the file come back as our numbered messages; the toolkit's log is kept quiet
// meanwhile, so that none of its own English boxes shows.
//
//   ConfigRead read = ReadConfig(platform::ConfigFolder() / "kestrel.conf");
//   delete wxConfigBase::Set(read.config.release());
//   if (read.problem) frame->ShowMessage(read.problem, path.wstring());
//   ...
//   if (read.writable && !WriteConfig(*config, path)) frame->ShowMessage(kConfigNotSaved, ...);
#include <filesystem>
#include <memory>

class wxFileConfig;

namespace kestrel::app {

/// Messages about the file; each names its path.
inline constexpr int kConfigDamaged = 949;     ///< lines that could not be read were dropped
inline constexpr int kConfigUnreadable = 950;  ///< defaults, and the file is left as it is
inline constexpr int kConfigIsFolder = 951;    ///< defaults, and nothing can be kept
inline constexpr int kConfigNotSaved = 952;

struct ConfigRead {
    std::unique_ptr<wxFileConfig> config;  ///< never null
    int problem = 0;                       ///< one of the messages above, 0 when none
    /// False when the file could not be read: writing would lose what it holds.
    bool writable = true;
};

/// Reads the file. A missing or empty file gives an empty configuration (a first start); a
/// damaged one keeps the entries that could be read.
ConfigRead ReadConfig(const std::filesystem::path& file);

/// Writes the configuration over the file, atomically, making its folder; false when it could not.
bool WriteConfig(wxFileConfig& config, const std::filesystem::path& file);

}  // namespace kestrel::app
