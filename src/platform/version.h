#pragma once
// The program's own version, set once in the top-level CMakeLists and compiled in.
//
//   const std::wstring text = platform::MessageTexts::Instance().Format(211, VersionText());
#include <string>

namespace kestrel::platform {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

/// The version this program was built as.
ProgramVersion GetProgramVersion();
/// The four parts joined by dots, such as "0.1.0.0".
std::wstring VersionText();

}  // namespace kestrel::platform
