// The chain: graded-probit likelihoods, initialisation and the sweep.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <vector>

#include "base/missing_answer.h"
#include "base/run_error.h"
#include "numerics/cmmn.h"
#include "random/rnp2to191.h"
#include "sampler/mcmc_cat.h"
#include "sampler/start_values.h"
#include "support/fake_user_interface.h"
#include "testing/chain_comparison.h"

namespace {

using mcmc_cat::CatMatrix;
using mcmc_cat::MCMC_Cat;
using mcmc_cat::StartValues;
using ordomega::testing::FakeUserInterface;

// Codes drawn evenly from 1 .. K by the project's own generator, so the
// fixture is the same on every platform.
CatMatrix RandomCodes(int32_t M, int32_t N, int32_t K, int32_t jumps = 3) {
    rnp2to191::RNP2to191 g;
    for (int32_t b = 0; b < jumps; ++b) g.Jump2toj(60);
    CatMatrix x(M, std::vector<int32_t>(N));
    for (auto& row : x)
        for (auto& v : row) v = 1 + static_cast<int32_t>(g.uni() * K);
    return x;
}

// The data of a chain over every row and column of x.
mcmc_cat::ChainData DataOf(const CatMatrix& x, int32_t NBndry, bool missingAllowed = false,
                           bool fixedErrorSds = false) {
    const int32_t M = static_cast<int32_t>(x.size());
    const int32_t N = M > 0 ? static_cast<int32_t>(x[0].size()) : 0;
    return {x, M, N, NBndry, missingAllowed, fixedErrorSds};
}

// Start values with some spread, so that the likelihood terms differ.
StartValues SpreadStart(const mcmc_cat::ChainData& data) {
    const int32_t M = data.M, N = data.N;
    StartValues sv = mcmc_cat::MakeStartValues(data);
    for (int32_t j = 0; j < M; ++j) sv.init_T[j] = -1.5 + 3.0 * j / (M > 1 ? M - 1 : 1);
    for (int32_t i = 0; i < N; ++i) {
        sv.init_mu[i] = 0.1 * i - 0.2;
        sv.init_Lambda[i] = 0.5 + 0.1 * i;
        sv.init_sgmE[i] = 0.8 + 0.05 * i;
    }
    return sv;
}

// ---------------------------------------------------------------- likelihood

TEST(Likelihood, WholeDataEqualsSumsOverItemsAndOverPersons) {
    for (int32_t K : {2, 3, 5, 7}) {
        SCOPED_TRACE("K = " + std::to_string(K));
        const int32_t M = 9, N = 4;
        const CatMatrix x = RandomCodes(M, N, K);
        const StartValues sv = SpreadStart(DataOf(x, K - 1));
        MCMC_Cat chain;
        chain.M = M;
        chain.N = N;
        chain.NBndry = K - 1;
        chain.XCat = &x;
        const double whole = chain.LogP_C(sv.init_C.data(), sv.init_T.data(), sv.init_mu.data(),
                                          sv.init_Lambda.data(), sv.init_sgmE.data());
        double byItem = 0.0;
        for (int32_t i = 0; i < N; ++i)
            byItem += chain.LogP_per_Item(M, i, x, sv.init_C.data(), sv.init_T.data(),
                                          sv.init_mu[i], sv.init_Lambda[i], sv.init_sgmE[i]);
        double byPerson = 0.0;
        for (int32_t j = 0; j < M; ++j)
            byPerson += chain.LogP_TjCat(j, N, x, sv.init_C.data(), sv.init_T[j],
                                         sv.init_mu.data(), sv.init_Lambda.data(),
                                         sv.init_sgmE.data()) +
                        0.5 * sv.init_T[j] * sv.init_T[j];
        EXPECT_LT(whole, 0.0);
        EXPECT_NEAR(byItem, whole, 1e-10 * std::fabs(whole));
        EXPECT_NEAR(byPerson, whole, 1e-10 * std::fabs(whole));
    }
}

// A missing answer adds nothing: each likelihood is the sum over the
// observed answers alone, and a person without answers keeps the prior.
TEST(Likelihood, MissingAnswersAreLeftOut) {
    constexpr int32_t kMissing = ordomega::kMissingAnswer;
    const CatMatrix x = {{1, kMissing, 3}, {kMissing, kMissing, kMissing}, {2, 3, kMissing}};
    const double C[] = {-1.0, 1.0};
    const double T[] = {0.4, -1.3, 1.1};
    const double mu[] = {0.2, -0.1, 0.0}, L[] = {0.7, 0.9, 0.5}, S[] = {1.0, 0.6, 1.4};
    MCMC_Cat chain;
    chain.M = 3;
    chain.N = 3;
    chain.NBndry = 2;
    chain.XCat = &x;
    auto term = [&](int32_t j, int32_t i, double t) {
        return mcmc_cat::LogP_Answer(x[j][i], 2, C, L[i] * t + mu[i], S[i]);
    };
    EXPECT_EQ(-0.5 * 0.4 * 0.4 + term(0, 0, 0.4) + term(0, 2, 0.4),
              chain.LogP_TjCat(0, 3, x, C, 0.4, mu, L, S));
    EXPECT_EQ(-0.5 * 1.3 * 1.3, chain.LogP_TjCat(1, 3, x, C, -1.3, mu, L, S));
    EXPECT_EQ(0.0 + term(0, 0, T[0]) + term(2, 0, T[2]), chain.LogP_per_Item(3, 0, x, C, T, mu[0], L[0], S[0]));
    EXPECT_EQ(0.0 + term(2, 1, T[2]), chain.LogP_per_Item(3, 1, x, C, T, mu[1], L[1], S[1]));
    EXPECT_EQ(0.0 + term(0, 0, T[0]) + term(0, 2, T[0]) + term(2, 0, T[2]) + term(2, 1, T[2]),
              chain.LogP_C(C, T, mu, L, S));
}

TEST(Likelihood, CodeProbabilitiesUseTheRightBoundaries) {
    using cmmn::Cum_NormalKC;
    const double eta = 0.3, s = 0.9;
    // K = 2: the two probabilities of one boundary add up to 1.
    const double c2[] = {-0.2};
    EXPECT_DOUBLE_EQ(std::log(Cum_NormalKC((c2[0] - eta) / s)),
                     mcmc_cat::LogP_Answer(1, 1, c2, eta, s));
    EXPECT_DOUBLE_EQ(std::exp(mcmc_cat::LogP_Answer(1, 1, c2, eta, s)) +
                         std::exp(mcmc_cat::LogP_Answer(2, 1, c2, eta, s)),
                     1.0);
    // K = 3: code 2 lies between C[0] (lower) and C[1] (upper); code 3 is the top.
    const double c3[] = {-1.0, 1.0};
    EXPECT_EQ(std::log(Cum_NormalKC((c3[1] - eta) / s) - Cum_NormalKC((c3[0] - eta) / s)),
              mcmc_cat::LogP_Answer(2, 2, c3, eta, s));
    EXPECT_EQ(std::log(1.0 - Cum_NormalKC((c3[1] - eta) / s)),
              mcmc_cat::LogP_Answer(3, 2, c3, eta, s));
    // A middle code between two equal boundaries has probability 0: the floor.
    const double flat[] = {-1.0, 0.4, 0.4, 1.0};
    EXPECT_EQ(cmmn::kLogFloor, mcmc_cat::LogP_Answer(3, 4, flat, eta, s));
    // An extreme predictor drives the top code's probability to 0: the floor.
    EXPECT_EQ(cmmn::kLogFloor, mcmc_cat::LogP_Answer(5, 4, flat, -50.0, s));
}

TEST(Likelihood, EmptyDataGiveOnlyThePrior) {
    const CatMatrix none;
    const CatMatrix noItems(3, std::vector<int32_t>{});
    const double C[] = {-1.0, 1.0};
    const double T[] = {0.4, 1.0, -2.0};
    MCMC_Cat chain;
    chain.NBndry = 2;
    chain.M = 3;
    chain.N = 0;
    chain.XCat = &noItems;
    EXPECT_EQ(-2.0, chain.LogP_TjCat(0, 0, noItems, C, 2.0, nullptr, nullptr, nullptr));
    EXPECT_EQ(-2.0, chain.LogP_TjCat(0, 0, noItems, C, -2.0, nullptr, nullptr, nullptr));
    EXPECT_EQ(0.0, chain.LogP_TjCat(0, 0, noItems, C, 0.0, nullptr, nullptr, nullptr));
    EXPECT_EQ(0.0, chain.LogP_C(C, T, nullptr, nullptr, nullptr));
    chain.M = 0;
    chain.N = 2;
    chain.XCat = &none;
    const double mu[] = {0.0, 0.0}, L[] = {0.7, 0.7}, S[] = {1.0, 1.0};
    EXPECT_EQ(0.0, chain.LogP_per_Item(0, 1, none, C, T, 0.0, 0.7, 1.0));
    EXPECT_EQ(0.0, chain.LogP_C(C, T, mu, L, S));
}

// ---------------------------------------------------------------- Init

// The code of a missing answer is valid only when the run allows missing
// answers; every other code outside 1 .. K stays invalid.
TEST(Init, ReportsTheFirstInvalidCodeInRowMajorOrder) {
    struct Case {
        CatMatrix codes;
        bool missingAllowed;
        std::string message;  // empty: the codes are valid
    };
    const Case cases[] = {
        {{{1, 4, 2}, {2, 0, 3}}, false, "Category value error: value = 0   row-1/col-1"},
        {{{1, 4, 5}, {2, 0, 3}}, false, "Category value error: value = 5   row-0/col-2"},
        {{{1, 2, 3}, {4, 4, -1}}, false, "Category value error: value = -1   row-1/col-2"},
        {{{1, 4, 2}, {2, 0, 3}}, true, ""},
        {{{0, 0, 0}, {0, 0, 0}}, true, ""},
        {{{1, 4, 5}, {2, 0, 3}}, true, "Category value error: value = 5   row-0/col-2"},
        {{{1, 0, 3}, {4, 4, -1}}, true, "Category value error: value = -1   row-1/col-2"},
    };
    for (const Case& c : cases) {
        const mcmc_cat::ChainData data = DataOf(c.codes, 3, c.missingAllowed);
        const StartValues sv = mcmc_cat::MakeStartValues(data);
        MCMC_Cat chain;
        if (c.message.empty()) {
            EXPECT_NO_THROW(mcmc_cat::InitChain(chain, 0, data, 10, sv));
            EXPECT_EQ(11u, chain.Lambda.size());
            continue;
        }
        try {
            mcmc_cat::InitChain(chain, 0, data, 10, sv);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ordomega::RunError& e) {
            EXPECT_EQ(c.message, e.what());
        }
        // The failed chain holds its generator and no tables, and can be released.
        EXPECT_NE(nullptr, chain.rn);
        EXPECT_TRUE(chain.Lambda.empty());
        chain.clear_me();
        EXPECT_EQ(nullptr, chain.rn);
    }
}

TEST(Init, TheLoadingPriorIsNormalAndItsScaleMustBeAValidSd) {
    EXPECT_EQ(-2.0, mcmc_cat::LoadingLogPrior(2.0, 1.0));
    EXPECT_EQ(-2.0, mcmc_cat::LoadingLogPrior(-1.0, 0.5));
    EXPECT_EQ(-0.0, mcmc_cat::LoadingLogPrior(0.0, 3.0));
    const CatMatrix x = RandomCodes(4, 2, 2);
    for (double sd : {-1.0, std::nan(""), HUGE_VAL}) {
        mcmc_cat::ChainData data = DataOf(x, 1, false, true);
        data.loadingPriorSd = sd;
        MCMC_Cat chain;
        EXPECT_THROW(mcmc_cat::InitChain(chain, 0, data, 5, mcmc_cat::MakeStartValues(data)), std::invalid_argument)
            << sd;
    }
}

TEST(Init, RowZeroOmegaAndCopiedStartValues) {
    for (auto [N, rel] : {std::pair{5, 0.7101449275362319}, std::pair{10, 0.8305084745762712}}) {
        const CatMatrix x = RandomCodes(3, N, 4);
        StartValues sv = mcmc_cat::MakeStartValues(DataOf(x, 3));
        MCMC_Cat chain;
        mcmc_cat::InitChain(chain, 0, DataOf(x, 3), 7, sv);
        EXPECT_EQ(rel, chain.Rel[0]);
        // Changing the caller's arrays afterwards does not reach the chain.
        sv.init_Lambda.assign(N, 99.0);
        sv.init_sd_T.assign(3, 99.0);
        EXPECT_EQ(0.7, chain.Lambda[0][N - 1]);
        EXPECT_EQ(1.0, chain.sd_T[2]);
        EXPECT_EQ(8u, chain.sgmE.size());
        EXPECT_EQ(std::vector<double>({-1.0, 0.0, 1.0}), chain.C[0]);
        EXPECT_EQ(std::vector<int32_t>(N, 0), chain.acpt_Lambda);
    }
}

// ---------------------------------------------------------------- sweep

TEST(Sweep, ZeroIterationsShowAndCloseTheWindowOnly) {
    const CatMatrix x = RandomCodes(4, 3, 4);
    MCMC_Cat chain;
    mcmc_cat::InitChain(chain, 0, DataOf(x, 3), 0, mcmc_cat::MakeStartValues(DataOf(x, 3)));
    chain.header_msg = "Main-0";
    FakeUserInterface ui;
    chain.do_mcmc(ui);
    const auto windows = ui.Windows();
    ASSERT_EQ(1u, windows.size());
    EXPECT_TRUE(windows[0].shown.empty());
    EXPECT_TRUE(windows[0].closed);
    EXPECT_TRUE(rnp2to191::RNP2to191() == *chain.rn);  // nothing was drawn
}

TEST(Sweep, ShowsProgressEveryHundredIterations) {
    for (int32_t NSimu : {2000, 10000}) {
        const CatMatrix x = RandomCodes(2, 1, 3);
        MCMC_Cat chain;
        mcmc_cat::InitChain(chain, 0, DataOf(x, 2), NSimu, mcmc_cat::MakeStartValues(DataOf(x, 2)));
        chain.header_msg = "Adapting-0   Prev_n_adap_para = -1\n";
        FakeUserInterface ui;
        chain.do_mcmc(ui);
        const auto window = ui.Windows().at(0);
        const auto& shown = window.shown;
        ASSERT_EQ(static_cast<size_t>(NSimu / 100), shown.size());
        const std::string tail = "/" + std::to_string(NSimu);
        EXPECT_EQ("Adapting-0   Prev_n_adap_para = -1\n: isimu(Cat) = 0" + tail, shown.front());
        EXPECT_EQ("Adapting-0   Prev_n_adap_para = -1\n: isimu(Cat) = " +
                      std::to_string(NSimu - 100) + tail,
                  shown.back());
        // Each text comes with its numbers, so that no front end parses them.
        for (size_t t = 0; t < shown.size(); ++t) {
            ASSERT_TRUE(window.numbers[t].has_value()) << t;
            EXPECT_EQ(static_cast<int64_t>(100 * t), window.numbers[t]->done);
            EXPECT_EQ(NSimu, window.numbers[t]->total);
        }
        EXPECT_EQ(static_cast<long>(NSimu / 100), ui.ProcessEventsCalls());
    }
}

TEST(Sweep, StoredStatesKeepTheModelsRestrictions) {
    const int32_t M = 12, N = 3, K = 6, NSimu = 300;
    const CatMatrix x = RandomCodes(M, N, K);
    StartValues sv = mcmc_cat::MakeStartValues(DataOf(x, K - 1));
    sv.init_sd_C.assign(K - 1, 0.3);   // wide enough to break the order often
    sv.init_sd_sgmE.assign(N, 0.8);    // wide enough to propose negative SDs
    MCMC_Cat chain;
    mcmc_cat::InitChain(chain, 0, DataOf(x, K - 1), NSimu, sv);
    FakeUserInterface ui;
    chain.do_mcmc(ui);
    for (int32_t r = 0; r <= NSimu; ++r) {
        EXPECT_EQ(-1.0, chain.C[r][0]);
        EXPECT_EQ(1.0, chain.C[r][K - 2]);
        for (int32_t k = 1; k < K - 1; ++k) EXPECT_LT(chain.C[r][k - 1], chain.C[r][k]);
        for (int32_t i = 0; i < N; ++i) EXPECT_GT(chain.sgmE[r][i], 0.0);
        EXPECT_EQ(mcmc_cat::Omega(N, chain.Lambda[r].data(), chain.sgmE[r].data()), chain.Rel[r]);
    }
    EXPECT_EQ(0, chain.acpt_C[0]);
    EXPECT_EQ(0, chain.acpt_C[K - 2]);
    for (const auto* counts :
         {&chain.acpt_Lambda, &chain.acpt_C, &chain.acpt_T, &chain.acpt_mu, &chain.acpt_sgmE})
        for (int32_t v : *counts) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, NSimu);
        }
    // Some proposals of each group were accepted and some rejected.
    for (int32_t k = 1; k < K - 2; ++k) {
        EXPECT_GT(chain.acpt_C[k], 0);
        EXPECT_LT(chain.acpt_C[k], NSimu);
    }
    EXPECT_LT(chain.acpt_sgmE[0], NSimu);
}

