#pragma once
// Large schedules for the gui tests, made by the benches' generator when it is built: a test
// that needs one skips without it.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "gui_shell.h"

namespace kestrel::app {

/// The file "<name>" in the shell's home, made once per program by gen_xer with `options`
/// ("--activities 30000 ..."); empty when the generator is not built or failed.
inline std::filesystem::path GeneratedXer(const std::string& name, const std::string& options) {
#ifndef KESTREL_GEN_XER
    (void)name;
    (void)options;
    return {};
#else
    static std::map<std::string, std::filesystem::path> made;
    if (auto known = made.find(name); known != made.end()) return known->second;
    const std::filesystem::path out = g_shell->home / name;
    const std::string command =
        std::string(KESTREL_GEN_XER) + " " + options + " --out '" + out.string() + "' > /dev/null";
    const bool ok = std::system(command.c_str()) == 0 && std::filesystem::exists(out);
    return made[name] = ok ? out : std::filesystem::path();
#endif
}

/// 30,000 activities with their links: a table large enough for a layout switch to order only
/// the rows of its first paint before it; empty without the generator.
inline std::filesystem::path LayoutSwitchXer() {
    return GeneratedXer("switch_30k.xer",
                        "--activities 30000 --assignments 1000 --relationships 30000");
}

/// 150,000 activities: a load that lasts well over the time real input takes; empty without
/// the generator.
inline std::filesystem::path LongLoadXer() {
    return GeneratedXer("large_150k.xer",
                        "--activities 150000 --assignments 300000 --relationships 450000");
}

}  // namespace kestrel::app
