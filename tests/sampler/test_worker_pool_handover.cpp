// The sweep's worker pool hands one job after another to the same threads.
// A thread still busy with the end of one job must never take a task of the
// next one before that job is published: the task would run twice, or with
// the previous job's (already destroyed) function. A change of the number
// of threads taking part, between any two jobs, must keep that true.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <cstdint>
#include <vector>

#include "sampler/worker_pool.h"

namespace mcmc_cat {
namespace {

TEST(WorkerPoolHandover, EveryTaskOfEveryJobRunsExactlyOnce) {
    WorkerPool pool(4);
    constexpr int32_t kJobs = 200000;
    std::vector<std::atomic<int32_t>> runs(64);
    // Jobs alternate between few and many tasks with nothing in between: a
    // thread that finishes the last task of a small job then meets the large
    // count of the next, the moment where an index of the finished job would
    // still look free. Task t must have run once in every job that has it.
    for (int32_t job = 0; job < kJobs; ++job) {
        pool.Run(job % 2 == 0 ? 2 : 64, [&runs](int32_t t) { runs[t].fetch_add(1, std::memory_order_relaxed); });
    }
    for (int32_t t = 0; t < 64; ++t) {
        const int32_t expected = t < 2 ? kJobs : kJobs / 2;
        EXPECT_EQ(runs[t].load(), expected) << "task " << t;
    }
}

TEST(WorkerPoolHandover, ChangingTheActiveCountKeepsEveryTaskOnce) {
    WorkerPool pool(5);
    constexpr int32_t kJobs = 20000;
    std::vector<std::atomic<int32_t>> runs(40);
    for (int32_t job = 0; job < kJobs; ++job) {
        // 1 .. 5 threads, changing after every job, sometimes for a long run.
        pool.SetActive(job % 1000 < 500 ? 1 + job % 5 : 1 + (job / 7) % 5);
        pool.Run(job % 3 == 0 ? 3 : 40, [&runs](int32_t t) { runs[t].fetch_add(1, std::memory_order_relaxed); });
    }
    for (int32_t t = 0; t < 40; ++t) {
        int32_t expected = 0;
        for (int32_t job = 0; job < kJobs; ++job) expected += t < (job % 3 == 0 ? 3 : 40);
        EXPECT_EQ(runs[t].load(), expected) << "task " << t;
    }
}

TEST(WorkerPoolHandover, OneActiveThreadIsTheCaller) {
    WorkerPool pool(4);
    pool.Run(64, [](int32_t) {});  // the workers have started and taken part
    pool.SetActive(1);
    EXPECT_EQ(pool.active(), 1);
    std::atomic<int32_t> elsewhere{0};
    const std::thread::id caller = std::this_thread::get_id();
    for (int32_t job = 0; job < 100; ++job)
        pool.Run(16, [&](int32_t) {
            if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
        });
    EXPECT_EQ(elsewhere.load(), 0);
    pool.SetActive(99);
    EXPECT_EQ(pool.active(), 4);
}

}  // namespace
}  // namespace mcmc_cat
