#pragma once
// The progress a chain shows while it runs, in one place for the sweep and
// for the main-stage chains that copy chain 0's draws: a window headed by
// the chain's header_msg and, every kProgressInterval iterations, the text
// "isimu(Cat) = " it "/" NSimu, passed with the same two numbers and the
// chain's progress_numbers.

#include <cstdint>
#include <memory>
#include <string>

#include "base/user_interface.h"

namespace mcmc_cat {

class MCMC_Cat;

inline constexpr int32_t kProgressInterval = 100;

class ChainProgress {
public:
    // Opens the chain's window and sets its heading; the window closes when
    // this object is destroyed.
    ChainProgress(const MCMC_Cat& chain, ordomega::UserInterface& ui);

    // Shows the text of iteration `it`, lets the window system process the
    // calling thread's pending events once, and returns true when the user
    // has asked to stop.
    bool Show(int32_t it);

private:
    ordomega::UserInterface& ui_;
    std::unique_ptr<ordomega::ProgressWindow> window_;
    ordomega::ProgressNumbers numbers_;  // the chain's, with done and total filled in
    std::string tail_;  // "/" and NSimu
};

}  // namespace mcmc_cat
