// The kernel density at the run's size: 2001 grid points over 40000 sorted
// draws. The literal loop (every term, one thread) stands beside do_calc on
// one thread and on all hardware threads; all three give the same bits, and
// the speed-up counters are their time ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "base/user_interface.h"
#include "numerics/calc_distri.h"
#include "numerics/omega_summary.h"
#include "numerics/sorting.h"
#include "testing/silent_user_interface.h"

namespace {

constexpr int32_t kPoints = mcmc_cat::kDensityIntervals + 1;

// Omega-like draws: skewed to the left below 0.92, sorted, each value four
// times as the four identical main chains give them.
const std::vector<double>& SortedDraws() {
    static const std::vector<double> draws = [] {
        std::mt19937_64 gen(7);
        std::gamma_distribution<double> g(9.0, 0.01);
        std::vector<double> v;
        v.reserve(mcmc_cat::kOmegaDrawCount);
        for (int i = 0; i < mcmc_cat::kOmegaDrawCount / 4; ++i) {
            const double x = 0.92 - g(gen);
            for (int c = 0; c < 4; ++c) v.push_back(x);
        }
        std::sort(v.begin(), v.end());
        return v;
    }();
    return draws;
}

const mcmc_cat::OmegaSummary& Summary() {
    static const auto s = mcmc_cat::SummariseOmega(SortedDraws().data(), mcmc_cat::kOmegaDrawCount);
    return s;
}

// Every kernel term of every grid point, in ascending order, one thread.
std::vector<double> PlainLoop() {
    const auto& d = SortedDraws();
    const auto& s = Summary();
    std::vector<double> out(kPoints);
    for (int32_t k = 0; k < kPoints; ++k) {
        const double x = (s.grid_end - s.grid_start) * static_cast<double>(k) /
                             static_cast<double>(mcmc_cat::kDensityIntervals) +
                         s.grid_start;
        double sum = 0.0;
        for (double v : d) {
            const double z = (x - v) / s.bandwidth;
            sum += std::exp(z * z * (-0.5));
        }
        out[k] = sum / (std::sqrt(6.283185307179586) * s.bandwidth *
                        static_cast<double>(mcmc_cat::kOmegaDrawCount));
    }
    return out;
}

std::vector<double> DoCalc(int32_t threads) {
    const auto& d = SortedDraws();
    const auto& s = Summary();
    mcmc_cat::CalcDistri c;
    c.Init(mcmc_cat::kDensityIntervals, 0, mcmc_cat::kDensityIntervals, s.grid_start, s.grid_end,
           s.bandwidth, d.data(), mcmc_cat::kOmegaDrawCount, "CalcDistri: ");
    ordomega::testing::SilentUserInterface ui;
    c.do_calc(ui, threads);
    return std::vector<double>(c.distri, c.distri + kPoints);
}

void SetTerms(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPoints * mcmc_cat::kOmegaDrawCount);
}

void BM_PlainLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainLoop());
    SetTerms(state);
}

// Argument: number of threads, 0 for one per hardware thread.
void BM_DoCalc(benchmark::State& state) {
    const auto threads = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(DoCalc(threads));
    SetTerms(state);
}

double Seconds(const std::chrono::steady_clock::time_point& a,
               const std::chrono::steady_clock::time_point& b) {
    return std::chrono::duration<double>(b - a).count();
}

// The three side by side in each iteration, with their ratios; stops the
// benchmark if the bits ever differ.
void BM_Speedup(benchmark::State& state) {
    double plain = 0.0, one = 0.0, all = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto a = PlainLoop();
        const auto t1 = std::chrono::steady_clock::now();
        const auto b = DoCalc(1);
        const auto t2 = std::chrono::steady_clock::now();
        const auto c = DoCalc(0);
        const auto t3 = std::chrono::steady_clock::now();
        if (std::memcmp(a.data(), b.data(), sizeof(double) * kPoints) != 0 ||
            std::memcmp(a.data(), c.data(), sizeof(double) * kPoints) != 0) {
            state.SkipWithError("do_calc differs from the plain loop");
            return;
        }
        plain += Seconds(t0, t1);
        one += Seconds(t1, t2);
        all += Seconds(t2, t3);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["plain_s"] = plain / n;
    state.counters["do_calc_1_s"] = one / n;
    state.counters["do_calc_hw_s"] = all / n;
    state.counters["x_1_thread"] = plain / one;
    state.counters["x_hw_threads"] = plain / all;
    state.counters["hw_threads"] = std::max(1u, std::thread::hardware_concurrency());
}

// The rest of the summary stage: sorting the pooled draws (shuffled, each
// value four times) and reading the summaries from them.
void BM_QSortOmegaDraws(benchmark::State& state) {
    std::vector<double> shuffled = SortedDraws();
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(3));
    std::vector<double> d;
    for (auto _ : state) {
        d = shuffled;
        cmmn::qSort(d.data(), 0, mcmc_cat::kOmegaDrawCount - 1);
        benchmark::DoNotOptimize(d.data());
    }
}

void BM_SummariseOmega(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            mcmc_cat::SummariseOmega(SortedDraws().data(), mcmc_cat::kOmegaDrawCount));
    }
}

}  // namespace

BENCHMARK(BM_QSortOmegaDraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SummariseOmega)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoCalc)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speedup)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
