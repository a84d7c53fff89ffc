#pragma once
// Waiting for a file that another program (or another instance) holds: a number of tries with a
// pause between them. The pause goes through a sleep that tests replace, so they never wait.
//
//   RetryPolicy policy;                              // 10 tries, 500 ms apart
//   policy.sleep = [&](auto ms) { slept += ms; };     // in tests
//   if (!WaitFileWritable(path, policy)) ...          // kMessageSaveFailed
#include <chrono>
#include <filesystem>
#include <functional>

#include "update/update_messages.h"

namespace kestrel::document {

struct RetryPolicy {
    int tries = 10;
    std::chrono::milliseconds pause{500};
    /// Null: the calling thread sleeps.
    std::function<void(std::chrono::milliseconds)> sleep;
};

/// What one try came to.
enum class TryOutcome { Done, Busy, Failed };

/// The pause between two tries.
void PauseBeforeRetry(const RetryPolicy& policy);

/// Runs `attempt` until it is done or failed for good, pausing after each busy try; at most
/// `tries` tries. True when a try was done.
bool RunWithRetries(const RetryPolicy& policy, const std::function<TryOutcome()>& attempt);

/// Whether the file can be opened for writing and no other program holds it (a flock, a POSIX
/// record lock, an office program's lock file beside it), waiting while one does. Never creates
/// the file: a missing file fails at once, and so does one that cannot be written (a read-only
/// file system, no permission). `why` receives the reason of a failure, when one is known.
bool WaitFileWritable(const std::filesystem::path& file, const RetryPolicy& policy,
                      Reason* why = nullptr);
/// One try of WaitFileWritable: Busy while another program holds the file.
TryOutcome TryFileWritable(const std::filesystem::path& file, Reason* why = nullptr);

}  // namespace kestrel::document
