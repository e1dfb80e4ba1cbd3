#pragma once
// The start values of all model parameters and the standard deviations of
// their random-walk proposals, handed to MCMC_Cat::Init. The tuning replaces
// the values by each pass's posterior means and rescales the SDs in place.

#include <cstdint>
#include <vector>

#include "sampler/chain_data.h"

namespace mcmc_cat {

struct StartValues {
    std::vector<double> init_Lambda;     // N
    std::vector<double> init_C;          // NBndry
    std::vector<double> init_sgmE;       // N
    std::vector<double> init_T;          // M
    std::vector<double> init_mu;         // N
    std::vector<double> init_sd_Lambda;  // N
    std::vector<double> init_sd_C;       // NBndry (the two end entries are never used)
    std::vector<double> init_sd_T;       // M
    std::vector<double> init_sd_sgmE;    // N
    std::vector<double> init_sd_mu;      // N
};

// Loadings 0.7, error SDs 1, scores and intercepts 0, boundaries evenly
// spaced on -1 .. 1, and the fixed initial proposal SDs.
StartValues MakeStartValues(const ChainData& data);

// Boundary k of the evenly spaced start vector: -1 for k = 0 (also when
// NBndry = 1), 1 for the last entry, evenly spaced in between.
double InitialBoundary(int32_t k, int32_t NBndry);

}  // namespace mcmc_cat
