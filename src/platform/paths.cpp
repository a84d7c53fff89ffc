#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

// An environment folder counts only when it is absolute.
fs::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    fs::path folder(value);
    return folder.is_absolute() ? folder : fs::path();
}

fs::path XdgFolder(const char* variable, const char* homeRelative) {
    fs::path base = AbsoluteFromEnv(variable);
    if (base.empty()) {
        const fs::path home = AbsoluteFromEnv("HOME");
        if (home.empty()) return {};
        base = home / homeRelative;
    }
    return base / "kestrel";
}

}  // namespace

fs::path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

fs::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

fs::path HelpPage() {
    const fs::path folder = ProgramFolder();
    if (folder.empty()) return {};
    const fs::path page = folder / "resources" / "help" / "kestrel-help.html";
    std::error_code ec;
    return fs::is_regular_file(page, ec) ? page : fs::path();
}

fs::path TidyPath(const fs::path& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    const fs::path tidy = absolute.lexically_normal();
    if (tidy == absolute) return tidy;
    // "link/.." is the parent of the link's target, which the text alone cannot tell: the steps
    // go only where both forms name the same file, or where neither names one.
    const bool written = fs::exists(absolute, ec);
    const bool tidied = fs::exists(tidy, ec);
    if (!written && !tidied) return tidy;
    return written && tidied && fs::equivalent(absolute, tidy, ec) ? tidy : absolute;
}

bool EnsureFolder(const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

}  // namespace kestrel::platform
