#include "update/retry_policy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/file_state.h"

namespace kestrel::document {

void PauseBeforeRetry(const RetryPolicy& policy) {
    if (policy.sleep)
        policy.sleep(policy.pause);
    else
        std::this_thread::sleep_for(policy.pause);
}

bool RunWithRetries(const RetryPolicy& policy, const std::function<TryOutcome()>& attempt) {
    for (int n = 1;; ++n) {
        const TryOutcome outcome = attempt();
        if (outcome == TryOutcome::Done) return true;
        if (outcome == TryOutcome::Failed || n >= policy.tries) return false;
        PauseBeforeRetry(policy);
    }
}

TryOutcome TryFileWritable(const std::filesystem::path& file, Reason* why) {
    Reason reason;
    const TryOutcome outcome = [&] {
        // No O_CREAT: an empty file made here would pass for a workbook that cannot be read.
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) return TryOutcome::Failed;
            if (error == EROFS || error == EACCES || error == EPERM) {
                // Waiting does not make a file writable.
                const platform::WriteBlock block = platform::FindWriteBlock(file);
                reason = WriteBlockReason(block == platform::WriteBlock::None
                                              ? platform::WriteBlock::FileNotWritable
                                              : block,
                                          file);
                return TryOutcome::Failed;
            }
            return TryOutcome::Busy;
        }
        ::close(fd);
        // The new file is made in the folder and renamed there.
        if (const platform::WriteBlock block = platform::FindWriteBlock(file);
            block != platform::WriteBlock::None) {
            reason = WriteBlockReason(block, file);
            return TryOutcome::Failed;
        }
        // Another instance keeps its flock, another program its record lock or its lock file,
        // for as long as it has the workbook.
        if (const auto holder = platform::FindOtherHolder(file)) {
            reason = HolderReason(*holder);
            return TryOutcome::Busy;
        }
        return TryOutcome::Done;
    }();
    if (why) *why = std::move(reason);
    return outcome;
}

bool WaitFileWritable(const std::filesystem::path& file, const RetryPolicy& policy,
                      Reason* why) {
    Reason reason;
    const bool writable =
        RunWithRetries(policy, [&] { return TryFileWritable(file, &reason); });
    if (why) *why = std::move(reason);
    return writable;
}

}  // namespace kestrel::document
