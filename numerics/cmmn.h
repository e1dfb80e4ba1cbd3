#pragma once
// Numeric functions of the sampler: the standard normal distribution function
// (Kerridge-Cook series with an asymptotic far tail), a logarithm floored at
// 1e-16 and an exponential capped for positive log-ratios.

namespace cmmn {

inline double sqr(double x) { return x * x; }

// ln v for v > 1e-16, otherwise ln(1e-16) (also for 0, negatives and NaN).
inline double myLog(double v);

// 10.0 above 1.0 (an acceptance value only needs to exceed 1), else e^v.
inline double myExp(double v);

// Integral of the standard normal density from 0 to |z|, in [0, 0.5].
double normal_0_to_z(double z);

// The standard normal distribution function clamped to [0, 1]; 0.5 for NaN.
double Cum_NormalKC(double z);

}  // namespace cmmn

#include <cmath>

namespace cmmn {

inline constexpr double kLogFloor = -36.841361487904734;  // ln(1e-16)

inline double myLog(double v) {
    if (v > 1e-16) return std::log(v);
    return kLogFloor;
}

inline double myExp(double v) {
    if (v > 1.0) return 10.0;
    return std::exp(v);
}

}  // namespace cmmn
