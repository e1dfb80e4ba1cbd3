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
    step_ = Step::Reference;
    trial_ = best_;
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
    const bool faster = perIteration < reference_ * (1.0 - tuning_.margin);
    auto settle = [this] {
        step_ = Step::Settled;
        trial_ = best_;
        settledLeft_ = tuning_.settledBlocks;
    };
    auto tryDown = [&] {
        if (best_ == 0) return settle();
        step_ = Step::Down;
        trial_ = best_ - 1;
    };
    switch (step_) {
        case Step::Reference:
            reference_ = perIteration;
            if (best_ + 1 < ladder_.size()) {
                step_ = Step::Up;
                trial_ = best_ + 1;
            } else {
                tryDown();
            }
            return;
        case Step::Up:
            if (!faster) return tryDown();
            best_ = trial_;
            reference_ = perIteration;
            if (best_ + 1 < ladder_.size())
                trial_ = best_ + 1;
            else
                settle();
            return;
        case Step::Down:
            if (!faster) return settle();
            best_ = trial_;
            reference_ = perIteration;
            tryDown();
            return;
        case Step::Settled:
            // A block much slower than the settled time means the machine
            // changed (another program started): check at once.
            if (--settledLeft_ <= 0 || perIteration > reference_ * 1.25) StartCheck();
            return;
    }
}

}  // namespace mcmc_cat
