// The sampler's memory need, as the run's refusal computes it, against what
// a chain really takes from the heap: if the chains' storage changes, the
// figure must change with it.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "sampler/mcmc_cat.h"
#include "sampler/memory_need.h"
#include "sampler/start_values.h"

namespace mcmc_cat {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kHeapIsReplaced = true;  // the checkers bring their own heap
#else
constexpr bool kHeapIsReplaced = false;
#endif

std::int64_t HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

TEST(MemoryNeed, ChainBytesIsWhatAChainTakesFromTheHeap) {
    if (kHeapIsReplaced) GTEST_SKIP() << "the heap is replaced by a sanitizer";
    struct Shape {
        int32_t M, N, NBndry, NSimu;
    } shapes[] = {{40, 4, 3, 10000}, {300, 10, 6, 2000}, {20000, 3, 2, 200}, {1, 1, 1, 0}};
    for (const Shape& s : shapes) {
        CatMatrix XCat(s.M, std::vector<int32_t>(s.N, 1));
        const ChainData data{XCat, s.M, s.N, s.NBndry};
        const StartValues sv = MakeStartValues(data);
        malloc_trim(0);
        const std::int64_t before = HeapInUse();
        {
            MCMC_Cat chain;
            InitChain(chain, 0, data, s.NSimu, sv);
            const std::int64_t taken = HeapInUse() - before;
            const auto expected = static_cast<double>(ChainBytes(data, s.NSimu));
            EXPECT_NEAR(static_cast<double>(taken), expected, 0.03 * expected + 4096)
                << "M " << s.M << ", N " << s.N << ", NBndry " << s.NBndry << ", NSimu " << s.NSimu;
        }
    }
}

TEST(MemoryNeed, ThePeakIsTheFourMainChainsAndTheirResults) {
    const CatMatrix x(1000, std::vector<int32_t>(10, 1));
    const ChainData data{x, 1000, 10, 4};
    const std::uint64_t chains = 4 * ChainBytes(data, 10000);
    const std::uint64_t peak = SamplingPeakBytes(data, false);
    const std::uint64_t sweeps = 4 * SweepBytes(data);
    EXPECT_GT(peak, chains + sweeps);
    EXPECT_LT(peak, chains + sweeps + (2u << 20));
    // 8 bytes per item parameter, boundary and omega value per row, in four
    // chains; the person scores keep no history.
    EXPECT_GT(peak, 4ull * 10001 * 8 * (3 * 10 + 4 + 1));
    // Omega with each item left out adds one pooled buffer while the chains
    // exist, and only with at least three items.
    EXPECT_GE(SamplingPeakBytes(data, true), peak + 40000 * 8);
    EXPECT_LT(SamplingPeakBytes(data, true), peak + 40000 * 8 + 4096);
    const CatMatrix two(1000, std::vector<int32_t>(2, 1));
    EXPECT_EQ(SamplingPeakBytes({two, 1000, 2, 4}, true), SamplingPeakBytes({two, 1000, 2, 4}, false));
    // It grows with M, not with M x 10000.
    const CatMatrix many(20000, std::vector<int32_t>(10, 1));
    EXPECT_LT(SamplingPeakBytes({many, 20000, 10, 4}, false), 512ull << 20);
}

}  // namespace
}  // namespace mcmc_cat
