// The normal distribution function and the guarded logarithm and exponential.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "numerics/cmmn.h"

namespace {

std::string Sig15(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CumNormalKC, Table) {
    struct Case {
        double z;
        const char* want;  // 15 significant digits
    };
    const Case cases[] = {
        {-kInf, "0"},
        {-10.0, "0"},
        {-8.0, "6.10622663543836e-16"},
        {-7.0, "1.27980959163665e-12"},  // tail formula
        {-1.0, "0.158655253931457"},
        {0.0, "0.5"},
        {0.5, "0.691462461274013"},
        {1.0, "0.841344746068543"},
        {2.0, "0.977249868051821"},
        {6.8, "0.999999999994769"},  // last argument of the series
        {7.0, "0.99999999999872"},
        {10.0, "1"},
        {kInf, "1"},
        {kNaN, "0.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sig15(cmmn::Cum_NormalKC(c.z)), c.want) << c.z;
    // The exact ends, not just to 15 digits.
    EXPECT_EQ(cmmn::Cum_NormalKC(-10.0), 0.0);
    EXPECT_EQ(cmmn::Cum_NormalKC(10.0), 1.0);
    EXPECT_EQ(cmmn::Cum_NormalKC(-0.0), 0.5);
}

TEST(CumNormalKC, SeriesMatchesErfAndStaysInRange) {
    // On (0, 6.8] the series agrees with 0.5 erf(z / sqrt 2) to about 2e-14;
    // every argument ends its loop and lands in [0, 1].
    double worst = 0.0;
    for (int i = 1; i <= 68000; ++i) {
        const double z = i * 1e-4;
        const double want = 0.5 * std::erf(z / std::sqrt(2.0));
        worst = std::max(worst, std::fabs(cmmn::normal_0_to_z(z) - want));
        const double p = cmmn::Cum_NormalKC(-z), q = cmmn::Cum_NormalKC(z);
        ASSERT_TRUE(p >= 0.0 && p <= 0.5 && q >= 0.5 && q <= 1.0) << z;
    }
    EXPECT_LT(worst, 3e-14);
    for (double z : {std::nextafter(6.8, 0.0), std::nextafter(6.8, 7.0), 8.24, 8.37, 40.0, 1e300,
                     std::numeric_limits<double>::denorm_min(), 1e-300}) {
        const double p = cmmn::Cum_NormalKC(-z), q = cmmn::Cum_NormalKC(z);
        EXPECT_TRUE(p >= 0.0 && p <= 0.5 && q >= 0.5 && q <= 1.0) << z;
    }
}

TEST(NormalZeroToZ, DependsOnlyOnTheMagnitude) {
    EXPECT_EQ(Sig15(cmmn::normal_0_to_z(1.0)), "0.341344746068543");
    for (double z : {1e-300, 0.3, 1.0, 2.5, 6.8, 6.9, 9.0, kInf}) {
        EXPECT_EQ(cmmn::normal_0_to_z(-z), cmmn::normal_0_to_z(z)) << z;
    }
    EXPECT_EQ(cmmn::normal_0_to_z(0.0), 0.0);
    EXPECT_EQ(cmmn::normal_0_to_z(-0.0), 0.0);
    EXPECT_EQ(cmmn::normal_0_to_z(kNaN), 0.0);
    EXPECT_EQ(cmmn::normal_0_to_z(kInf), 0.5);
}

TEST(MyLog, FloorAtOneInTenToTheSixteen) {
    EXPECT_EQ(cmmn::kLogFloor, std::log(1e-16));
    for (double v : {1e-16, 0.0, -0.0, -1.0, -kInf, kNaN, 5e-324}) {
        EXPECT_EQ(cmmn::myLog(v), -36.841361487904734) << v;
    }
    EXPECT_EQ(cmmn::myLog(2e-16), -36.14821430734479);
    EXPECT_EQ(cmmn::myLog(std::nextafter(1e-16, 1.0)), std::log(std::nextafter(1e-16, 1.0)));
    EXPECT_EQ(cmmn::myLog(1.0), 0.0);
    EXPECT_EQ(cmmn::myLog(kInf), kInf);
}

TEST(MyExp, CappedAboveOne) {
    EXPECT_EQ(cmmn::myExp(1.0), 2.718281828459045);
    EXPECT_EQ(cmmn::myExp(std::nextafter(1.0, 2.0)), 10.0);
    EXPECT_EQ(cmmn::myExp(700.0), 10.0);
    EXPECT_EQ(cmmn::myExp(kInf), 10.0);
    EXPECT_EQ(cmmn::myExp(0.0), 1.0);
    EXPECT_EQ(cmmn::myExp(-0.5), std::exp(-0.5));
    EXPECT_EQ(cmmn::myExp(-kInf), 0.0);
    EXPECT_TRUE(std::isnan(cmmn::myExp(kNaN)));
    EXPECT_EQ(cmmn::sqr(-3.0), 9.0);
}

}  // namespace
