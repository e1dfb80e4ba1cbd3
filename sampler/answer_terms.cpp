#include "sampler/answer_terms.h"

#include "base/missing_answer.h"
#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"

namespace mcmc_cat {

void LogAnswerTerms(int32_t count, const int32_t* x, const double* eta, const double* sgmE,
                    int32_t NBndry, const double* C, double* out, double* up, double* lo,
                    AnswerTermScratch& scratch) {
    std::vector<double>& z = scratch.z;
    if (z.size() < 2 * static_cast<size_t>(count)) z.resize(2 * static_cast<size_t>(count));
    // First the standardised boundaries every answer needs (one for an end
    // code, upper then lower for a middle code, none for a missing answer),
    // then all of them at once.
    size_t nz = 0;
    for (int32_t q = 0; q < count; ++q) {
        const int32_t code = x[q];
        const double e = eta[q];
        const double s = sgmE[q];
        if (code == ordomega::kMissingAnswer) {
            continue;
        } else if (code == 1) {
            z[nz++] = (C[0] - e) / s;
        } else if (code == NBndry + 1) {
            z[nz++] = (C[NBndry - 1] - e) / s;
        } else {
            z[nz++] = (C[code - 1] - e) / s;
            z[nz++] = (C[code - 2] - e) / s;
        }
    }
    cmmn::Cum_NormalKC_batch(z.data(), z.data(), nz);
    nz = 0;
    for (int32_t q = 0; q < count; ++q) {
        const int32_t code = x[q];
        double P;
        if (code == ordomega::kMissingAnswer) {
            out[q] = 0.0;
            continue;
        } else if (code == 1) {
            up[q] = z[nz];
            P = z[nz++];
        } else if (code == NBndry + 1) {
            lo[q] = z[nz];
            P = 1.0 - z[nz++];
        } else {
            up[q] = z[nz];
            lo[q] = z[nz + 1];
            P = z[nz] - z[nz + 1];
            nz += 2;
        }
        out[q] = cmmn::myLog(P);
    }
}

}  // namespace mcmc_cat
