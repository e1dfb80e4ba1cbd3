// The sweep's thread count is chosen by timing blocks of iterations. Fed with
// made-up iteration times, the choice must settle on the fastest count of the
// ladder, follow a change of the machine's load, and never leave 1 .. most.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "sampler/thread_count_choice.h"

namespace mcmc_cat {
namespace {

using Cost = std::function<double(int32_t threads)>;

// Runs `iterations` iterations whose time is cost(current count); returns the
// counts the iterations ran at, in order.
std::vector<int32_t> Drive(ThreadCountChoice& choice, const Cost& cost, int32_t iterations) {
    std::vector<int32_t> used;
    for (int32_t it = 0; it < iterations; ++it) {
        used.push_back(choice.Current());
        choice.Add(cost(choice.Current()));
    }
    return used;
}

constexpr ThreadCountChoice::Tuning kFast{.blockSeconds = 0.0, .blockIterations = 2, .settledBlocks = 5, .margin = 0.03};

TEST(ThreadCountChoice, SettlesOnTheFastestCount) {
    struct Case {
        const char* name;
        int32_t most, start;
        Cost cost;
        int32_t best;
    };
    const Case cases[] = {
        {"more threads always faster", 8, 1, [](int32_t c) { return 1.0 / c; }, 8},
        {"fewer threads always faster", 8, 8, [](int32_t c) { return 1.0 * c; }, 1},
        {"best in the middle, from below", 15, 1, [](int32_t c) { return 1.0 + std::abs(c - 4); }, 4},
        {"best in the middle, from above", 15, 15, [](int32_t c) { return 1.0 + std::abs(c - 6); }, 6},
        {"a count off the ladder's steps", 7, 2, [](int32_t c) { return 1.0 / c; }, 7},
        {"differences below the margin", 8, 4, [](int32_t c) { return 1.0 - 0.001 * c; }, 4},
    };
    for (const Case& c : cases) {
        ThreadCountChoice choice(c.most, c.start, kFast);
        const std::vector<int32_t> used = Drive(choice, c.cost, 200);
        EXPECT_EQ(choice.Best(), c.best) << c.name;
        for (int32_t n : used) {
            EXPECT_GE(n, 1) << c.name;
            EXPECT_LE(n, c.most) << c.name;
        }
        // Once settled, most iterations run at the best count.
        int32_t atBest = 0;
        for (int32_t n : used) atBest += n == c.best;
        EXPECT_GT(atBest, 100) << c.name;
    }
}

TEST(ThreadCountChoice, FollowsAChangeOfLoad) {
    ThreadCountChoice choice(8, 8, kFast);
    bool loaded = false;
    // Quiet: 8 threads are best. Loaded (another program on the processors):
    // every thread beyond 2 stalls the team.
    const Cost cost = [&](int32_t c) { return loaded ? 1.0 + 0.5 * std::max(0, c - 2) : 1.0 / c; };
    Drive(choice, cost, 100);
    EXPECT_EQ(choice.Best(), 8);
    loaded = true;
    Drive(choice, cost, 200);
    EXPECT_EQ(choice.Best(), 2);
    loaded = false;
    Drive(choice, cost, 200);
    EXPECT_EQ(choice.Best(), 8);
}

TEST(ThreadCountChoice, OneThreadStaysOne) {
    ThreadCountChoice choice(1, 4, kFast);
    for (int32_t n : Drive(choice, [](int32_t c) { return 1.0 / c; }, 50)) EXPECT_EQ(n, 1);
}

TEST(ThreadCountChoice, BlocksLastAtLeastTheirTime) {
    // Blocks of 2^-10 s and iterations of 2^-13 s (exact in binary): the
    // count may change only every eighth iteration.
    ThreadCountChoice choice(8, 4, {.blockSeconds = 0x1p-10, .blockIterations = 1, .settledBlocks = 5, .margin = 0.03});
    const std::vector<int32_t> used = Drive(choice, [](int32_t) { return 0x1p-13; }, 200);
    int32_t changes = 0;
    for (size_t it = 1; it < used.size(); ++it) {
        if (used[it] == used[it - 1]) continue;
        ++changes;
        EXPECT_EQ(it % 8, 0u) << "changed at iteration " << it;
    }
    EXPECT_GT(changes, 0);
}

}  // namespace
}  // namespace mcmc_cat
