#include "sampler/worker_pool.h"

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORDOMEGA_PAUSE() _mm_pause()
#else
#define ORDOMEGA_PAUSE() std::this_thread::yield()
#endif

namespace mcmc_cat {

namespace {
// About 20 to 50 microseconds of spinning before a thread sleeps.
constexpr int kSpins = 20000;
}  // namespace

int32_t AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? static_cast<int32_t>(hw) : 1;
}

WorkerPool::WorkerPool(int32_t threads) {
    for (int32_t t = 1; t < threads; ++t) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true);
    NewGeneration();
    for (std::thread& w : workers_) w.join();
}

// Publishes a job (or the shutdown) and wakes the workers that sleep. A
// worker announces itself as a sleeper before it looks at the generation for
// the last time, so either it sees the new generation or it is woken.
void WorkerPool::NewGeneration() {
    generation_.fetch_add(1);
    if (sleepers_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
}

void WorkerPool::TakeTasks() {
    for (;;) {
        const int32_t t = nextTask_.fetch_add(1, std::memory_order_relaxed);
        if (t >= tasks_) return;
        thunk_(fn_, t);
    }
}

void WorkerPool::RunErased(int32_t tasks, void* fn, Thunk thunk) {
    tasks_ = tasks;
    fn_ = fn;
    thunk_ = thunk;
    nextTask_.store(0, std::memory_order_relaxed);
    checkedIn_.store(0, std::memory_order_relaxed);
    NewGeneration();
    TakeTasks();
    // Every worker checks in after it has stopped taking tasks, so no worker
    // can still be inside this job when the next one is set up.
    const int32_t team = static_cast<int32_t>(workers_.size());
    int spins = 0;
    while (checkedIn_.load(std::memory_order_acquire) < team) {
        if (++spins < kSpins) {
            ORDOMEGA_PAUSE();
        } else {
            std::this_thread::yield();
        }
    }
}

void WorkerPool::WorkerLoop() {
    // Generation 0 is the pool's start; a worker that starts late must still
    // take part in the jobs published before it ran.
    uint32_t seen = 0;
    for (;;) {
        int spins = 0;
        uint32_t now;
        while ((now = generation_.load(std::memory_order_acquire)) == seen) {
            if (++spins < kSpins) {
                ORDOMEGA_PAUSE();
            } else {
                std::unique_lock<std::mutex> lock(mutex_);
                sleepers_.fetch_add(1);
                wake_.wait(lock, [&] { return generation_.load() != seen; });
                sleepers_.fetch_sub(1);
            }
        }
        seen = now;
        if (stop_.load()) return;
        TakeTasks();
        checkedIn_.fetch_add(1, std::memory_order_release);
    }
}

}  // namespace mcmc_cat