TEST(Sweep, EqualInputsGiveIdenticalChainsAndJumpsGiveOthers) {
    const int32_t M = 8, N = 3, K = 5, NSimu = 150;
    const CatMatrix x = RandomCodes(M, N, K);
    const mcmc_cat::ChainData data = DataOf(x, K - 1);
    const StartValues sv = mcmc_cat::MakeStartValues(data);
    MCMC_Cat a, b, c;
    mcmc_cat::InitChain(a, 0, data, NSimu, sv);
    mcmc_cat::InitChain(b, 0, data, NSimu, sv);
    mcmc_cat::InitChain(c, 1, data, NSimu, sv);
    FakeUserInterface ui;
    a.do_mcmc(ui);
    b.do_mcmc(ui);
    c.do_mcmc(ui);
    EXPECT_EQ("", ordomega::testing::ChainDifference(a, b));
    EXPECT_NE(a.Rel, c.Rel);
}

// Every iteration draws one normal and then one uniform for each person,
// intercept, loading and inner boundary and each error SD, whatever is
// accepted, rejected by the order or sign tests, or not evaluated at all.
//
// Fixed error SDs have no proposals: nothing is drawn for them, every row
// holds 1 whatever the start values say, and nothing is counted.
TEST(Sweep, ConsumesOneNormalAndOneUniformPerProposal) {
    struct Case {
        int32_t K;
        double sdC;
        double sdSgmE;
        bool fixedSgmE = false;
    };
    // Huge scales make nearly every boundary proposal break the order and
    // about half of the error SD proposals negative.
    for (const Case& c : {Case{2, 0.01, 0.1}, Case{3, 0.01, 0.1}, Case{5, 0.05, 0.1},
                          Case{7, 1e6, 1e6}, Case{2, 0.01, 0.1, true}, Case{5, 0.05, 0.1, true}}) {
        SCOPED_TRACE("K = " + std::to_string(c.K) + (c.fixedSgmE ? ", fixed error SDs" : ""));
        const int32_t M = 5, N = 2, NSimu = 40, NBndry = c.K - 1;
        const CatMatrix x = RandomCodes(M, N, c.K);
        const mcmc_cat::ChainData data = DataOf(x, NBndry, false, c.fixedSgmE);
        StartValues sv = mcmc_cat::MakeStartValues(data);
        sv.init_sd_C.assign(NBndry, c.sdC);
        sv.init_sd_sgmE.assign(N, c.sdSgmE);
        if (c.fixedSgmE) sv.init_sgmE.assign(N, 2.5);  // not read
        MCMC_Cat chain;
        mcmc_cat::InitChain(chain, 0, data, NSimu, sv);
        FakeUserInterface ui;
        chain.do_mcmc(ui);

        rnp2to191::RNP2to191 replay;
        const int32_t perIteration = M + (c.fixedSgmE ? 2 : 3) * N + std::max(0, NBndry - 2);
        for (int32_t n = 0; n < NSimu * perIteration; ++n) {
            replay.normal();
            replay.uni();
        }
        EXPECT_TRUE(replay == *chain.rn);
        if (NBndry <= 2) {
            for (int32_t r = 0; r <= NSimu; ++r) EXPECT_EQ(chain.C[0], chain.C[r]);
            EXPECT_EQ(std::vector<int32_t>(NBndry, 0), chain.acpt_C);
        }
        if (c.fixedSgmE) {
            for (int32_t r = 0; r <= NSimu; ++r) EXPECT_EQ(std::vector<double>(N, 1.0), chain.sgmE[r]);
            EXPECT_EQ(std::vector<int32_t>(N, 0), chain.acpt_sgmE);
            EXPECT_GT(chain.acpt_Lambda[0], 0);
        }
        if (c.sdC > 1.0) {
            for (int32_t k = 1; k < NBndry - 1; ++k) EXPECT_EQ(0, chain.acpt_C[k]);
            EXPECT_LT(chain.acpt_sgmE[0], NSimu * 3 / 4);
        }
    }
}

TEST(Sweep, StopRequestEndsTheLoopAtAProgressPoint) {
    const CatMatrix x = RandomCodes(4, 2, 3);
    MCMC_Cat chain;
    mcmc_cat::InitChain(chain, 0, DataOf(x, 2), 2000, mcmc_cat::MakeStartValues(DataOf(x, 2)));
    FakeUserInterface ui;
    ui.RequestStopAfterMessages(3);
    chain.do_mcmc(ui);
    EXPECT_TRUE(chain.stopped);
    const auto windows = ui.Windows();
    EXPECT_EQ(3u, windows.at(0).shown.size());
    EXPECT_TRUE(windows.at(0).closed);
}

}  // namespace
