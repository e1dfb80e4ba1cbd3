#pragma once
// The code that stands for a missing answer ("no answer") in the category
// matrices of a run. Valid answers are the codes 1 .. K, so 0 is free; the
// readers store it for every token that the user declared as missing, and
// the sampler leaves such an answer out of the likelihood.

#include <cstdint>

namespace ordomega {

inline constexpr int32_t kMissingAnswer = 0;

}  // namespace ordomega
