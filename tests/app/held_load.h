#pragma once
// A load held at its start, for the gui tests that act while a file loads: however fast the
// machine, the load is still under way until the test lets it go on.
#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/kernel_memory.h"

namespace kestrel::app {

// The kernel of a slow machine: its count of free huge blocks reaches a load's thread only when
// the test lets it, so that the load waits inside its read, after telling that it began. The
// window's thread is answered at once. Made once and never destroyed: a load may still be asking.
class SlowKernel final : public platform::KernelAnswers {
public:
    static SlowKernel& Install() {
        static SlowKernel* const kernel = new SlowKernel;
        std::lock_guard lock(kernel->m_mutex);
        kernel->m_answering = false;
        kernel->m_asked = 0;
        kernel->m_before = platform::UseKernelAnswers(kernel);
        return *kernel;
    }
    void Uninstall() {
        Answer();
        platform::UseKernelAnswers(m_before);
    }
    std::string Text(const std::string& path) const override {
        if (path == "/sys/kernel/mm/transparent_hugepage/enabled") return "always [madvise] never\n";
        if (path == "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") return "2097152\n";
        if (path != "/proc/buddyinfo") return {};
        if (!wxIsMainThread()) {
            std::unique_lock lock(m_mutex);
            ++m_asked;
            m_change.notify_all();
            m_change.wait(lock, [&] { return m_answering; });
        }
        return "Node 0, zone   Normal  0 0 0 0 0 0 0 0 0 100000 0\n";
    }
    /// True once a load's thread has asked (and waits for its answer), within `ms`.
    bool WaitForALoadToAsk(int ms) {
        std::unique_lock lock(m_mutex);
        return m_change.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_asked > 0; });
    }
    /// Answers every question, now and later.
    void Answer() {
        std::lock_guard lock(m_mutex);
        m_answering = true;
        m_change.notify_all();
    }
    int LoadQuestions() const {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_change;
    mutable int m_asked = 0;
    bool m_answering = false;
    const platform::KernelAnswers* m_before = nullptr;
};

}  // namespace kestrel::app
