// The worker pool's cost per job: a job of one tiny task per thread (the
// handover: publishing, waking the spinning workers, collecting them), and
// a job of many small tasks (claiming), on 1, 2, 4 and 8 threads.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "sampler/worker_pool.h"

namespace {

void BM_Handover(benchmark::State& state) {
    const auto threads = static_cast<int32_t>(state.range(0));
    mcmc_cat::WorkerPool pool(threads);
    std::atomic<int64_t> sink{0};
    for (auto _ : state) pool.Run(threads, [&](int32_t t) { sink.fetch_add(t, std::memory_order_relaxed); });
    benchmark::DoNotOptimize(sink.load());
}

// 256 tasks of about 100 ns each per job.
void BM_Claiming(benchmark::State& state) {
    const auto threads = static_cast<int32_t>(state.range(0));
    mcmc_cat::WorkerPool pool(threads);
    constexpr int32_t kTasks = 256;
    for (auto _ : state) {
        pool.Run(kTasks, [](int32_t t) {
            double x = t;
            for (int k = 0; k < 25; ++k) x = x * 0.999 + 1.0;
            benchmark::DoNotOptimize(x);
        });
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(BM_Handover)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(BM_Claiming)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
