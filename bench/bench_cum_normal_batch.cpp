// The normal distribution function per evaluation: the scalar function
// against the batched one on each instruction-set path this processor has,
// on arguments spread like the standardised boundaries of a fitted model
// (N(0, 1.2^2)) and wider (N(0, 3^2)), in batches of 4096 and of 256 (about
// what one task of the sweep passes at a time).
//
// Times are processor time of the benchmark thread. Every case is repeated (9 times unless --benchmark_repetitions says
// otherwise) with the repetitions of all cases interleaved at random, and a
// table at the end puts the minimum and the median of each path side by side
// with the load average before and after the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"

namespace {

namespace d = cmmn::cum_normal_batch_detail;
using d::Path;

constexpr Path kPaths[] = {Path::kScalar, Path::kSse2, Path::kAvx2, Path::kAvx512};
constexpr double kSpreads[] = {1.2, 3.0};
constexpr int kLengths[] = {4096, 256};

std::vector<double> Arguments(double sd, int n) {
    std::mt19937_64 gen(42);
    std::normal_distribution<double> dist(0.0, sd);
    std::vector<double> z(static_cast<std::size_t>(n));
    for (double& v : z) v = dist(gen);
    return z;
}

void Evaluate(benchmark::State& state, Path path, double sd, int n) {
    const std::vector<double> z = Arguments(sd, n);
    std::vector<double> out(z.size());
    for (auto _ : state) {
        d::SortedBatchWith(path, z.data(), out.data(), z.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_eval"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(f >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

// Collects the min and median aggregates of every case for the closing table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate) continue;
            const auto c = r.counters.find("ns_per_eval");
            if (c == r.counters.end()) continue;
            figures_[r.run_name.function_name][r.aggregate_name] = c->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Figure(const std::string& name, const char* stat) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return -1.0;
        const auto s = it->second.find(stat);
        return s == it->second.end() ? -1.0 : s->second;
    }

private:
    std::map<std::string, std::map<std::string, double>> figures_;
};

std::string CaseName(Path path, double sd, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "CumNormal/%s/sd%.1f/n%d", d::PathName(path), sd, n);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repeats = "--benchmark_repetitions=9";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {interleave.data(), repeats.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const std::string loadBefore = LoadAverage();
    benchmark::AddCustomContext("dispatched path", d::PathName(d::ChosenPath()));
    benchmark::AddCustomContext("load average before", loadBefore);
    for (Path path : kPaths) {
        if (!d::PathAvailable(path)) {
            std::printf("path %s: this processor cannot run it, not measured\n", d::PathName(path));
            continue;
        }
        for (double sd : kSpreads)
            for (int n : kLengths)
                benchmark::RegisterBenchmark(CaseName(path, sd, n).c_str(),
                                             [=](benchmark::State& s) { Evaluate(s, path, sd, n); })
                    ->ComputeStatistics("min", [](const std::vector<double>& v) {
                        return *std::min_element(v.begin(), v.end());
                    });
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string loadAfter = LoadAverage();

    std::printf("\nns per evaluation, min / median of the repetitions (load average %s before, %s after)\n",
                loadBefore.c_str(), loadAfter.c_str());
    std::printf("%-16s", "arguments");
    for (Path path : kPaths) std::printf(" %17s", d::PathName(path));
    std::printf("\n");
    for (double sd : kSpreads) {
        for (int n : kLengths) {
            char label[32];
            std::snprintf(label, sizeof label, "N(0,%.1f^2) x%d", sd, n);
            std::printf("%-16s", label);
            for (Path path : kPaths) {
                const double mn = reporter.Figure(CaseName(path, sd, n), "min");
                const double md = reporter.Figure(CaseName(path, sd, n), "median");
                if (mn < 0.0 || md < 0.0)
                    std::printf(" %17s", "-");
                else
                    std::printf(" %8.1f / %6.1f", mn, md);
            }
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}
