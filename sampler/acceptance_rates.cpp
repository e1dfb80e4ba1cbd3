#include "sampler/acceptance_rates.h"

namespace mcmc_cat {

namespace {

std::vector<double> Divide(const std::vector<int32_t>& counts, int32_t NSimu) {
    std::vector<double> rates(counts.size(), 0.0);
    if (NSimu <= 0) return rates;
    const double n = static_cast<double>(NSimu);
    for (size_t i = 0; i < counts.size(); ++i) rates[i] = counts[i] / n;
    return rates;
}

}  // namespace

AcceptanceRates RatesOf(const MCMC_Cat& chain) {
    AcceptanceRates r;
    r.Lambda = Divide(chain.acpt_Lambda, chain.NSimu);
    r.C = Divide(chain.acpt_C, chain.NSimu);
    r.T = Divide(chain.acpt_T, chain.NSimu);
    r.sgmE = Divide(chain.acpt_sgmE, chain.NSimu);
    r.mu = Divide(chain.acpt_mu, chain.NSimu);
    return r;
}

}  // namespace mcmc_cat
