#pragma once
// A load held at a moment of its own, for the gui tests that act while a file loads: however fast
// the machine, the load is still under way there until the test lets it go on. The hold is the
// load's report hook, so any file can be held, on its load's thread only.
//
//   HeldLoad& held = HeldLoad::Install();        // or Install(HeldLoad::Moment::LinkingEnds)
//   ... open a file; ASSERT_TRUE(held.WaitUntilHeld(20000)); act while it loads ...
//   held.Uninstall();                            // lets it go on, and holds no later load
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "layouts/file_load.h"
#include "model/document.h"

namespace kestrel::app {

class HeldLoad {
public:
    enum class Moment {
        ReadStarts,   // the first report of the read: the strip shows nothing read yet
        LinkingEnds,  // the last report of its linking, after which it ends without another
    };
    /// Holds each load that reaches `moment` from now on, until Release. Made once and never
    /// destroyed: a load may still be reporting.
    static HeldLoad& Install(Moment moment = Moment::ReadStarts) {
        HeldLoad& held = Instance();
        {
            std::lock_guard lock(held.m_mutex);
            held.m_moment = moment;
            held.m_going = false;
            held.m_held = 0;
            held.m_pastRead = false;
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
    /// True when a load has gone on past its read (parsing or linking) since Install.
    bool WentPastTheRead() const {
        std::lock_guard lock(m_mutex);
        return m_pastRead;
    }

private:
    static HeldLoad& Instance() {
        static HeldLoad* const held = new HeldLoad;
        return *held;
    }
    static bool IsTheMoment(Moment moment, const document::LoadProgress& report) {
        if (moment == Moment::ReadStarts) return report.phase == document::LoadProgress::Phase::Reading;
        return report.phase == document::LoadProgress::Phase::Linking && report.done >= report.total;
    }
    static void Report(const document::LoadProgress& report) {
        HeldLoad& held = Instance();
        std::unique_lock lock(held.m_mutex);
        if (report.phase != document::LoadProgress::Phase::Reading) held.m_pastRead = true;
        if (held.m_going || !IsTheMoment(held.m_moment, report)) return;
        ++held.m_held;
        held.m_change.notify_all();
        held.m_change.wait(lock, [&] { return held.m_going; });
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_change;
    Moment m_moment = Moment::ReadStarts;
    int m_held = 0;
    bool m_going = false;
    bool m_pastRead = false;
};

}  // namespace kestrel::app
