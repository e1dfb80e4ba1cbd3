// The batched normal distribution function must return exactly the bits of
// the scalar one, for every argument and in every instruction-set variant.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"

namespace cmmn::cum_normal_batch_detail {
// Test names and messages show the path by name.
void PrintTo(Path path, std::ostream* os) { *os << PathName(path); }
}  // namespace cmmn::cum_normal_batch_detail

namespace {

namespace d = cmmn::cum_normal_batch_detail;
using d::Path;
using BatchFn = std::function<void(const double*, double*, std::size_t)>;

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double FromBits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Compares a batch function with the scalar function on the given arguments
// and reports the first few differing ones.
void ExpectSameBits(const BatchFn& fn, const std::vector<double>& z, const std::vector<double>& want,
                    const std::string& what) {
    std::vector<double> got(z.size(), -1.0);
    fn(z.data(), got.data(), z.size());
    int reported = 0;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (Bits(got[i]) == Bits(want[i])) continue;
        ++mismatches;
        if (reported++ < 5)
            ADD_FAILURE() << what << ": z = " << z[i] << " (bits " << std::hex << Bits(z[i]) << std::dec
                          << "): got " << got[i] << ", scalar " << want[i];
    }
    EXPECT_EQ(mismatches, 0u) << what << " of " << z.size();
}

std::vector<double> Scalar(const std::vector<double>& z) {
    std::vector<double> want(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) want[i] = cmmn::Cum_NormalKC(z[i]);
    return want;
}

// Arguments spread like the standardised boundaries of a fitted model, and
// wider spreads that reach every branch and every length of series.
const std::vector<double>& SampledArguments() {
    static const std::vector<double> z = [] {
        std::mt19937_64 gen(20261220);
        std::vector<double> v;
        std::normal_distribution<double> model(0.0, 1.2);
        for (int i = 0; i < 2'000'000; ++i) v.push_back(model(gen));
        // Wide spread: series, tail and the clamped regions alike.
        std::uniform_real_distribution<double> wide(-40.0, 40.0);
        for (int i = 0; i < 1'000'000; ++i) v.push_back(wide(gen));
        // Many lengths of series in one block: arguments near 0 stop after a
        // few passes, those near 6.8 after about 35.
        std::uniform_real_distribution<double> series(-6.8, 6.8);
        for (int i = 0; i < 500'000; ++i) v.push_back(series(gen));
        // Arbitrary bit patterns: every exponent, subnormals, infinities and NaNs.
        for (int i = 0; i < 500'000; ++i) v.push_back(FromBits(gen()));
        return v;
    }();
    return z;
}

// Zeros, subnormals, the largest values, infinities, NaNs with payloads, the
// clamping thresholds of the tail, and the neighbours of the series' end.
const std::vector<double>& SpecialArguments() {
    static const std::vector<double> z = [] {
        const double inf = std::numeric_limits<double>::infinity();
        const double qnan = std::numeric_limits<double>::quiet_NaN();
        const double dmin = std::numeric_limits<double>::min();
        const double dtrue = std::numeric_limits<double>::denorm_min();
        std::vector<double> v = {0.0, -0.0, inf, -inf, qnan, -qnan, FromBits(0x7ff0000000000001ULL),
                                 FromBits(0xfff8000000000123ULL), dtrue, -dtrue, dmin, -dmin, dmin / 3.0,
                                 -dmin / 7.0, std::numeric_limits<double>::max(),
                                 -std::numeric_limits<double>::max(), 1e-300, -1e-300, 1e-160, 1e-8,
                                 -8.37, -8.38, 8.24, 8.25, 38.5, -38.5, 1e10, -1e10};
        for (double edge : {6.8, -6.8}) {
            double lo = edge, hi = edge;
            for (int k = 0; k < 64; ++k) {
                v.push_back(lo);
                v.push_back(hi);
                lo = std::nextafter(lo, -inf);
                hi = std::nextafter(hi, inf);
            }
        }
        return v;
    }();
    return z;
}

// Every path on its own, in the order the caller gives (so one block mixes
// short and long series) and grouped by series length (as the program
// calls it). A path the processor cannot run is skipped.
class CumNormalBatchPath : public testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (!d::PathAvailable(GetParam()))
            GTEST_SKIP() << "path " << d::PathName(GetParam()) << ": this processor cannot run it";
    }
    std::vector<std::pair<std::string, BatchFn>> Orders() const {
        const Path p = GetParam();
        const std::string name = d::PathName(p);
        return {{name + " unsorted", [p](const double* z, double* o, std::size_t n) { d::BatchWith(p, z, o, n); }},
                {name + " sorted",
                 [p](const double* z, double* o, std::size_t n) { d::SortedBatchWith(p, z, o, n); }}};
    }
};

