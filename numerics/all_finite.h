#pragma once
// The guard before sampled values are taken as numbers: a pass's means, the
// pooled means and the omega draws must hold no infinity and no NaN.

#include <cmath>
#include <span>

namespace cmmn {

inline bool AllFinite(std::span<const double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace cmmn
