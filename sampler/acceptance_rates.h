#pragma once
// Acceptance rates of one finished chain: each counter divided by NSimu.

#include <vector>

#include "sampler/mcmc_cat.h"

namespace mcmc_cat {

struct AcceptanceRates {
    std::vector<double> Lambda;  // N
    std::vector<double> C;       // NBndry; only the inner entries 1 .. NBndry-2 are meaningful
    std::vector<double> T;       // M
    std::vector<double> sgmE;    // N
    std::vector<double> mu;      // N
};

// Rates over the chain's NSimu iterations (NSimu as a double; 2000.0 for an
// adaptation pass). A chain with NSimu = 0 gives rates of 0.
AcceptanceRates RatesOf(const MCMC_Cat& chain);

}  // namespace mcmc_cat
