#pragma once
// The posterior of omega when one item is left out of the total score,
// summarised as the report summarises omega itself: mean, 95 % HPD interval
// (the same window routine as the report's), and the chance that leaving the
// item out raises omega.

#include <cstdint>

namespace mcmc_cat {

struct ItemDroppedSummary {
    double mean;       // the sorted draws added in ascending order, / n
    double hpd_lower;  // cmmn::calc_CI on the sorted draws, the window of
    double hpd_upper;  //   the report's 95 % HPD interval
    // Share of draws in which omega without the item is strictly greater
    // than the full omega of the same draw.
    double rise_probability;
};

// dropped[0..n-1]: omega without the item in each draw, in the same order as
// full[0..n-1], the full omega of the same draws. Sorts dropped ascending in
// place. n < 1 gives NaN throughout.
ItemDroppedSummary SummariseItemDropped(double* dropped, const double* full, int32_t n);

}  // namespace mcmc_cat
