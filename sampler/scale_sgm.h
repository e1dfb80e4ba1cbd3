#pragma once
// The factor by which an adaptation pass multiplies a proposal SD, from the
// acceptance rate the SD gave: 1 inside the target window 0.3 .. 0.5 (ends
// included), rising to 10 at a rate of 1 and falling to 0.1 at a rate of 0.

#include <cstdint>

namespace mcmc_cat {

// Adds 1 to ck whenever the factor differs from 1.
double scale_sgm(double acpt_r, int32_t& ck);

}  // namespace mcmc_cat
