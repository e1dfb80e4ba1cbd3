#include "numerics/cmmn.h"

#include <cmath>

namespace cmmn {

double normal_0_to_z(double z) {
    z = std::fabs(z);
    if (z > 6.8) {
        // Far tail: asymptotic formula for the upper-tail probability.
        const double x = z * z;
        const double q = std::exp(x * (-0.5)) * (1.0 - 1.0 / ((x + 3.0) - 1.0 / (x * 0.22 + 0.704)));
        return 0.5 - q / (std::sqrt(6.283185307179586) * z);
    }
    if (!(z > 0.0)) return 0.0;  // 0 or NaN
    // Kerridge-Cook series: b carries the odd terms, a the even ones; the
    // loop stops when a pass no longer changes the partial sum at all.
    const double x = (z * 0.25) * z;
    double b = x;
    double a = ((x - 1.0) * x) * 0.5;
    double n = 3.0;
    double s = a / 3.0 + 1.0;
    double s_old;
    do {
        b = ((a - b) * x) / n;
        n = n + 1.0;
        s_old = s;
        a = ((b - a) * x) / n;
        n = n + 1.0;
        s = a / n + s;
    } while (s != s_old);
    return ((std::exp(x * (-0.5)) * z) * s) / std::sqrt(6.283185307179586);
}

double Cum_NormalKC(double z) {
    if (z > 0.0) {
        const double v = normal_0_to_z(z) + 0.5;
        return v > 1.0 ? 1.0 : v;
    }
    if (z == 0.0) return 0.5;
    const double v = 0.5 - normal_0_to_z(std::fabs(z));
    return v < 0.0 ? 0.0 : v;
}

}  // namespace cmmn
