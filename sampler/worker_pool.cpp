#include "sampler/worker_pool.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORDOMEGA_PAUSE() _mm_pause()
#else
#define ORDOMEGA_PAUSE() std::this_thread::yield()
#endif

namespace mcmc_cat {

namespace {
// How long a waiting thread spins before it sleeps (a worker) or yields (the
// caller): long enough to bridge the gaps between the phases of a sweep
// (waking a sleeping thread costs tens of microseconds, more in a virtual
// machine), short enough not to hold a processor that others need when the
// pool is idle. Timed rather than counted, as a pause instruction takes from
// a few to a hundred cycles depending on the processor.
constexpr auto kSpinTime = std::chrono::microseconds(200);

// Spins until ready() or until kSpinTime has passed; returns ready().
template <class Ready>
bool SpinUntil(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (ready()) return true;
            ORDOMEGA_PAUSE();
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}

uint32_t GenerationOf(uint64_t state) { return static_cast<uint32_t>(state >> 32); }
// Task index of a job that is over: above every task count.
constexpr uint32_t kClosedIndex = 0x7fffffffu;
}  // namespace

WorkerPool::WorkerPool(int32_t threads) {
    for (int32_t t = 1; t < threads; ++t) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true);
    state_.fetch_add(uint64_t{1} << 32);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    for (std::thread& w : workers_) w.join();
}

void WorkerPool::TakeTasks(uint32_t generation) {
    uint64_t s = state_.load(std::memory_order_acquire);
    for (;;) {
        if (GenerationOf(s) != generation) return;
        const auto t = static_cast<int32_t>(s & 0xffffffffu);
        // Acquire: a thread that sees the next job's count also sees that
        // the finished job was closed (RunErased), so its exchange fails.
        if (t >= tasks_.load(std::memory_order_acquire)) return;
        if (!state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        thunk_.load(std::memory_order_relaxed)(fn_.load(std::memory_order_relaxed), t);
        done_.fetch_add(1, std::memory_order_release);
        s = state_.load(std::memory_order_acquire);
    }
}

void WorkerPool::RunErased(int32_t tasks, void* fn, Thunk thunk) {
    // Close the finished job before its count changes: a thread still in
    // TakeTasks for it could otherwise find an index below the new, larger
    // count free and run it under the old generation (a task run twice, or
    // with the previous job's function, and the done count off).
    const uint64_t finished = state_.load();
    state_.store((finished & ~uint64_t{0xffffffffu}) | uint64_t{kClosedIndex});
    tasks_.store(tasks, std::memory_order_release);
    fn_.store(fn, std::memory_order_relaxed);
    thunk_.store(thunk, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    // The new generation with task index 0, published after the job itself.
    const uint32_t generation = GenerationOf(finished) + 1;
    state_.store(static_cast<uint64_t>(generation) << 32);
    if (sleepers_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    TakeTasks(generation);
    auto allDone = [&] { return done_.load(std::memory_order_acquire) >= tasks; };
    while (!SpinUntil(allDone)) std::this_thread::yield();
}

void WorkerPool::WorkerLoop() {
    // Generation 0 is the pool's start; a worker that starts late still takes
    // part in the jobs published before it ran.
    uint32_t seen = 0;
    auto newJob = [&] { return GenerationOf(state_.load(std::memory_order_acquire)) != seen; };
    for (;;) {
        if (!SpinUntil(newJob)) {
            // A sleeper announces itself before it looks at the state for the
            // last time, so it either sees the new job or is woken.
            std::unique_lock<std::mutex> lock(mutex_);
            sleepers_.fetch_add(1);
            wake_.wait(lock, [&] { return GenerationOf(state_.load()) != seen; });
            sleepers_.fetch_sub(1);
        }
        seen = GenerationOf(state_.load(std::memory_order_acquire));
        if (stop_.load()) return;
        TakeTasks(seen);
    }
}

}  // namespace mcmc_cat
