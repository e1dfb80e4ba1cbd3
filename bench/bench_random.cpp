// Cost of one uniform, one normal variate and one jump of the generator.

#include <benchmark/benchmark.h>

#include "random/rnp2to191.h"

namespace {

void BM_Uni(benchmark::State& state) {
    rnp2to191::RNP2to191 g;
    for (auto _ : state) benchmark::DoNotOptimize(g.uni());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Uni);

void BM_Normal(benchmark::State& state) {
    rnp2to191::RNP2to191 g;
    for (auto _ : state) benchmark::DoNotOptimize(g.normal());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Normal);

void BM_NormalMS(benchmark::State& state) {
    rnp2to191::RNP2to191 g;
    double x = 0.3;
    for (auto _ : state) {
        x = g.normalMS(x, 0.1);  // a random walk, as the sampler draws proposals
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalMS);

void BM_Jump2toj100(benchmark::State& state) {
    rnp2to191::RNP2to191 g;
    for (auto _ : state) {
        g.Jump2toj(100);
        benchmark::DoNotOptimize(g.x1[0]);
    }
}
BENCHMARK(BM_Jump2toj100);

}  // namespace

BENCHMARK_MAIN();
