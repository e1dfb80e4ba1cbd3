// Omega with each item left out, as the main stage computes it after the
// chains: N items, each over 40000 pooled draws (N^2 additions per draw and
// one sort per item). Identical chains compute one chain's draws and copy
// them; independent chains compute all four.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "random/rnp2to191.h"
#include "sampler/item_dropped_omega.h"
#include "sampler/main_stage.h"
#include "sampler/start_values.h"

namespace {

using mcmc_cat::MCMC_Cat;

// Four chains of 10000 rows with loadings and error SDs that vary from row
// to row, and their omegas.
struct Chains {
    mcmc_cat::CatMatrix x;
    std::array<MCMC_Cat, mcmc_cat::kMainChains> chains;
    std::vector<double> full;

    explicit Chains(int32_t N) : x(10, std::vector<int32_t>(N, 1)) {
        const mcmc_cat::ChainData data{x, 10, N, 4};
        const mcmc_cat::StartValues sv = mcmc_cat::MakeStartValues(data);
        rnp2to191::RNP2to191 rng;
        for (MCMC_Cat& ch : chains) {
            mcmc_cat::InitChain(ch, 0, data, mcmc_cat::kMainIterations, sv);
            for (int32_t r = 1; r <= mcmc_cat::kMainIterations; ++r) {
                for (int32_t i = 0; i < N; ++i) {
                    ch.Lambda[r][i] = 0.5 + 0.1 * rng.normal();
                    ch.sgmE[r][i] = 0.6 + 0.05 * rng.normal();
                }
                full.push_back(mcmc_cat::Omega(N, ch.Lambda[r].data(), ch.sgmE[r].data()));
            }
        }
    }
};

void BM_ItemsDropped(benchmark::State& state) {
    const auto N = static_cast<int32_t>(state.range(0));
    const bool identical = state.range(1) == 1;
    const Chains c(N);
    for (auto _ : state) benchmark::DoNotOptimize(mcmc_cat::SummariseItemsDropped(c.chains, identical, c.full));
}
BENCHMARK(BM_ItemsDropped)
    ->ArgsProduct({{7, 20, 50}, {1, 0}})
    ->ArgNames({"N", "identical"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
