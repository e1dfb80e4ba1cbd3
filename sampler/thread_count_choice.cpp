#include "sampler/thread_count_choice.h"

#include <algorithm>

namespace mcmc_cat {

ThreadCountChoice::ThreadCountChoice(int32_t most, int32_t start, Tuning tuning) : tuning_(tuning) {
    most = std::max(1, most);
    // Steps of about a third to a half: close enough that a wrong try costs
    // little, wide enough that few tries reach the best count.
    for (int32_t c = 1; c < most; c = c < 4 ? c + 1 : c + c / 2) ladder_.push_back(c);
    ladder_.push_back(most);
    while (best_ + 1 < ladder_.size() && ladder_[best_ + 1] <= start) ++best_;
    StartCheck();
}

void ThreadCountChoice::StartCheck() {
    // The current count's time is known from its settled blocks; without
    // it (at the start) a block at the current count comes first.
    if (reference_ > 0.0) {
        TryUp();
    } else {
        step_ = Step::Reference;
        trial_ = best_;
    }
}

void ThreadCountChoice::Settle() {
    step_ = Step::Settled;
    trial_ = best_;
    settledLeft_ = tuning_.settledBlocks;
}

void ThreadCountChoice::TryUp() {
    if (best_ + 1 >= ladder_.size()) return TryDown();
    step_ = Step::Up;
    trial_ = best_ + 1;
}

void ThreadCountChoice::TryDown() {
    if (best_ == 0) return Settle();
    step_ = Step::Down;
    trial_ = best_ - 1;
}

void ThreadCountChoice::Add(double seconds) {
    blockTime_ += seconds;
    ++blockCount_;
    if (blockTime_ < tuning_.blockSeconds || blockCount_ < tuning_.blockIterations) return;
    const double perIteration = blockTime_ / blockCount_;
    blockTime_ = 0.0;
    blockCount_ = 0;
    EndBlock(perIteration);
}

void ThreadCountChoice::EndBlock(double perIteration) {
    // The current count's time is smoothed over its blocks (half the weight
    // on the newest), a neighbour's is its one block: a lucky block can win
    // a neighbour the place, but then it has to keep it.
    if (trial_ == best_) reference_ = reference_ > 0.0 ? 0.5 * (reference_ + perIteration) : perIteration;
    const bool faster = perIteration < reference_ * (1.0 - tuning_.margin);
    switch (step_) {
        case Step::Reference:
            return TryUp();
        case Step::Up:
            if (!faster) return TryDown();
            best_ = trial_;
            reference_ = perIteration;
            if (best_ + 1 < ladder_.size()) return TryUp();
            return Settle();
        case Step::Down:
            if (!faster) return Settle();
            best_ = trial_;
            reference_ = perIteration;
            return TryDown();
        case Step::Settled:
            // A block much slower than the settled time means the machine
            // changed (another program started): check at once.
            if (--settledLeft_ <= 0 || perIteration > reference_ * tuning_.changed) StartCheck();
            return;
    }
}

}  // namespace mcmc_cat
