#pragma once
// Files in tests: the committed fixtures of tests/data, a temporary folder of the test's own, and
// whole files written and read as bytes.
//
//   const TempFolder folder("baseline");
//   WriteFile(folder.path() / "cut.xer", "ERMHDR\t8.0\n");
//   const std::string bytes = ReadFile(Fixture("minimal_export.xls"));
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrel::test {

/// A fresh, empty folder under the test's temporary folder, removed at the end of the test.
class TempFolder {
public:
    // ctest runs tests side by side, each in its own process: the process id keeps their folders
    // apart.
    explicit TempFolder(const std::string& name)
        : m_path(std::filesystem::path(::testing::TempDir()) /
                 ("kestrel_" + name + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Writes bytes to a file, making its folder.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A committed fixture of tests/data.
inline std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(KESTREL_TEST_DATA) / name;
}

}  // namespace kestrel::test
