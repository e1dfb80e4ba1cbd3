#include "numerics/item_dropped_summary.h"

#include <limits>

#include "numerics/share_above.h"
#include "numerics/sorting.h"

namespace mcmc_cat {

ItemDroppedSummary SummariseItemDropped(double* dropped, const double* full, int32_t n) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (n < 1) return {kNaN, kNaN, kNaN, kNaN};
    ItemDroppedSummary s{};
    // Pairs first: sorting breaks the pairing of the draws.
    s.rise_probability = ShareOfPairsAbove(dropped, full, n);
    cmmn::qSort(dropped, 0, n - 1);
    double median = 0.0;
    cmmn::calc_CI(dropped, n, s.hpd_lower, median, s.hpd_upper);
    double sum = 0.0;
    for (int32_t r = 0; r < n; ++r) sum += dropped[r];
    s.mean = sum / static_cast<double>(n);
    return s;
}

}  // namespace mcmc_cat
