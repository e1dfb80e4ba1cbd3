// Convergence diagnostics against series whose answers are known: white noise,
// AR(1) series with a known autocorrelation, and chains that disagree.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <boost/math/distributions/normal.hpp>

#include "numerics/convergence.h"
#include "random/rnp2to191.h"

namespace {

using convergence::Chains;

// An AR(1) series x[t] = phi x[t-1] + e[t], started from its stationary
// distribution; phi = 0 gives white noise. Each stream is jumped ahead so
// that the series of different streams are independent.
std::vector<double> Ar1(double phi, std::size_t n, int stream) {
    rnp2to191::RNP2to191 rng;
    rng.Jump2toj(100 + stream);
    std::vector<double> x(n);
    double prev = rng.normal() / std::sqrt(1.0 - phi * phi);
    for (std::size_t t = 0; t < n; ++t) {
        prev = phi * prev + rng.normal();
        x[t] = prev;
    }
    return x;
}

Chains Views(const std::vector<std::vector<double>>& chains) {
    Chains v;
    for (const auto& c : chains) v.emplace_back(c);
    return v;
}

std::vector<std::vector<double>> FourChains(double phi, std::size_t n, double shift, double scale) {
    std::vector<std::vector<double>> chains;
    for (int k = 0; k < 4; ++k) {
        auto c = Ar1(phi, n, k);
        // The last chain is moved and stretched; the others are left alone.
        if (k == 3)
            for (double& v : c) v = v * scale + shift;
        chains.push_back(std::move(c));
    }
    return chains;
}

TEST(InverseNormalCdf, KnownQuantilesAndRoundTrip) {
    EXPECT_EQ(convergence::InverseNormalCdf(0.5), 0.0);
    EXPECT_NEAR(convergence::InverseNormalCdf(0.975), 1.959963984540054, 1e-14);
    EXPECT_NEAR(convergence::InverseNormalCdf(0.025), -1.959963984540054, 1e-14);
    EXPECT_NEAR(convergence::InverseNormalCdf(0.8413447460685429), 1.0, 1e-14);
    EXPECT_NEAR(convergence::InverseNormalCdf(1e-10), -6.361340902404056, 1e-12);
    EXPECT_EQ(convergence::InverseNormalCdf(0.0), -INFINITY);
    EXPECT_EQ(convergence::InverseNormalCdf(1.0), INFINITY);
    EXPECT_TRUE(std::isnan(convergence::InverseNormalCdf(-0.1)));
    EXPECT_TRUE(std::isnan(convergence::InverseNormalCdf(NAN)));
    // Over the whole range rank normalisation uses, Phi undoes it.
    for (double p = 1e-6; p < 1.0; p += 0.0123457) {
        const double z = convergence::InverseNormalCdf(p);
        EXPECT_NEAR(0.5 * std::erfc(-z / std::sqrt(2.0)), p, 4e-16 + p * 1e-14) << p;
    }
}

TEST(InverseNormalCdf, AgreesWithBoostMathOnEveryRankProbability) {
    // Every probability (r - 3/8) / (S + 1/4) that rank normalisation asks
    // for with 10000 and 40000 draws, whole and tied (half) ranks.
    const boost::math::normal_distribution<double> normal;
    for (int s : {10000, 40000}) {
        for (int twice_rank = 2; twice_rank <= 2 * s; ++twice_rank) {
            const double p = (twice_rank / 2.0 - 0.375) / (s + 0.25);
            const double z = convergence::InverseNormalCdf(p);
            const double exact = boost::math::quantile(normal, p);
            ASSERT_NEAR(z, exact, 1.5e-15) << p;
            if (std::fabs(exact) > 0.1) {
                ASSERT_LE(std::fabs(z - exact), 6 * 2.2e-16 * std::fabs(exact)) << p;
            }
        }
    }
}

TEST(EffectiveSampleSize, WhiteNoiseIsCloseToTheNumberOfDraws) {
    for (int stream = 0; stream < 4; ++stream) {
        const auto x = Ar1(0.0, 10000, stream);
        const double ess = convergence::EffectiveSampleSize(x);
        EXPECT_GT(ess, 9000.0) << stream;
        EXPECT_LT(ess, 11000.0) << stream;
        // MCSE of a white-noise mean is about sd / sqrt(n) = 0.01.
        EXPECT_NEAR(convergence::McseMean(x), 0.01, 0.001) << stream;
    }
}

TEST(EffectiveSampleSize, Ar1MatchesTheTheoreticalValue) {
    const std::size_t n = 200000;
    for (double phi : {0.5, 0.9, -0.3}) {
        const auto x = Ar1(phi, n, 7);
        const double expected = static_cast<double>(n) * (1.0 - phi) / (1.0 + phi);
        EXPECT_NEAR(convergence::EffectiveSampleSize(x) / expected, 1.0, 0.05) << phi;
    }
}

TEST(EffectiveSampleSize, AutocorrelatedMcseIsLargerByTheInefficiencyFactor) {
    const auto x = Ar1(0.9, 200000, 3);
    // sd = 1 / sqrt(1 - phi^2); ESS = n (1 - phi) / (1 + phi).
    const double sd = 1.0 / std::sqrt(1.0 - 0.81);
    const double expected = sd / std::sqrt(200000.0 * 0.1 / 1.9);
    EXPECT_NEAR(convergence::McseMean(x) / expected, 1.0, 0.05);
}

TEST(EffectiveSampleSize, DegenerateInputGivesNaN) {
    const std::vector<double> constant(100, 0.7);
    const std::vector<double> tiny{1.0, 2.0, 3.0};
    const std::vector<double> with_nan{1.0, 2.0, NAN, 4.0, 5.0};
    EXPECT_TRUE(std::isnan(convergence::EffectiveSampleSize(constant)));
    EXPECT_TRUE(std::isnan(convergence::EffectiveSampleSize(tiny)));
    EXPECT_TRUE(std::isnan(convergence::EffectiveSampleSize(with_nan)));
    EXPECT_TRUE(std::isnan(convergence::McseMean(constant)));
    EXPECT_TRUE(std::isnan(convergence::EffectiveSampleSize(Chains{})));
    const std::vector<double> a(10, 1.0), b(11, 1.0);
    EXPECT_TRUE(std::isnan(convergence::EffectiveSampleSize(Chains{a, b})));
    EXPECT_TRUE(std::isnan(convergence::RankNormalisedSplitRhat(Chains{constant, constant})));
}

TEST(MultiChain, AgreeingChainsPass) {
    const auto chains = FourChains(0.5, 10000, 0.0, 1.0);
    const auto d = convergence::DiagnoseChains(Views(chains));
    EXPECT_LT(d.rhat, 1.01);
    EXPECT_GT(d.rhat, 0.99);
    // Four AR(1) chains with phi = 0.5: about 4 n / 3 effective draws.
    EXPECT_NEAR(d.bulk_ess / (40000.0 / 3.0), 1.0, 0.1);
    EXPECT_GT(d.tail_ess, 4000.0);
    EXPECT_LT(d.tail_ess, 40000.0);
}

TEST(MultiChain, ShiftedMeansGiveHighRhat) {
    const auto d = convergence::DiagnoseChains(Views(FourChains(0.5, 10000, 2.0, 1.0)));
    EXPECT_GT(d.rhat, 1.1);
    // Disagreeing chains carry far fewer effective draws than agreeing ones.
    EXPECT_LT(d.bulk_ess, 40000.0 / 3.0 / 2.0);
}

TEST(MultiChain, DifferentSpreadIsCaughtThroughTheFoldedDraws) {
    // Same centre, one chain three times as wide: the bulk hardly notices, the
    // folded draws do.
    const auto d = convergence::DiagnoseChains(Views(FourChains(0.0, 10000, 0.0, 3.0)));
    EXPECT_GT(d.rhat, 1.01);
}

TEST(MultiChain, SplittingCatchesADriftWithinEachChain) {
    std::vector<std::vector<double>> chains;
    for (int k = 0; k < 4; ++k) {
        auto c = Ar1(0.0, 2000, k);
        for (std::size_t t = 0; t < c.size(); ++t) c[t] += static_cast<double>(t) / 1000.0;
        chains.push_back(std::move(c));
    }
    EXPECT_GT(convergence::RankNormalisedSplitRhat(Views(chains)), 1.1);
}

TEST(RankNormalise, TiesShareAScoreAndScoresAreSymmetric) {
    const std::vector<double> a{2.0, 1.0, 3.0}, b{3.0, 5.0, 4.0};
    const auto z = convergence::RankNormalise(Chains{a, b});
    ASSERT_EQ(z.size(), 2u);
    ASSERT_EQ(z[0].size(), 3u);
    // The two 3.0 share ranks 3 and 4; their average 3.5 is the middle of 6.
    EXPECT_EQ(z[0][2], 0.0);
    EXPECT_EQ(z[1][0], 0.0);
    EXPECT_DOUBLE_EQ(z[0][1], -z[1][1]);  // ranks 1 and 6
    EXPECT_DOUBLE_EQ(z[0][0], -z[1][2]);  // ranks 2 and 5
    EXPECT_LT(z[0][1], z[0][0]);
}

TEST(SplitChains, OddLengthDropsTheMiddleDraw) {
    const std::vector<double> a{1, 2, 3, 4, 5};
    const auto halves = convergence::SplitChains(Chains{a});
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(std::vector<double>(halves[0].begin(), halves[0].end()), (std::vector<double>{1, 2}));
    EXPECT_EQ(std::vector<double>(halves[1].begin(), halves[1].end()), (std::vector<double>{4, 5}));
}

}  // namespace
