// Scalar against batched normal distribution function, per evaluation, on
// arguments spread like the standardised boundaries of a fitted model.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"

namespace {

std::vector<double> Arguments(double sd) {
    std::mt19937_64 gen(42);
    std::normal_distribution<double> dist(0.0, sd);
    std::vector<double> z(4096);
    for (double& v : z) v = dist(gen);
    return z;
}

void BM_CumNormalScalar(benchmark::State& state) {
    const std::vector<double> z = Arguments(state.range(0) / 10.0);
    std::vector<double> out(z.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < z.size(); ++i) out[i] = cmmn::Cum_NormalKC(z[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(z.size()));
}

template <void (*Fn)(const double*, double*, std::size_t)>
void BM_CumNormalBatch(benchmark::State& state) {
    const std::vector<double> z = Arguments(state.range(0) / 10.0);
    std::vector<double> out(z.size());
    for (auto _ : state) {
        Fn(z.data(), out.data(), z.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(z.size()));
}

// Arguments ordered by magnitude: lanes of a block then need about as many
// series passes each.
void BM_CumNormalBatchSorted(benchmark::State& state) {
    std::vector<double> z = Arguments(state.range(0) / 10.0);
    std::sort(z.begin(), z.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    std::vector<double> out(z.size());
    for (auto _ : state) {
        cmmn::Cum_NormalKC_batch(z.data(), out.data(), z.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(z.size()));
}
BENCHMARK(BM_CumNormalBatchSorted)->Arg(12)->Arg(30);

// The argument is the spread of the arguments times ten.
BENCHMARK(BM_CumNormalScalar)->Arg(12)->Arg(30);
BENCHMARK(BM_CumNormalBatch<cmmn::Cum_NormalKC_batch>)->Name("BM_CumNormalBatchDispatch")->Arg(12)->Arg(30);
BENCHMARK(BM_CumNormalBatch<cmmn::cum_normal_batch_detail::BatchPortable>)
    ->Name("BM_CumNormalBatchPortable")->Arg(12)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
