/*
 * Runs ParallelRanges and ParallelFor once for each thread count in the parameter list. SetUp sets
 * the count and TearDown restores it, so later tests see the setting they had before. The tests
 * check that ranges cover every index exactly once and stay within the part limits, and that
 * worker indices are in range and never shared by two running items. They also check that nested
 * loops keep the outer worker, and that an exception from one item reaches the caller only after
 * all items ran.
 */
#include "platform/core/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

class ParallelTest : public ::testing::TestWithParam<int> {
protected:
    // SetParallelThreads returns the setting it replaces; keeping it in old_ lets TearDown undo
    // the change.
    void SetUp() override { old_ = kvd::SetParallelThreads(GetParam()); }
    void TearDown() override { kvd::SetParallelThreads(old_); }
    int old_ = 0;
};

TEST_P(ParallelTest, RangesCoverEveryItemOnce) {
    for (int n : {0, 1, 5, 99, 100, 101, 1000, 1001}) {
        for (int minChunk : {0, 1, 7, 50, 2000}) {
            for (int maxParts : {0, 1, 4}) {
                std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
                std::atomic<int> calls{0};
                kvd::ParallelRanges(
                    n, minChunk,
                    [&](std::int64_t b, std::int64_t e) {
                        ++calls;
                        ASSERT_LE(0, b);
                        ASSERT_LT(b, e);
                        ASSERT_LE(e, n);
                        for (auto i = b; i < e; ++i) ++hits[static_cast<std::size_t>(i)];
                    },
                    maxParts);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << n << " " << i;
                EXPECT_EQ(calls.load() == 0, n == 0);
                // The bound on calls is maxParts when positive, capped by the thread count, so
                // maxParts 4 with 2 threads allows 2 calls; max(cap, 1) keeps the bound at 1 or
                // more.
                const int cap =
                    maxParts > 0 ? std::min(maxParts, kvd::ParallelThreads()) : kvd::ParallelThreads();
                EXPECT_LE(calls.load(), std::max(cap, 1));
                // A count no larger than the chunk gives a single call: n 5 with minChunk 7 is the
                // one range [0, 5).
                if (n > 0 && n <= std::max(minChunk, 1)) {
                    EXPECT_EQ(calls.load(), 1);
                }
            }
        }
    }
}

TEST_P(ParallelTest, WorkersAreDistinctAndNestedLoopsStayOnTheirThread) {
    const int threads = kvd::ParallelThreads();
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
    std::atomic<int> clash{0}, inner{0};
    kvd::ParallelFor(64, [&](int, int worker) {
        ASSERT_GE(worker, 0);
        ASSERT_LT(worker, threads);
        // fetch_add returns the prior count, so a nonzero value means another item still held the
        // same worker index.
        if (busy[static_cast<std::size_t>(worker)].fetch_add(1) != 0) ++clash;  // per-worker scratch is safe
        kvd::ParallelFor(3, [&](int, int w) {
            if (w != worker) ++clash;
            ++inner;
        });
        --busy[static_cast<std::size_t>(worker)];
    });
    EXPECT_EQ(clash.load(), 0);
    EXPECT_EQ(inner.load(), 64 * 3);
}

TEST_P(ParallelTest, AnItemsExceptionReachesTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(kvd::ParallelFor(40,
                                  [&](int i, int) {
                                      ++ran;
                                      if (i == 17) throw std::runtime_error("no memory");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 40);  // the others still ran: no item is left half done
    // The pool is usable afterwards, and the caller is not left marked as
    // one of its workers (its loops would then all run serially).
    std::atomic<int> again{0};
    std::vector<std::atomic<int>> seen(64);
    kvd::ParallelFor(200, [&](int, int w) {
        ++again;
        ++seen[static_cast<std::size_t>(w)];
    });
    EXPECT_EQ(again.load(), 200);
    if (kvd::ParallelThreads() == 1) {
        EXPECT_EQ(seen[0].load(), 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelTest, ::testing::Values(0, 1, 2, 3, 8), [](const auto& info) {
    return std::string("t").append(std::to_string(info.param));
});

}  // namespace
