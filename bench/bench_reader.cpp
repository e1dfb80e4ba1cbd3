// Reading data files: both passes, decoding, tokens and integers, with the
// report's category lines going to memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "io/category_data_reader.h"
#include "io/report_writer.h"
#include "testing/data_file_text.h"

namespace {

// A data file of M persons and N items with five categories, in /tmp.
std::string MakeDataFile(int M, int N) {
    std::string path = "/tmp/ordomega-bench-reader-" + std::to_string(::getpid()) + "-" + std::to_string(M) + "x" +
                       std::to_string(N) + ".txt";
    std::mt19937 random(7);
    std::vector<std::vector<int32_t>> codes(M, std::vector<int32_t>(N));
    for (auto& row : codes)
        for (int32_t& code : row) code = static_cast<int32_t>(1 + random() % 5);
    std::ofstream(path, std::ios::binary) << ordomega::testing::DataFileText(
        5, ordomega::testing::NumberedNames(N, "item"), std::vector<std::string>(N, "1"),
        ordomega::testing::RowTexts(codes, 1000), {.title = "\x83\x66\x81\x5b\x83\x5e benchmark", .lineEnd = "\r\n"});
    return path;
}

void BM_ReadCategoryData(benchmark::State& state) {
    const int M = static_cast<int>(state.range(0));
    const int N = static_cast<int>(state.range(1));
    const std::string path = MakeDataFile(M, N);
    for (auto _ : state) {
        ordomega::StringReportSink sink;
        ordomega::ReportWriter writer(sink);
        ordomega::DataFile file = ordomega::OpenDataFile(path);
        auto data = ordomega::ReadCategoryData(file, writer);
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * M * N);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadCategoryData)->Args({250, 7})->Args({10000, 10})->Args({100000, 50})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
