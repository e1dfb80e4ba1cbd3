// Cost of the normal distribution function and the guarded logarithm over
// arguments spread as the likelihood sees them.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "numerics/cmmn.h"

namespace {

constexpr size_t kArgs = 4096;

// Boundary minus loading times score: roughly N(0, 1.2^2), most |z| below 3.
const std::vector<double>& LikelihoodArguments() {
    static const std::vector<double> args = [] {
        std::mt19937_64 gen(2024);
        std::normal_distribution<double> dist(0.0, 1.2);
        std::vector<double> v(kArgs);
        for (auto& x : v) x = dist(gen);
        return v;
    }();
    return args;
}

// Category probabilities: differences of distribution-function values.
const std::vector<double>& Probabilities() {
    static const std::vector<double> probs = [] {
        const auto& z = LikelihoodArguments();
        std::vector<double> v(kArgs);
        for (size_t i = 0; i < kArgs; ++i) {
            const double a = cmmn::Cum_NormalKC(z[i]);
            const double b = cmmn::Cum_NormalKC(z[(i + 1) % kArgs]);
            v[i] = a > b ? a - b : b - a;
        }
        return v;
    }();
    return probs;
}

void BM_CumNormalKC(benchmark::State& state) {
    const auto& z = LikelihoodArguments();
    for (auto _ : state) {
        for (double x : z) benchmark::DoNotOptimize(cmmn::Cum_NormalKC(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kArgs));
}
BENCHMARK(BM_CumNormalKC);

// One argument at a time at fixed points, to show the cost of the series
// growing with |z| and the cheap tail.
void BM_CumNormalKCAt(benchmark::State& state) {
    const double z = static_cast<double>(state.range(0)) / 10.0;
    for (auto _ : state) {
        double v = z;
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(cmmn::Cum_NormalKC(v));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CumNormalKCAt)->Arg(5)->Arg(10)->Arg(20)->Arg(30)->Arg(50)->Arg(68)->Arg(70);

void BM_MyLog(benchmark::State& state) {
    const auto& p = Probabilities();
    for (auto _ : state) {
        for (double x : p) benchmark::DoNotOptimize(cmmn::myLog(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kArgs));
}
BENCHMARK(BM_MyLog);

}  // namespace

BENCHMARK_MAIN();
