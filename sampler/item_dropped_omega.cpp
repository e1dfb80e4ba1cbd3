#include "sampler/item_dropped_omega.h"

#include <algorithm>
#include <stdexcept>

#include "numerics/cmmn.h"

namespace mcmc_cat {

double OmegaWithoutItem(int32_t N, const double* Lambda, const double* sgmE, int32_t dropped) {
    double S = 0.0;
    for (int32_t i = 0; i < N; ++i)
        if (i != dropped) S += Lambda[i];
    double Q = 0.0;
    for (int32_t i = 0; i < N; ++i)
        if (i != dropped) Q += cmmn::sqr(sgmE[i]);
    return cmmn::sqr(S) / (cmmn::sqr(S) + Q);
}

std::vector<ItemDroppedSummary> SummariseItemsDropped(const std::array<MCMC_Cat, kMainChains>& chains,
                                                      bool identical, const std::vector<double>& full) {
    std::vector<ItemDroppedSummary> summaries;
    const int32_t N = chains[0].N;
    if (N < kMinItemsForItemDropped) return summaries;
    const int32_t rows = chains[0].NSimu;
    const auto segment = static_cast<std::size_t>(rows);
    if (full.size() != kMainChains * segment)
        throw std::invalid_argument("SummariseItemsDropped: full must hold every pooled draw");
    // One buffer, reused for every item; the summary sorts it.
    std::vector<double> pooled(kMainChains * segment);
    const int32_t computed = identical ? 1 : kMainChains;
    summaries.reserve(N);
    for (int32_t item = 0; item < N; ++item) {
        for (int32_t k = 0; k < computed; ++k) {
            const MCMC_Cat& chain = chains[k];
            double* out = pooled.data() + k * segment;
            for (int32_t r = 1; r <= rows; ++r)
                out[r - 1] = OmegaWithoutItem(N, chain.Lambda[r].data(), chain.sgmE[r].data(), item);
        }
        for (int32_t k = computed; k < kMainChains; ++k)
            std::copy(pooled.begin(), pooled.begin() + segment, pooled.begin() + k * segment);
        summaries.push_back(SummariseItemDropped(pooled.data(), full.data(), static_cast<int32_t>(pooled.size())));
    }
    return summaries;
}

}  // namespace mcmc_cat
