#pragma once
// Sorting of the pooled draws and the two order-statistic summaries read from
// the sorted vector: the shortest 95 % window and the median.

#include <cstdint>

namespace cmmn {

// Sorts d[Lb..Ub] (both ends included) ascending, in place. A range with
// Lb >= Ub is left unchanged.
void qSort(double* d, int32_t Lb, int32_t Ub);

// On d[0..NSimu-1], sorted ascending: Med = d[NSimu / 2], and [CIL, CIR] the
// shortest window that spans NSimu * 0.95 + 1 values, chosen among the first
// NSimu * 0.05 starts (the lowest start wins a tie). When no window is
// strictly narrower than the whole range, the whole range [d[0], d[NSimu-1]]
// is returned. NSimu < 1 gives NaN for all three.
void calc_CI(const double* d, int32_t NSimu, double& CIL, double& Med, double& CIR);

}  // namespace cmmn
