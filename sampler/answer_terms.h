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
void LogAnswerTerms(int32_t count, const int32_t* x, const double* eta, const double* sgmE,
                    int32_t NBndry, const double* C, double* out, AnswerTermScratch& scratch);

}  // namespace mcmc_cat
