#include "update/retry_policy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace kestrel::document {

bool RunWithRetries(const RetryPolicy& policy, const std::function<TryOutcome()>& attempt) {
    for (int n = 1;; ++n) {
        const TryOutcome outcome = attempt();
        if (outcome == TryOutcome::Done) return true;
        if (outcome == TryOutcome::Failed || n >= policy.tries) return false;
        if (policy.sleep)
            policy.sleep(policy.pause);
        else
            std::this_thread::sleep_for(policy.pause);
    }
}

bool WaitFileWritable(const std::filesystem::path& file, const RetryPolicy& policy) {
    return RunWithRetries(policy, [&] {
        // No O_CREAT: an empty file made here would pass for a workbook that cannot be read.
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? TryOutcome::Failed : TryOutcome::Busy;
        // Another instance holding the workbook keeps its advisory lock for as long as it has it.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free ? TryOutcome::Done : TryOutcome::Busy;
    });
}

}  // namespace kestrel::document
