#pragma once
// Numeric functions of the sampler: the standard normal distribution function
// (Kerridge-Cook series with an asymptotic far tail), a logarithm floored at
// 1e-16 and an exponential capped for positive log-ratios. All are pure.

#include <cmath>

namespace cmmn {

inline constexpr double kLogFloor = -36.841361487904734;  // ln(1e-16)

inline double sqr(double x) { return x * x; }

// ln v for v > 1e-16, otherwise ln(1e-16): a zero probability contributes a
// large finite penalty instead of minus infinity (also for negatives and NaN).
inline double myLog(double v) {
    if (v > 1e-16) return std::log(v);
    return kLogFloor;
}

// 10.0 above 1.0 (an acceptance value only needs to exceed 1), else e^v;
// NaN stays NaN.
inline double myExp(double v) {
    if (v > 1.0) return 10.0;
    return std::exp(v);
}

// Integral of the standard normal density from 0 to |z|, in [0, 0.5]; 0 for
// z = 0 and for NaN.
double normal_0_to_z(double z);

// The standard normal distribution function clamped to [0, 1]; 0.5 for NaN.
double Cum_NormalKC(double z);

}  // namespace cmmn
