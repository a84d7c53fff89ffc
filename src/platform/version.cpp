/*
 * Hands out the version numbers compiled in as macros; VersionText goes through GetProgramVersion,
 * so the numbers and the dotted text cannot disagree.
 */
#include "platform/version.h"

namespace kestrel::platform {

ProgramVersion GetProgramVersion() {
    return {KESTREL_VERSION_MAJOR, KESTREL_VERSION_MINOR, KESTREL_VERSION_PATCH,
            KESTREL_VERSION_TWEAK};
}

std::wstring VersionText() {
    const ProgramVersion v = GetProgramVersion();
    return std::to_wstring(v.major) + L'.' + std::to_wstring(v.minor) + L'.' +
           std::to_wstring(v.build) + L'.' + std::to_wstring(v.revision);
}

}  // namespace kestrel::platform
