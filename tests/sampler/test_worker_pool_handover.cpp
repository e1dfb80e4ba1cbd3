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

// A job in two stages: a task of the second stage may wait for tasks of the
// first (the sweep's loading waits for its item's intercept), which works
// only if every first-stage task has been taken, and so runs, before any
// second-stage task starts; here each second-stage task waits for all of
// them. Every task runs once, and the lead once, on the calling thread.
TEST(WorkerPoolHandover, SecondStageTasksMayWaitForTheFirstStage) {
    WorkerPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr int32_t kMost = 24;
    std::vector<std::atomic<int32_t>> runs(2 * kMost);
    for (int32_t job = 0; job < 20000; ++job) {
        pool.SetActive(1 + job % 4);
        const int32_t stageTasks = 1 + job % kMost;
        for (auto& r : runs) r.store(0, std::memory_order_relaxed);
        std::atomic<int32_t> firstDone{0}, leads{0}, leadElsewhere{0};
        pool.Run(
            stageTasks, 2,
            [&](int32_t task) {
                runs[task].fetch_add(1, std::memory_order_relaxed);
                if (task < stageTasks) {
                    firstDone.fetch_add(1, std::memory_order_release);
                    return;
                }
                while (firstDone.load(std::memory_order_acquire) < stageTasks) std::this_thread::yield();
            },
            [&] {
                leads.fetch_add(1);
                if (std::this_thread::get_id() != caller) leadElsewhere.fetch_add(1);
            });
        for (int32_t t = 0; t < 2 * kMost; ++t) ASSERT_EQ(runs[t].load(), t < 2 * stageTasks ? 1 : 0) << "job " << job;
        ASSERT_EQ(leads.load(), 1) << "job " << job;
        ASSERT_EQ(leadElsewhere.load(), 0) << "job " << job;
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
