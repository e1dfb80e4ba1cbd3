#include "numerics/sorting.h"

#include <limits>

namespace cmmn {

void qSort(double* d, int32_t Lb, int32_t Ub) {
    while (Lb < Ub) {
        // Hoare partitioning around the middle element's value. Both scans
        // compare strictly, so each stops at an element equal to the pivot
        // and neither can run past the range.
        const double p = d[Lb + (Ub - Lb) / 2];
        int32_t i = Lb;
        int32_t j = Ub;
        do {
            while (d[i] < p) ++i;
            while (p < d[j]) --j;
            if (i <= j) {
                const double t = d[i];
                d[i] = d[j];
                d[j] = t;
                ++i;
                --j;
            }
        } while (i <= j);
        // The two parts are disjoint, so the order in which they are sorted
        // does not change the result. Recursing into the smaller part and
        // looping over the larger keeps the recursion depth logarithmic even
        // for inputs that split badly.
        if (j - Lb < Ub - i) {
            qSort(d, Lb, j);
            Lb = i;
        } else {
            qSort(d, i, Ub);
            Ub = j;
        }
    }
}

void calc_CI(const double* d, int32_t NSimu, double& CIL, double& Med, double& CIR) {
    if (NSimu < 1) {
        CIL = Med = CIR = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    Med = d[NSimu / 2];
    // The whole range is the starting best window; it is kept when no
    // examined window is strictly narrower (ties with the whole range, or
    // fewer than 20 values so that no window is examined).
    int32_t lo = 0;
    int32_t hi = NSimu - 1;
    double best = d[NSimu - 1] - d[0];
    const auto k = static_cast<int32_t>(NSimu * 0.05);
    const auto w = static_cast<int32_t>(NSimu * 0.95);
    for (int32_t i = 0; i < k; ++i) {
        const double width = d[i + w] - d[i];
        if (width < best) {
            best = width;
            lo = i;
            hi = i + w;
        }
    }
    CIL = d[lo];
    CIR = d[hi];
}

}  // namespace cmmn
