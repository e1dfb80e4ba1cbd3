#include "sampler/worker_pool.h"

#include <algorithm>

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

int64_t Nanoseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

}  // namespace

WorkerPool::WorkerPool(int32_t threads) : timing_(InstalledPoolTiming()), lastJobEnd_(Clock::now()) {
    active_.store(std::max(1, threads));
    for (int32_t t = 1; t < threads; ++t) workers_.emplace_back([this, t] { WorkerLoop(t); });
}

WorkerPool::~WorkerPool() {
    if (timing_ != nullptr) {
        const int64_t gap = Nanoseconds(Clock::now() - lastJobEnd_);
        timing_->serialNs += gap;
        timing_->teamNs += gap * active();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
        generation_.fetch_add(1);
        wake_.notify_all();
        parked_.notify_all();
    }
    for (std::thread& w : workers_) w.join();
}

void WorkerPool::SetActive(int32_t threads) {
    threads = std::clamp(threads, 1, size());
    std::lock_guard<std::mutex> lock(mutex_);
    if (threads > active_.load()) parked_.notify_all();
    active_.store(threads);
}

void WorkerPool::TakeTasks() {
    const Clock::time_point start = timing_ != nullptr ? Clock::now() : Clock::time_point();
    int32_t ran = 0;
    for (;;) {
        const uint64_t claim = claim_.fetch_add(1, std::memory_order_acq_rel);
        const auto task = static_cast<uint32_t>(claim);
        if (task >= static_cast<uint32_t>(claim >> 32)) break;
        thunk_(fn_, static_cast<int32_t>(task));
        ++ran;
    }
    if (ran > 0) done_.fetch_add(ran, std::memory_order_acq_rel);
    if (timing_ != nullptr) timing_->taskNs += Nanoseconds(Clock::now() - start);
}

void WorkerPool::RunErased(int32_t tasks, void* fn, Thunk thunk) {
    // Every task of the previous job has returned, so no thread can still
    // hold a claim on it: the new job replaces it whole. The index never
    // carries into the count's half of the word: it passes the count only by
    // a failed claim or two per thread.
    fn_ = fn;
    thunk_ = thunk;
    done_.store(0, std::memory_order_relaxed);
    claim_.store(static_cast<uint64_t>(tasks) << 32, std::memory_order_release);
    generation_.fetch_add(1);
    if (sleepers_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    TakeTasks();
    auto allDone = [&] { return done_.load(std::memory_order_acquire) >= tasks; };
    while (!SpinUntil(allDone)) std::this_thread::yield();
}

void WorkerPool::RunTimed(int32_t tasks, void* fn, Thunk thunk) {
    const Clock::time_point start = Clock::now();
    const int32_t team = active();
    const int64_t gap = Nanoseconds(start - lastJobEnd_);
    timing_->serialNs += gap;
    timing_->teamNs += gap * team;
    if (team == 1 || tasks == 1) {
        for (int32_t t = 0; t < tasks; ++t) thunk(fn, t);
        timing_->taskNs += Nanoseconds(Clock::now() - start);
    } else {
        RunErased(tasks, fn, thunk);
    }
    lastJobEnd_ = Clock::now();
    timing_->teamNs += Nanoseconds(lastJobEnd_ - start) * team;
    timing_->jobs += 1;
}

void WorkerPool::WorkerLoop(int32_t member) {
    // Generation 0 is the pool's start; a worker that starts late still takes
    // part in the jobs published before it ran.
    uint32_t seen = 0;
    auto newJob = [&] { return generation_.load(std::memory_order_acquire) != seen; };
    for (;;) {
        if (member >= active_.load()) {
            std::unique_lock<std::mutex> lock(mutex_);
            parked_.wait(lock, [&] { return member < active_.load() || stop_.load(); });
            if (stop_.load()) return;
            continue;
        }
        if (!SpinUntil(newJob)) {
            // A sleeper announces itself before it looks at the generation
            // for the last time, so it either sees the new job or is woken.
            std::unique_lock<std::mutex> lock(mutex_);
            sleepers_.fetch_add(1);
            wake_.wait(lock, [&] { return generation_.load() != seen; });
            sleepers_.fetch_sub(1);
        }
        seen = generation_.load(std::memory_order_acquire);
        if (stop_.load()) return;
        if (member >= active_.load()) continue;
        TakeTasks();
    }
}

}  // namespace mcmc_cat