TEST_P(CumNormalBatchPath, SameBitsOnSampledSpreads) {
    static const std::vector<double> want = Scalar(SampledArguments());
    for (const auto& [name, fn] : Orders()) ExpectSameBits(fn, SampledArguments(), want, name + ", sampled");
}

TEST_P(CumNormalBatchPath, SameBitsOnSpecialArguments) {
    const std::vector<double>& z = SpecialArguments();
    for (const auto& [name, fn] : Orders()) {
        // Every length up to two wide blocks and a narrow one, so that each
        // remainder and the padding of the last block are exercised, below
        // and above the length from which arguments are grouped.
        for (std::size_t len = 0; len <= 72; ++len) {
            const std::vector<double> part(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(len));
            ExpectSameBits(fn, part, Scalar(part), name + ", prefix of " + std::to_string(len));
        }
        ExpectSameBits(fn, z, Scalar(z), name + ", special");
    }
}

TEST_P(CumNormalBatchPath, InPlaceEvaluationMatches) {
    std::mt19937_64 gen(7);
    std::normal_distribution<double> model(0.0, 3.0);
    std::vector<double> z(1001);
    for (double& v : z) v = model(gen);
    for (const auto& [name, fn] : Orders()) {
        std::vector<double> buf = z;
        fn(buf.data(), buf.data(), buf.size());
        for (std::size_t i = 0; i < z.size(); ++i)
            ASSERT_EQ(Bits(buf[i]), Bits(cmmn::Cum_NormalKC(z[i]))) << name << " at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, CumNormalBatchPath,
                         testing::Values(Path::kScalar, Path::kSse2, Path::kAvx2, Path::kAvx512),
                         [](const testing::TestParamInfo<Path>& info) { return std::string(d::PathName(info.param)); });

// The public entry point, on whatever path this processor (and
// ORDOMEGA_SIMD) selects.
TEST(CumNormalBatch, DispatchedPathGivesSameBits) {
    std::cout << "[ INFO     ] dispatched path: " << d::PathName(d::ChosenPath()) << "\n";
    EXPECT_TRUE(d::PathAvailable(d::ChosenPath()));
    const BatchFn fn = cmmn::Cum_NormalKC_batch;
    ExpectSameBits(fn, SampledArguments(), Scalar(SampledArguments()), "dispatch, sampled");
    ExpectSameBits(fn, SpecialArguments(), Scalar(SpecialArguments()), "dispatch, special");
}

// The widest path the processor has, never wider than ORDOMEGA_SIMD asks
// for: a machine without AVX-512 or AVX2 falls back.
TEST(CumNormalBatch, ChoosesWidestAvailablePathNoWiderThanRequested) {
    struct Case {
        const char* request;
        bool sse2, avx2, avx512;
        Path want;
    };
    const Case cases[] = {
        {nullptr, true, true, true, Path::kAvx512},   {nullptr, true, true, false, Path::kAvx2},
        {nullptr, true, false, false, Path::kSse2},   {nullptr, false, false, false, Path::kScalar},
        {"", true, true, true, Path::kAvx512},        {"avx512", true, true, true, Path::kAvx512},
        {"avx512", true, false, false, Path::kSse2},  {"avx2", true, true, true, Path::kAvx2},
        {"avx2", true, false, false, Path::kSse2},    {"sse2", true, true, true, Path::kSse2},
        {"scalar", true, true, true, Path::kScalar},  {"AVX2", true, true, true, Path::kAvx512},
        {"bogus", true, true, false, Path::kAvx2},    {"sse2", false, false, false, Path::kScalar},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d::ChoosePath(c.request, c.sse2, c.avx2, c.avx512), c.want)
            << (c.request ? c.request : "(unset)") << " sse2 " << c.sse2 << " avx2 " << c.avx2 << " avx512 "
            << c.avx512;
}

}  // namespace
