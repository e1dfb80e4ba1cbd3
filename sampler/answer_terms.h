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
//
// A missing answer (ordomega::kMissingAnswer) gets out[q] = +0.0 without any
// evaluation, and up[q] and lo[q] are left as they were. Added to a sum that
// starts at +0.0 it changes nothing: such a sum is never -0.0 (in round to
// nearest x + y is -0.0 only when both are), and x + +0.0 = x for every
// other x. Added to a person's prior -0.5 Tj^2 it can only turn a -0.0 into
// +0.0, which no acceptance decision can see: exp of a difference of two
// zeros is 1 whatever their signs, and a zero's sign does not change its
// difference with a non-zero.
void LogAnswerTerms(int32_t count, const int32_t* x, const double* eta, const double* sgmE,
                    int32_t NBndry, const double* C, double* out, double* up, double* lo,
                    AnswerTermScratch& scratch);

}  // namespace mcmc_cat
