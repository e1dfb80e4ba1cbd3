#pragma once
// A small fixed team of threads that runs the independent parts of one
// chain's sweep side by side. The calling thread takes part in every job, so
// a pool of one thread runs everything on the caller with no thread at all.
//
// Waiting threads spin briefly (the gaps between the phases of a sweep are a
// few microseconds) and then sleep, so an idle pool costs nothing. Only the
// first active() threads of the team take part in jobs; the others sleep
// until they are asked back, so that a sweep can try fewer threads.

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
    // independent. Which thread runs which task is not fixed.
    template <class Fn>
    void Run(int32_t tasks, Fn&& fn) {
        if (tasks <= 0) return;
        using F = std::remove_reference_t<Fn>;
        void* erased = const_cast<void*>(static_cast<const void*>(std::addressof(fn)));
        const Thunk thunk = [](void* f, int32_t t) { (*static_cast<F*>(f))(t); };
        if (timing_ != nullptr) {
            RunTimed(tasks, erased, thunk);
            return;
        }
        if (active() == 1 || tasks == 1) {
            for (int32_t t = 0; t < tasks; ++t) fn(t);
            return;
        }
        RunErased(tasks, erased, thunk);
    }

private:
    using Thunk = void (*)(void*, int32_t);
    using Clock = std::chrono::steady_clock;
    void RunErased(int32_t tasks, void* fn, Thunk thunk);
    void RunTimed(int32_t tasks, void* fn, Thunk thunk);
    void WorkerLoop(int32_t member);
    // Claims and runs tasks of the job in the claim word until a claim finds
    // none left.
    void TakeTasks();

    std::vector<std::thread> workers_;
    PoolTiming* const timing_;
    Clock::time_point lastJobEnd_;  // for the timed gaps between jobs

    // The job: its task count (high half) and next task index (low half) in
    // one word, so that a claim (one fetch_add) returns a task index together
    // with the count of the same job. The word is replaced only when every
    // claimed task has returned, so a successful claim always belongs to the
    // job whose function is published.
    alignas(64) std::atomic<uint64_t> claim_{0};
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
