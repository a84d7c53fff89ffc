#include "app/config_file.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <string>

#include "platform/atomic_file.h"
#include "platform/file_state.h"
#include "platform/message_texts.h"
#include "platform/paths.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxConfigBytes = 4u << 20;

// While it lives, the toolkit's log goes here: counted, never shown.
class QuietLog : public wxLog {
public:
    QuietLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~QuietLog() override { wxLog::SetActiveTarget(m_previous); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
    size_t Problems() const noexcept { return m_problems; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override {
        if (level <= wxLOG_Warning) ++m_problems;
    }

private:
    wxLog* m_previous;
    size_t m_problems = 0;
};

std::unique_ptr<wxFileConfig> EmptyConfig() {
    wxStringInputStream empty{wxString()};
    return std::make_unique<wxFileConfig>(empty);
}

}  // namespace

ConfigRead ReadConfig(const fs::path& file) {
    ConfigRead read;
    switch (platform::ProbeFile(file)) {
        case platform::FileState::Missing:
        case platform::FileState::Empty: read.config = EmptyConfig(); return read;
        case platform::FileState::Folder:
            read.problem = kConfigIsFolder;
            read.writable = false;
            read.config = EmptyConfig();
            return read;
        case platform::FileState::Readable: break;
        case platform::FileState::NoPermission:
        case platform::FileState::NotRegular:
        case platform::FileState::Unreadable:
            read.problem = kConfigUnreadable;
            read.writable = false;
            read.config = EmptyConfig();
            return read;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes, kMaxConfigBytes)) {
        read.problem = kConfigUnreadable;
        read.writable = false;
        read.config = EmptyConfig();
        return read;
    }
    // The file is UTF-8; bytes that are not are damage, and the lines around them still count.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    const bool badText = text.empty();
    if (badText) text = wxString(platform::DecodeUtf8(bytes));
    QuietLog quiet;
    wxStringInputStream in(text);
    read.config = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    if (badText || quiet.Problems() > 0) read.problem = kConfigDamaged;
    return read;
}

bool WriteConfig(wxFileConfig& config, const fs::path& file) {
    if (!platform::EnsureFolder(file.parent_path())) return false;
    wxMemoryOutputStream out;
    {
        QuietLog quiet;
        if (!config.Save(out, wxConvUTF8)) return false;
    }
    std::string bytes(size_t(out.GetLength()), '\0');
    if (!bytes.empty()) out.CopyTo(bytes.data(), bytes.size());
    return platform::ReplaceFile(file, bytes);
}

}  // namespace kestrel::app
