#pragma once
// Adaptation passes: short chains of 2000 iterations on the calling thread,
// each started from the previous pass's posterior means, until a pass leaves
// every proposal SD unchanged.
//
// Data whose posterior is improper never settle: the loadings and error SDs
// grow about tenfold per pass until the state is infinite, and every pass
// keeps changing some SDs. The tuning therefore stops at once when a pass's
// means are not finite, and after at most kMaxAdaptationPasses passes, with
// an ordomega::RunError that tells the user why.

#include <cstdint>

#include "base/user_interface.h"
#include "sampler/acceptance_rates.h"
#include "sampler/chain_data.h"
#include "sampler/mcmc_cat.h"
#include "sampler/start_values.h"

namespace mcmc_cat {

inline constexpr int32_t kAdaptationIterations = 2000;
inline constexpr int32_t kMaxAdaptationPasses = 100;

struct TuningResult {
    StartValues tuned;               // the last pass's means and the SDs it ran with
    int32_t passes = 0;              // number of passes run, the settling one included
    AcceptanceRates lastPassRates;   // acceptance rates of the settling pass
};

// Runs the passes from `start`. Throws ordomega::RunCancelled when the user
// stops a pass, ordomega::RunError when the tuning does not settle.
TuningResult TuneProposalScales(const ChainData& data, StartValues start,
                                ordomega::UserInterface& ui);

// The heading of pass `pass`'s progress window.
std::string AdaptationHeading(int32_t pass, int32_t previousCount);

}  // namespace mcmc_cat
