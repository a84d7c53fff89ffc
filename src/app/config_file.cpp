#include "app/config_file.h"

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

// The configuration made from `text`, counting what the toolkit's parser complains of.
std::unique_ptr<ConfigFile> Parse(const wxString& text, const fs::path& file, bool writable,
                                  size_t& problems) {
    QuietLog quiet;
    auto config = std::make_unique<ConfigFile>(text, file, writable);
    problems = quiet.Problems();
    return config;
}

ConfigRead Defaults(const fs::path& file, int problem, bool writable) {
    size_t problems = 0;
    return {Parse(wxString(), file, writable, problems), problem};
}

}  // namespace

ConfigFile::ConfigFile(const wxString& text, fs::path file, bool writable)
    // The stream lives until the base has read it, the end of this initializer.
    : wxFileConfig(*std::make_unique<wxStringInputStream>(text), wxConvUTF8),
      m_file(std::move(file)),
      m_writable(writable) {}

bool ConfigFile::Flush(bool) { return Writable() && WriteConfig(*this, m_file); }

ConfigRead ReadConfig(const fs::path& file) {
    if (file.empty()) return Defaults(file, 0, false);
    switch (platform::ProbeFile(file)) {
        case platform::FileState::Missing:
        case platform::FileState::Empty: return Defaults(file, 0, true);
        case platform::FileState::Folder: return Defaults(file, kConfigIsFolder, false);
        case platform::FileState::Readable: break;
        case platform::FileState::NoPermission:
        case platform::FileState::NotRegular:
        case platform::FileState::Unreadable: return Defaults(file, kConfigUnreadable, false);
    }
    std::string bytes;
    if (!platform::ReadWholeFile(file, bytes, kMaxConfigBytes))
        return Defaults(file, kConfigUnreadable, false);
    // The file is UTF-8; bytes that are not are damage, and the lines around them still count.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    const bool badText = text.empty();
    if (badText) text = wxString(platform::DecodeUtf8(bytes));
    size_t problems = 0;
    ConfigRead read{Parse(text, file, true, problems), 0};
    if (badText || problems > 0) read.problem = kConfigDamaged;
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
