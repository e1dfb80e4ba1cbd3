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
    runs_ = std::make_unique<TaskRun[]>(static_cast<size_t>(kMostStages) * std::max(1, threads));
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

void WorkerPool::TakeTasks(int32_t member, uint32_t generation) {
    const Clock::time_point start = timing_ != nullptr ? Clock::now() : Clock::time_point();
    const int32_t team = team_.load(std::memory_order_relaxed);
    const int32_t stages = stages_.load(std::memory_order_relaxed);
    int32_t ran = 0;
    for (int32_t stage = 0; stage < stages; ++stage) {
        // A thread late for its job must not take a later stage of the next
        // job before that job's earlier stage is taken.
        if (stage > 0 && generation_.load(std::memory_order_acquire) != generation) break;
        TaskRun* runs = runs_.get() + static_cast<size_t>(stage) * size();
        // The thread's own run, from its front.
        std::atomic<uint64_t>& own = runs[member % team].claim;
        for (;;) {
            const uint64_t claim = own.fetch_add(1, std::memory_order_acq_rel);
            const auto next = static_cast<uint32_t>(claim);
            if (next >= static_cast<uint32_t>(claim >> 32)) break;
            thunk_(fn_, static_cast<int32_t>(next - kRunBias));
            ++ran;
        }
        // Then the others' runs, from their backs: the owner, late by a
        // lead or a lost processor, keeps the front of its run, and a run is
        // shared out by whoever is free until its front meets its back.
        for (int32_t k = 1; k < team; ++k) {
            std::atomic<uint64_t>& word = runs[(member + k) % team].claim;
            // Looking first spares a claim on a finished run of another
            // thread (a write to a line that thread holds).
            const uint64_t seen = word.load(std::memory_order_relaxed);
            if (static_cast<uint32_t>(seen) >= static_cast<uint32_t>(seen >> 32)) continue;
            for (;;) {
                const uint64_t claim = word.fetch_sub(uint64_t{1} << 32, std::memory_order_acq_rel);
                const auto end = static_cast<uint32_t>(claim >> 32);
                if (end <= static_cast<uint32_t>(claim)) break;
                thunk_(fn_, static_cast<int32_t>(end - 1 - kRunBias));
                ++ran;
            }
        }
    }
    if (ran > 0) done_.fetch_add(ran, std::memory_order_acq_rel);
    if (timing_ != nullptr) timing_->taskNs += Nanoseconds(Clock::now() - start);
}

void WorkerPool::RunErased(const Job& job) {
    // Every task of the previous job has returned, so no thread can still
    // hold a claim on it: the new job replaces its runs whole. A run's front
    // and back pass each other only by a failed claim or two per thread, so
    // the front never carries into the back's half of the word, and the
    // back, kept kRunBias above the task index, never drops below zero.
    const int32_t team = active();
    const int32_t tasks = job.stages * job.stageTasks;
    fn_ = job.fn;
    thunk_ = job.thunk;
    done_.store(0, std::memory_order_relaxed);
    team_.store(team, std::memory_order_relaxed);
    stages_.store(job.stages, std::memory_order_relaxed);
    for (int32_t stage = 0; stage < job.stages; ++stage) {
        TaskRun* runs = runs_.get() + static_cast<size_t>(stage) * size();
        const int64_t first = int64_t{stage} * job.stageTasks;
        for (int32_t m = 0; m < team; ++m) {
            const auto begin = static_cast<uint64_t>(kRunBias + first + int64_t{job.stageTasks} * m / team);
            const auto end = static_cast<uint64_t>(kRunBias + first + int64_t{job.stageTasks} * (m + 1) / team);
            runs[m].claim.store(end << 32 | begin, std::memory_order_release);
        }
    }
    const uint32_t generation = generation_.fetch_add(1) + 1;
    if (sleepers_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    if (timing_ != nullptr) {
        const Clock::time_point start = Clock::now();
        job.leadThunk(job.lead);
        timing_->taskNs += Nanoseconds(Clock::now() - start);
    } else {
        job.leadThunk(job.lead);
    }
    TakeTasks(0, generation);
    auto allDone = [&] { return done_.load(std::memory_order_acquire) >= tasks; };
    while (!SpinUntil(allDone)) std::this_thread::yield();
}

void WorkerPool::RunTimed(const Job& job) {
    const Clock::time_point start = Clock::now();
    const int32_t team = active();
    const int32_t tasks = job.stages * job.stageTasks;
    const int64_t gap = Nanoseconds(start - lastJobEnd_);
    timing_->serialNs += gap;
    timing_->teamNs += gap * team;
    if (team == 1 || tasks == 1) {
        job.leadThunk(job.lead);
        for (int32_t t = 0; t < tasks; ++t) job.thunk(job.fn, t);
        timing_->taskNs += Nanoseconds(Clock::now() - start);
    } else {
        RunErased(job);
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
        TakeTasks(member, seen);
    }
}

}  // namespace mcmc_cat
