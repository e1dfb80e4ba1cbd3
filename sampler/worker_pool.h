#pragma once
// A small fixed team of threads that runs the independent parts of one
// chain's sweep side by side. The calling thread takes part in every job, so
// a pool of one thread runs everything on the caller with no thread at all.
//
// Waiting threads spin briefly (the gaps between the phases of a sweep are a
// few microseconds) and then sleep, so an idle pool costs nothing. Only the
// first active() threads of the team take part in jobs; the others sleep
// until they are asked back, so that a sweep can try fewer threads.
//
// The tasks of a job are shared out in equal runs of consecutive tasks, one
// per active thread (the caller's first): each thread takes the tasks of its
// own run from the front, then helps with the others' runs from their backs.
// A claim is then mostly a write to the thread's own cache line rather than
// to one word that every thread of the team writes; a thread's tasks are
// neighbours (such as the parts of one column, whose in-order sum then runs
// where they were computed); and an owner that starts late (the caller,
// which draws numbers first, or a thread that lost its processor) keeps the
// front of its run while the others take its back.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "sampler/pool_timing.h"

namespace mcmc_cat {

class WorkerPool {
public:
    // `threads` counts the caller: threads - 1 workers are started. Timing
    // goes to the PoolTiming installed at construction, if any.
    explicit WorkerPool(int32_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t size() const { return static_cast<int32_t>(workers_.size()) + 1; }
    int32_t active() const { return active_.load(std::memory_order_relaxed); }

    // Only the caller and the first threads - 1 workers take part in the
    // jobs that follow (threads is clamped to 1 .. size()).
    void SetActive(int32_t threads);

    // Calls fn(task) once for every task in [0, tasks), spread over the
    // active threads, and returns when all calls have returned. Tasks must be
    // independent. Thread m of the k active ones (the caller is thread 0)
    // starts on the m-th of k equal runs of tasks; which thread runs a task
    // is not fixed.
    template <class Fn>
    void Run(int32_t tasks, Fn&& fn) {
        Run(tasks, 1, fn, [] {});
    }

    // Like Run(stages * stageTasks, fn), in stages of stageTasks tasks each
    // (at most kMostStages): no task of a stage is taken before every task of
    // the stage before has been taken, so a task may wait for one of an
    // earlier stage, which is running or done. Each stage is shared out in
    // runs on its own. The caller calls lead() once, before it takes tasks,
    // while the other threads start on theirs.
    static constexpr int32_t kMostStages = 2;
    template <class Fn, class Lead>
    void Run(int32_t stageTasks, int32_t stages, Fn&& fn, Lead&& lead) {
        if (stageTasks <= 0 || stages <= 0) {
            lead();
            return;
        }
        using F = std::remove_reference_t<Fn>;
        using G = std::remove_reference_t<Lead>;
        Job job;
        job.stageTasks = stageTasks;
        job.stages = stages;
        job.fn = const_cast<void*>(static_cast<const void*>(std::addressof(fn)));
        job.thunk = [](void* f, int32_t t) { (*static_cast<F*>(f))(t); };
        job.lead = const_cast<void*>(static_cast<const void*>(std::addressof(lead)));
        job.leadThunk = [](void* g) { (*static_cast<G*>(g))(); };
        if (timing_ != nullptr) {
            RunTimed(job);
            return;
        }
        if (active() == 1 || stages * stageTasks == 1) {
            lead();
            for (int32_t t = 0; t < stages * stageTasks; ++t) fn(t);
            return;
        }
        RunErased(job);
    }

private:
    using Thunk = void (*)(void*, int32_t);
    using LeadThunk = void (*)(void*);
    using Clock = std::chrono::steady_clock;
    struct Job {
        int32_t stageTasks = 0, stages = 0;
        void* fn = nullptr;
        Thunk thunk = nullptr;
        void* lead = nullptr;
        LeadThunk leadThunk = nullptr;
    };
    void RunErased(const Job& job);
    void RunTimed(const Job& job);
    void WorkerLoop(int32_t member);
    // Claims and runs tasks of the job, stage by stage: those of thread
    // `member`'s own run, then the others' runs in turn, until a claim on
    // every run of the stage finds none left. `generation` is the job's:
    // a thread that finds a newer job before it moves on to a stage leaves
    // it to the new job's start.
    void TakeTasks(int32_t member, uint32_t generation);

    std::vector<std::thread> workers_;
    PoolTiming* const timing_;
    Clock::time_point lastJobEnd_;  // for the timed gaps between jobs

    // One run of tasks: its back (high half: one past its last unclaimed
    // task) and front (low half: its first unclaimed task) in one word, each
    // kRunBias above the task index. The owner claims the front (one
    // fetch_add), other threads the back (one fetch_sub of the high half):
    // either returns a task together with the other end of the same run, and
    // the run is empty once front >= back. The words are replaced only when
    // every claimed task has returned, so a successful claim always belongs
    // to the job whose function is published.
    static constexpr uint32_t kRunBias = uint32_t{1} << 20;
    struct alignas(64) TaskRun {
        std::atomic<uint64_t> claim{0};
    };
    std::unique_ptr<TaskRun[]> runs_;  // kMostStages x size(), stage-major
    // The job's shape, read by threads that may still be at the end of the
    // previous job (which only tells them which runs to look at).
    std::atomic<int32_t> team_{1}, stages_{0};
    void* fn_ = nullptr;
    Thunk thunk_ = nullptr;
    // Tasks of the current job that returned (each thread adds its own count
    // once it finds no task left).
    alignas(64) std::atomic<int32_t> done_{0};
    // Bumped for every job: what waiting workers watch.
    alignas(64) std::atomic<uint32_t> generation_{0};
    std::atomic<int32_t> sleepers_{0};  // workers waiting on wake_
    std::atomic<int32_t> active_{1};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;    // a new job, or the end
    std::condition_variable parked_;  // a change of active_, or the end
};

}  // namespace mcmc_cat
