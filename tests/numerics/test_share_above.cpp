// Posterior shares at their edges: a cutoff below every draw, above every
// draw and equal to a draw (which does not count: strictly greater), and
// pairs of equal draws.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/item_dropped_summary.h"
#include "numerics/share_above.h"

namespace mcmc_cat {
namespace {

TEST(ShareAbove, CutoffsAtTheEdges) {
    const std::vector<double> d = {0.81, 0.75, 0.9, 0.75, 0.62};
    struct Case {
        double cutoff, share;
    } cases[] = {
        {0.5, 1.0},       // below every draw
        {0.95, 0.0},      // above every draw
        {0.9, 0.0},       // equal to the largest draw
        {0.62, 0.8},      // equal to the smallest draw
        {0.75, 0.4},      // equal to two draws
        {0.7500001, 0.4}, // just above them
        {0.7499999, 0.8}, // just below them
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareAbove(d.data(), static_cast<int32_t>(d.size()), c.cutoff), c.share) << c.cutoff;
    EXPECT_TRUE(std::isnan(ShareAbove(d.data(), 0, 0.5)));
}

TEST(ShareAbove, PairsCountOnlyStrictlyGreater) {
    const std::vector<double> a = {0.8, 0.7, 0.9, 0.6};
    const std::vector<double> b = {0.7, 0.7, 0.95, 0.5};
    EXPECT_EQ(ShareOfPairsAbove(a.data(), b.data(), 4), 0.5);
    EXPECT_EQ(ShareOfPairsAbove(b.data(), a.data(), 4), 0.25);
    EXPECT_TRUE(std::isnan(ShareOfPairsAbove(a.data(), b.data(), 0)));
}

TEST(ItemDroppedSummary, PairsAreReadBeforeTheDrawsAreSorted) {
    // Sorted first, the dropped draws would pair as 0.6-0.7, 0.7-0.7,
    // 0.8-0.95, 0.9-0.5 and give 1/4; in draw order 2 of 4 rise.
    std::vector<double> dropped = {0.8, 0.7, 0.9, 0.6};
    const std::vector<double> full = {0.7, 0.7, 0.95, 0.5};
    const ItemDroppedSummary s = SummariseItemDropped(dropped.data(), full.data(), 4);
    EXPECT_EQ(s.rise_probability, 0.5);
    EXPECT_EQ(dropped, (std::vector<double>{0.6, 0.7, 0.8, 0.9}));
    EXPECT_EQ(s.mean, (((0.6 + 0.7) + 0.8) + 0.9) / 4.0);
    EXPECT_EQ(s.hpd_lower, 0.6);  // fewer than 20 draws: the whole range
    EXPECT_EQ(s.hpd_upper, 0.9);
}

}  // namespace
}  // namespace mcmc_cat
