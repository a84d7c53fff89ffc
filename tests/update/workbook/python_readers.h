#pragma once
// Debian's Python readers (/usr/bin/python3 with olefile, xlrd or xlwt), run on a file by the
// tests that compare with them. A test whose module is missing skips.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_files.h"

namespace kestrel::test {

inline bool PythonHas(const std::string& module) {
    const std::string command = "/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

/// Runs a Python script on a file; its standard output, or a failure.
inline std::string RunPython(const TempFolder& folder, const std::string& script,
                             const std::filesystem::path& file) {
    WriteFile(folder.path() / "reader.py", script);
    const auto out = folder.path() / "reader.out";
    const std::string command = "/usr/bin/python3 " + (folder.path() / "reader.py").string() +
                                " '" + file.string() + "' > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
    return ReadFile(out);
}

}  // namespace kestrel::test
