#include "numerics/hpd_interval.h"

#include <cmath>
#include <limits>

namespace mcmc_cat {

void CalcHPDIntvl(const double* d, int32_t n, double p, double& LB, double& UB) {
    if (n < 1 || std::isnan(p)) {
        LB = UB = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Window length in index steps. Clamping in double before the conversion
    // keeps every window inside the array and the conversion defined.
    const double share_steps = n * p;
    int32_t w;
    if (!(share_steps > 0.0)) {
        w = 0;
    } else if (share_steps >= static_cast<double>(n - 1)) {
        w = n - 1;
    } else {
        w = static_cast<int32_t>(share_steps);
    }
    int32_t lo = 0;
    double best = d[w] - d[0];
    for (int32_t i = 0; i + w < n; ++i) {
        const double width = d[i + w] - d[i];
        if (width < best) {
            best = width;
            lo = i;
        }
    }
    LB = d[lo];
    UB = d[lo + w];
}

}  // namespace mcmc_cat
