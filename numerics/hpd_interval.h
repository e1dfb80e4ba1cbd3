#pragma once
// Shortest window of a sorted vector that holds a given share of its values.

#include <cstdint>

namespace mcmc_cat {

// On d[0..n-1], sorted ascending: [LB, UB] = [d[lo], d[lo + w]] for the start
// lo with the smallest width, w = n * p truncated; every start that fits is
// examined and the lowest start wins a tie. A share outside [0, 1) is held to
// it (p <= 0 gives w = 0, a share that would reach past the end gives the
// whole range); n < 1 or a NaN share gives NaN for both ends.
void CalcHPDIntvl(const double* d, int32_t n, double p, double& LB, double& UB);

}  // namespace mcmc_cat
