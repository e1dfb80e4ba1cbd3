// Plausibility of the whole analysis: for data simulated from the model with
// known parameters, the 95 % intervals of omega contain the true omega.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/analysable_data.h"
#include "run/analysis_stage.h"
#include "io/report_writer.h"
#include "random/rnp2to191.h"
#include "support/fake_user_interface.h"

namespace {

TEST(OmegaRecovery, IntervalsContainTheTrueOmega) {
    const int32_t M = 80, N = 5, K = 4;
    const double lambda[N] = {0.9, 0.8, 1.0, 0.7, 0.85};
    const double mu[N] = {0.0, 0.2, -0.1, 0.1, 0.0};
    const double sigma[N] = {0.6, 0.7, 0.5, 0.8, 0.6};
    const double bounds[K - 1] = {-1.0, 0.0, 1.0};  // first and last as the model fixes them
    double S = 0.0, Q = 0.0;
    for (int32_t i = 0; i < N; ++i) {
        S += lambda[i];
        Q += sigma[i] * sigma[i];
    }
    const double trueOmega = S * S / (S * S + Q);  // 0.896

    // A stream far from the chains' own, so data and sampler are unrelated.
    rnp2to191::RNP2to191 g;
    g.Jump2toj(120);
    ordomega::CategoryData data;
    data.nCat = K;
    data.NBndry = K - 1;
    data.nVars = data.N = N;
    for (int32_t i = 0; i < N; ++i) data.varNames.push_back("q" + std::to_string(i + 1));
    data.selNames = data.varNames;
    data.varSelect.assign(N, 1);
    data.M = M;
    for (int32_t j = 0; j < M; ++j) {
        const double t = g.normal();
        std::vector<int32_t> row(N);
        for (int32_t i = 0; i < N; ++i) {
            const double y = lambda[i] * t + mu[i] + sigma[i] * g.normal();
            int32_t code = 1;
            while (code < K && y > bounds[code - 1]) ++code;
            row[i] = code;
        }
        data.rowId.push_back(j + 1);
        data.allData.push_back(row);
        data.XCat.push_back(row);
    }
    ordomega::CheckAnalysable(data);  // every item has well over 4 middle answers

    ordomega::StringReportSink sink;
    ordomega::ReportWriter report(sink);
    ordomega::testing::FakeUserInterface ui;
    const ordomega::AnalysisStageResult result = ordomega::RunAnalysisStage(data, report, ui, {}).result;

    const mcmc_cat::OmegaSummary& s = result.summary;
    EXPECT_LE(s.hpd_lower, trueOmega);
    EXPECT_GE(s.hpd_upper, trueOmega);
    EXPECT_LE(s.tail_lower, trueOmega);
    EXPECT_GE(s.tail_upper, trueOmega);
    EXPECT_LT(s.hpd_upper - s.hpd_lower, 0.15) << "the interval says little";
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_NEAR(lambda[i], result.main.meanLambda[i], 0.5) << "item " << i;
        EXPECT_NEAR(sigma[i], result.main.meanSgmE[i], 0.5) << "item " << i;
    }
}

}  // namespace
