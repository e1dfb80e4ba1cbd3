#pragma once
// A small fixed team of threads that runs the independent parts of one
// chain's sweep side by side. The calling thread takes part in every job, so
// a pool of one thread runs everything on the caller with no thread at all.
//
// Waiting threads spin briefly (the gaps between the phases of a sweep are a
// few microseconds) and then sleep, so an idle pool costs nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "base/processors.h"

namespace mcmc_cat {

class WorkerPool {
public:
    // `threads` counts the caller: threads - 1 workers are started.
    explicit WorkerPool(int32_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t size() const { return static_cast<int32_t>(workers_.size()) + 1; }

    // Calls fn(task) once for every task in [0, tasks), spread over the team,
    // and returns when all calls have returned. Tasks must be independent.
    template <class Fn>
    void Run(int32_t tasks, Fn&& fn) {
        if (tasks <= 0) return;
        if (workers_.empty() || tasks == 1) {
            for (int32_t t = 0; t < tasks; ++t) fn(t);
            return;
        }
        RunErased(tasks, &fn, [](void* f, int32_t t) { (*static_cast<Fn*>(f))(t); });
    }

private:
    using Thunk = void (*)(void*, int32_t);
    void RunErased(int32_t tasks, void* fn, Thunk thunk);
    void WorkerLoop();
    // Takes and runs tasks of job `generation` until none is left.
    void TakeTasks(uint32_t generation);

    std::vector<std::thread> workers_;
    // Job generation (high half) and next task index (low half) in one word:
    // a task is taken by a compare-exchange that also checks the generation,
    // so a thread that is late for one job can never take a task of the next.
    std::atomic<uint64_t> state_{0};
    std::atomic<int32_t> done_{0};  // tasks of the current job that returned
    std::atomic<int32_t> tasks_{0};
    std::atomic<void*> fn_{nullptr};
    std::atomic<Thunk> thunk_{nullptr};
    std::atomic<bool> stop_{false};
    std::atomic<int32_t> sleepers_{0};  // workers waiting on wake_
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace mcmc_cat
