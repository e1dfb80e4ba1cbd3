#pragma once
// The run's summaries of omega, read at fixed positions of the 40000 sorted
// pooled draws, and the mode search over the kernel density on its grid.

#include <cstdint>

namespace mcmc_cat {

inline constexpr int32_t kOmegaDrawCount = 40000;
// The density grid: 2000 intervals, 2001 points from d[10] to d[39990].
inline constexpr int32_t kDensityIntervals = 2000;

struct OmegaSummary {
    double hpd_lower;   // shortest 95 % window (calc_CI): CIL
    double hpd_upper;   //   and CIR
    double tail_lower;  // equal-tail 95 % interval: d[1000]
    double tail_upper;  //   and d[39000]
    double median;      // d[20000]
    double mean;        // d[0] + ... + d[39999] in index order, / 40000.0
    double quartile1;   // d[10000]
    double quartile3;   // d[30000]
    double half_lower;  // shortest 50 % window (CalcHPDIntvl, p = 0.5): LB
    double half_upper;  //   and UB
    double bandwidth;   // (half_upper - half_lower) / 20.0
    double grid_start;  // d[10], grid point 0 of the density
    double grid_end;    // d[39990], grid point 2000
};

// d: the kOmegaDrawCount pooled draws, sorted ascending; n must equal
// kOmegaDrawCount (std::invalid_argument otherwise).
OmegaSummary SummariseOmega(const double* d, int32_t n);

struct DensityMode {
    int32_t index;  // grid index of the first strict maximum
    double mode;    // (grid_end - grid_start) * index / n_intervals + grid_start
};

// Mode search over distri[0..n_intervals]: the best starts at index 0 and an
// entry replaces it only when it is strictly greater, so the first of equal
// maxima wins and NaN entries never win (all NaN gives index 0).
DensityMode FindDensityMode(const double* distri, int32_t n_intervals, double grid_start,
                            double grid_end);

}  // namespace mcmc_cat
