#pragma once
// The sweep's thread count, chosen by timing the sweep itself. A sweep's
// draws never depend on its thread count, so the count may change between
// any two iterations; what the best count is depends on the data, the
// processor and, above all, on what else the machine runs: a sweep waits for
// its slowest thread at every phase, so a processor taken by another program
// stalls every thread of the team.
//
// The choice climbs a ladder of counts (1, 2, 3, 4, 6, 8, 12, 16, ... and the
// most the sweep may use). Iterations are timed in blocks of some tens of
// milliseconds (long enough that a thread losing its processor for a few
// milliseconds is one of many events in a block); the current count's time
// is smoothed over its blocks. A block at the next count up follows, and if
// that is not faster, one at the next count down. A faster neighbour becomes
// the current count and is compared with its own next neighbour in the same
// direction; when neither neighbour is faster, the count stays for a number
// of blocks and is then checked again, at once if a block is much slower
// than the count's time, so that the choice follows the machine's load.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mcmc_cat {

class ThreadCountChoice {
public:
    struct Tuning {
        double blockSeconds = 0.02;   // a block lasts at least this long ...
        int32_t blockIterations = 4;  // ... and has at least this many iterations
        int32_t settledBlocks = 10;   // blocks at a settled count before it is checked again
        double margin = 0.05;         // a neighbour must be this much faster to win
        double changed = 1.5;         // a settled block this much slower: check at once
    };

    // `most` threads at most; the first count is the ladder's rung nearest to
    // `start`.
    ThreadCountChoice(int32_t most, int32_t start, Tuning tuning);
    ThreadCountChoice(int32_t most, int32_t start) : ThreadCountChoice(most, start, Tuning{}) {}

    // The count the next iteration should use.
    int32_t Current() const { return ladder_[trial_]; }

    // Reports the wall time of one iteration run at Current().
    void Add(double seconds);

    // The count chosen as the fastest so far.
    int32_t Best() const { return ladder_[best_]; }

private:
    enum class Step { Reference, Up, Down, Settled };
    void EndBlock(double perIteration);
    void StartCheck();
    void Settle();
    void TryUp();
    void TryDown();

    Tuning tuning_;
    std::vector<int32_t> ladder_;
    std::size_t best_ = 0;   // rung of the current choice
    std::size_t trial_ = 0;  // rung the running block is timed at
    Step step_ = Step::Reference;
    double reference_ = 0.0;  // smoothed per-iteration time at best_ (0: none yet)
    double blockTime_ = 0.0;
    int32_t blockCount_ = 0;
    int32_t settledLeft_ = 0;
};

}  // namespace mcmc_cat
