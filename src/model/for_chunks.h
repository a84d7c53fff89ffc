#pragma once
// Work split over a few short-lived threads: used where one pass over a large table is long enough
// to pay for starting them (loading, columns made on first read).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace kestrel::document {

/// The threads a pass may use: as many as the machine has, up to 8 (asked once, so that chunk
/// counts stay the same for the program's life).
inline unsigned MachineThreads() noexcept {
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return threads;
}

/// How many chunks ForChunks cuts `count` items into for `threads` threads.
inline size_t ChunkCount(unsigned threads, size_t count, size_t minChunk) noexcept {
    return std::max<size_t>(1, std::min<size_t>(threads, count / std::max<size_t>(1, minChunk)));
}

/// Runs f(begin, end) or f(begin, end, chunk) over [0, count) in ChunkCount chunks, one thread each,
/// in chunk order of their ranges; chunks must write disjoint data. A thread that cannot be started
/// leaves its chunk to this one. The first failure of any chunk is rethrown once all have ended.
/// Answers how many threads ran the chunks, this one included.
template <class F>
size_t ForChunks(unsigned threads, size_t count, F f, size_t minChunk = 16384) {
    const size_t parts = ChunkCount(threads, count, minChunk);
    const auto begin = [&](size_t k) { return count * k / parts; };
    const auto call = [&](size_t k) {
        if constexpr (std::is_invocable_v<F&, size_t, size_t, size_t>)
            f(begin(k), begin(k + 1), k);
        else
            f(begin(k), begin(k + 1));
    };
    if (parts == 1) {
        call(0);
        return 1;
    }
    std::vector<std::exception_ptr> failures(parts);
    std::vector<uint8_t> started(parts);
    size_t running = 1;
    const auto run = [&](size_t k) {
        try {
            call(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(parts - 1);
        for (size_t k = 1; k < parts; ++k) {
            try {
                pool.emplace_back(run, k);
                started[k] = 1;
                ++running;
            } catch (const std::system_error&) {
                break;  // no more threads: the rest run here
            }
        }
        run(0);
        for (size_t k = 1; k < parts; ++k)
            if (!started[k]) run(k);
    }  // joined here
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return running;
}

/// Runs `jobs` on up to `threads` threads, this one included: each thread runs a run of
/// consecutive jobs in their order, and this thread starts with the first. So a job may wait for
/// any job before it (a latch it counts down), never for one after it: on one thread they all run
/// here in order. Failures are rethrown as ForChunks does.
template <class Job, size_t N>
void RunJobsInOrder(unsigned threads, Job (&jobs)[N]) {
    ForChunks(
        threads, N,
        [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) jobs[k]();
        },
        1);
}

}  // namespace kestrel::document
