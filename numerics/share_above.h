#pragma once
// Posterior probabilities read off draws: the share of draws above a value,
// and the share of paired draws in which one quantity exceeds the other.
// Both count strict inequalities, so a draw equal to the value (or a pair of
// equal draws) does not count.

#include <cstdint>

namespace mcmc_cat {

// Count of d[0..n-1] strictly greater than c, divided by n (NaN for n < 1).
double ShareAbove(const double* d, int32_t n, double c);

// Count of r in 0..n-1 with a[r] strictly greater than b[r], divided by n
// (NaN for n < 1).
double ShareOfPairsAbove(const double* a, const double* b, int32_t n);

}  // namespace mcmc_cat
