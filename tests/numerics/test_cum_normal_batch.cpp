// The batched normal distribution function must return exactly the bits of
// the scalar one, for every argument and in every instruction-set variant.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"

namespace {

using BatchFn = std::function<void(const double*, double*, std::size_t)>;

struct Variant {
    std::string name;
    BatchFn fn;
};

std::vector<Variant> Variants() {
    namespace d = cmmn::cum_normal_batch_detail;
    std::vector<Variant> v = {{"dispatch", cmmn::Cum_NormalKC_batch}, {"portable", d::BatchPortable}};
#if defined(__x86_64__) || defined(__i386__)
    if (d::HasAvx2()) v.push_back({"avx2", d::BatchAvx2});
#endif
    return v;
}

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

// Compares every variant with the scalar function on the given arguments and
// reports the first few differing ones.
void ExpectSameBits(const std::vector<double>& z, const char* what) {
    std::vector<double> want(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) want[i] = cmmn::Cum_NormalKC(z[i]);
    for (const Variant& var : Variants()) {
        std::vector<double> got(z.size(), -1.0);
        var.fn(z.data(), got.data(), z.size());
        int reported = 0;
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < z.size(); ++i) {
            if (Bits(got[i]) == Bits(want[i])) continue;
            ++mismatches;
            if (reported++ < 5)
                ADD_FAILURE() << what << " [" << var.name << "] z = " << z[i] << " (bits " << std::hex
                              << Bits(z[i]) << std::dec << "): got " << got[i] << ", scalar " << want[i];
        }
        EXPECT_EQ(mismatches, 0u) << what << " [" << var.name << "] of " << z.size();
    }
}

TEST(CumNormalBatch, SameBitsOnSampledSpreads) {
    std::mt19937_64 gen(20261220);
    std::vector<double> z;
    // Spread like the standardised boundaries of a fitted model.
    std::normal_distribution<double> model(0.0, 1.2);
    for (int i = 0; i < 2'000'000; ++i) z.push_back(model(gen));
    // Wide spread: series, tail and the clamped regions alike.
    std::uniform_real_distribution<double> wide(-40.0, 40.0);
    for (int i = 0; i < 1'000'000; ++i) z.push_back(wide(gen));
    // Many lengths of series in one block: arguments near 0 stop after a few
    // passes, those near 6.8 after about 35.
    std::uniform_real_distribution<double> series(-6.8, 6.8);
    for (int i = 0; i < 500'000; ++i) z.push_back(series(gen));
    // Arbitrary bit patterns: every exponent, subnormals, infinities and NaNs.
    for (int i = 0; i < 500'000; ++i) z.push_back(FromBits(gen()));
    ExpectSameBits(z, "sampled");
}

TEST(CumNormalBatch, SameBitsOnSpecialArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const double dmin = std::numeric_limits<double>::min();
    const double dtrue = std::numeric_limits<double>::denorm_min();
    std::vector<double> z = {0.0, -0.0, inf, -inf, qnan, -qnan, FromBits(0x7ff0000000000001ULL),
                             FromBits(0xfff8000000000123ULL), dtrue, -dtrue, dmin, -dmin, dmin / 3.0,
                             -dmin / 7.0, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(), 1e-300, -1e-300, 1e-160, 1e-8,
                             -8.37, -8.38, 8.24, 8.25, 38.5, -38.5, 1e10, -1e10};
    // The ends of the series branch and their neighbours.
    for (double edge : {6.8, -6.8}) {
        double lo = edge, hi = edge;
        for (int k = 0; k < 64; ++k) {
            z.push_back(lo);
            z.push_back(hi);
            lo = std::nextafter(lo, -inf);
            hi = std::nextafter(hi, inf);
        }
    }
    // Every length from 0 to 3 blocks, so that padding of the last block is
    // exercised for every remainder.
    for (std::size_t len = 0; len <= 24; ++len) {
        std::vector<double> part(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(len));
        ExpectSameBits(part, ("prefix of " + std::to_string(len)).c_str());
    }
    ExpectSameBits(z, "special");
}

TEST(CumNormalBatch, InPlaceEvaluationMatches) {
    std::mt19937_64 gen(7);
    std::normal_distribution<double> model(0.0, 3.0);
    std::vector<double> z(1001);
    for (double& v : z) v = model(gen);
    for (const Variant& var : Variants()) {
        std::vector<double> buf = z;
        var.fn(buf.data(), buf.data(), buf.size());
        for (std::size_t i = 0; i < z.size(); ++i)
            ASSERT_EQ(Bits(buf[i]), Bits(cmmn::Cum_NormalKC(z[i]))) << var.name << " at " << i;
    }
}

}  // namespace
