#include "sampler/pool_timing.h"

namespace mcmc_cat {

namespace {
std::atomic<PoolTiming*> installed{nullptr};
}

void PoolTiming::Clear() {
    taskNs = 0;
    serialNs = 0;
    teamNs = 0;
    jobs = 0;
}

double PoolTiming::IdleShare() const {
    const double team = static_cast<double>(teamNs.load());
    if (team <= 0.0) return 0.0;
    return 1.0 - static_cast<double>(taskNs.load() + serialNs.load()) / team;
}

double PoolTiming::SerialShare() const {
    const double team = static_cast<double>(teamNs.load());
    return team > 0.0 ? static_cast<double>(serialNs.load()) / team : 0.0;
}

void InstallPoolTiming(PoolTiming* timing) { installed.store(timing); }

PoolTiming* InstalledPoolTiming() { return installed.load(); }

}  // namespace mcmc_cat
