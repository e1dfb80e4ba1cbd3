#include "numerics/share_above.h"

#include <limits>

namespace mcmc_cat {

double ShareAbove(const double* d, int32_t n, double c) {
    if (n < 1) return std::numeric_limits<double>::quiet_NaN();
    int32_t count = 0;
    for (int32_t r = 0; r < n; ++r)
        if (d[r] > c) ++count;
    return static_cast<double>(count) / static_cast<double>(n);
}

double ShareOfPairsAbove(const double* a, const double* b, int32_t n) {
    if (n < 1) return std::numeric_limits<double>::quiet_NaN();
    int32_t count = 0;
    for (int32_t r = 0; r < n; ++r)
        if (a[r] > b[r]) ++count;
    return static_cast<double>(count) / static_cast<double>(n);
}

}  // namespace mcmc_cat
