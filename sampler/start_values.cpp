#include "sampler/start_values.h"

namespace mcmc_cat {

double InitialBoundary(int32_t k, int32_t NBndry) {
    if (k == 0) return -1.0;
    if (k == NBndry - 1) return 1.0;
    return (k * 2.0) / (NBndry - 1) - 1.0;
}

StartValues MakeStartValues(const ChainData& data) {
    const int32_t M = data.M, N = data.N, NBndry = data.NBndry;
    StartValues sv;
    sv.init_Lambda.assign(N, 0.7);
    sv.init_C.resize(NBndry);
    for (int32_t k = 0; k < NBndry; ++k) sv.init_C[k] = InitialBoundary(k, NBndry);
    sv.init_sgmE.assign(N, 1.0);
    sv.init_T.assign(M, 0.0);
    sv.init_mu.assign(N, 0.0);
    sv.init_sd_Lambda.assign(N, 0.02);
    sv.init_sd_C.assign(NBndry, 0.01);
    sv.init_sd_T.assign(M, 1.0);
    sv.init_sd_sgmE.assign(N, 0.1);
    sv.init_sd_mu.assign(N, 0.02);
    return sv;
}

}  // namespace mcmc_cat
