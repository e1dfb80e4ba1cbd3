#pragma once
// The log term of many answers at once: the same value, bit for bit, as
// LogP_Answer gives for each answer on its own. The normal distribution
// function is evaluated for all answers together in SIMD lanes.

#include <cstdint>
#include <vector>

namespace mcmc_cat {

struct AnswerTermScratch {
    std::vector<double> z;
};

// out[q] = LogP_Answer(x[q], NBndry, C, eta[q], sgmE[q]) for q = 0 .. count-1.
// The normal distribution function at the answer's upper boundary goes to
// up[q] (codes below the top code), at its lower boundary to lo[q] (codes
// above 1); the other entry is left as it was.
void LogAnswerTerms(int32_t count, const int32_t* x, const double* eta, const double* sgmE,
                    int32_t NBndry, const double* C, double* out, double* up, double* lo,
                    AnswerTermScratch& scratch);

}  // namespace mcmc_cat
