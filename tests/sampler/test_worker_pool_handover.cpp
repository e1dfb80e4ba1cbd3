// The sweep's worker pool hands one job after another to the same threads.
// A thread still busy with the end of one job must never take a task of the
// next one before that job is published: the task would run twice, or with
// the previous job's (already destroyed) function.

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace mcmc_cat
