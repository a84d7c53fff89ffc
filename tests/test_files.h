#pragma once
// Files in tests: the committed fixtures of tests/data, a temporary folder of the test's own, a
// working folder for a scope, and whole files written and read as bytes.
//
//   const TempFolder folder("baseline");
//   WriteFile(folder.path() / "cut.xer", "ERMHDR\t8.0\n");
//   const std::string bytes = ReadFile(Fixture("minimal_export.xls"));
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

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

/// Makes a folder the working folder for a scope and restores the one before at its end.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder)
        : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedWorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path m_old;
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

/// Makes `fifo` a FIFO with no writer and runs `read` on it; true when `read` came back by itself
/// within five seconds. A reader that blocked is then released (a writer opens and closes the
/// FIFO), so a failing test still ends.
template <class Read>
bool ReturnsOnFifo(const std::filesystem::path& fifo, Read read) {
    std::filesystem::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << fifo;
        return false;
    }
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read(fifo);
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool returned = done;
    while (!done) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    return returned;
}

/// How a command-line program ended and what it printed.
struct ToolRun {
    int status;
    std::string out, err;
};

/// Runs "program arguments" through the shell, its output kept in files of the folder.
inline ToolRun RunTool(const TempFolder& folder, const std::string& program,
                       const std::string& arguments) {
    const auto out = folder.path() / "tool.out", err = folder.path() / "tool.err";
    const std::string command =
        program + " " + arguments + " > " + out.string() + " 2> " + err.string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

/// A committed fixture of tests/data.
inline std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(KESTREL_TEST_DATA) / name;
}

}  // namespace kestrel::test
