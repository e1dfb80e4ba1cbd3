// Parts finished in any order on any thread must be taken exactly once each,
// in ascending order, and exactly one Finished call must report the last.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "sampler/in_order_parts.h"
#include "sampler/worker_pool.h"

namespace mcmc_cat {
namespace {

TEST(InOrderParts, EveryPartIsTakenOnceInOrderWhateverOrderTheyFinish) {
    WorkerPool pool(4);
    InOrderParts order;
    order.Reserve(64);
    for (int32_t job = 0; job < 3000; ++job) {
        const int32_t parts = 1 + job % 64;
        order.Start(parts);
        std::vector<int32_t> taken;  // only the taking thread appends
        std::atomic<int32_t> lastCalls{0};
        // Parts finish out of order: task t finishes part (t * 7) mod parts
        // when parts is not a multiple of 7, and in reverse otherwise.
        pool.Run(parts, [&](int32_t t) {
            const int32_t p = parts % 7 != 0 ? (t * 7) % parts : parts - 1 - t;
            if (order.Finished(p, [&](int32_t q) { taken.push_back(q); })) lastCalls.fetch_add(1);
        });
        ASSERT_EQ(lastCalls.load(), 1) << "job " << job;
        ASSERT_EQ(taken.size(), static_cast<size_t>(parts)) << "job " << job;
        for (int32_t q = 0; q < parts; ++q) ASSERT_EQ(taken[q], q) << "job " << job;
    }
}

}  // namespace
}  // namespace mcmc_cat
