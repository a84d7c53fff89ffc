#pragma once
// A load held at its start, for the gui tests that act while a file loads: however fast the
// machine, the load is still under way until the test lets it go on.
#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "layouts/file_load.h"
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

// A load held at the last report of its linking, after which it ends without another: the strip
// shows "linking the records…" and Cancel until the test lets the load go on. Made once and never
// destroyed: a load may still be reporting.
class HeldLinking {
public:
    static HeldLinking& Install() {
        HeldLinking& held = Instance();
        {
            std::lock_guard lock(held.m_mutex);
            held.m_going = false;
            held.m_held = 0;
        }
        view::SetLoadReportHook(&Report);
        return held;
    }
    void Uninstall() {
        view::SetLoadReportHook(nullptr);
        Release();
    }
    /// True once a load's thread is held, within `ms`.
    bool WaitUntilHeld(int ms) {
        std::unique_lock lock(m_mutex);
        return m_change.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_held > 0; });
    }
    /// Lets every load go on, now and later.
    void Release() {
        std::lock_guard lock(m_mutex);
        m_going = true;
        m_change.notify_all();
    }

private:
    static HeldLinking& Instance() {
        static HeldLinking* const held = new HeldLinking;
        return *held;
    }
    static void Report(const document::LoadProgress& report) {
        if (report.phase != document::LoadProgress::Phase::Linking || report.done < report.total)
            return;
        HeldLinking& held = Instance();
        std::unique_lock lock(held.m_mutex);
        ++held.m_held;
        held.m_change.notify_all();
        held.m_change.wait(lock, [&] { return held.m_going; });
    }

    std::mutex m_mutex;
    std::condition_variable m_change;
    int m_held = 0;
    bool m_going = false;
};

}  // namespace kestrel::app
