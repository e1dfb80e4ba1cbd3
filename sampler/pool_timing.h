#pragma once
// Where the thread time of worker pools goes, for the benchmarks: how much of
// the team's time went into tasks, into the caller's own work between jobs,
// and into waiting. Nothing is timed unless a PoolTiming is installed.

#include <atomic>
#include <cstdint>

namespace mcmc_cat {

struct PoolTiming {
    // Thread time inside jobs (claiming and running tasks), summed over the
    // team's threads.
    std::atomic<int64_t> taskNs{0};
    // The caller's time between jobs, when only it works.
    std::atomic<int64_t> serialNs{0};
    // Wall time of the jobs and of the gaps between them, each times the
    // number of threads taking part: the team's thread time.
    std::atomic<int64_t> teamNs{0};
    std::atomic<int64_t> jobs{0};

    void Clear();
    // Share of the team's thread time spent waiting (0 .. 1); 0 when nothing
    // was timed.
    double IdleShare() const;
    double SerialShare() const;
};

// The PoolTiming that worker pools created from now on add to (nullptr: no
// timing, the default). Meant for benchmarks, which install it before a run
// and read it after.
void InstallPoolTiming(PoolTiming* timing);
PoolTiming* InstalledPoolTiming();

}  // namespace mcmc_cat
