#pragma once
// Adaptation passes: short chains of 2000 iterations, each started from the
// previous pass's posterior means, until a pass leaves every proposal SD
// unchanged, or, with a tolerance, until a pass changes at most that many.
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

// Which rule ended the passes.
enum class TuningEnd {
    NoScaleChanged,   // the settling pass changed no proposal SD (the designed rule)
    WithinTolerance,  // it changed some, but no more than the tolerance
};

struct TuningResult {
    // The last pass's means and the SDs rescaled after it (the SDs it ran
    // with, when it changed none).
    StartValues tuned;
    int32_t passes = 0;              // number of passes run, the settling one included
    AcceptanceRates lastPassRates;   // acceptance rates of the settling pass
    int32_t lastPassChanges = 0;     // proposal SDs the settling pass changed
    int32_t tolerance = 0;           // the tolerance the passes ran with
    TuningEnd endedBy = TuningEnd::NoScaleChanged;
    int32_t sweepThreads = 0;        // the thread count the last pass found fastest
};

// Runs the passes from `start`. A pass that changes at most `tolerance`
// proposal SDs also ends the tuning (0: only a pass that changes none, the
// designed rule). Throws ordomega::RunCancelled when the user stops a pass,
// ordomega::RunError when the tuning does not settle.
TuningResult TuneProposalScales(const ChainData& data, StartValues start,
                                ordomega::UserInterface& ui, int32_t tolerance = 0);

// The heading of pass `pass`'s progress window.
std::string AdaptationHeading(int32_t pass, int32_t previousCount);

}  // namespace mcmc_cat
