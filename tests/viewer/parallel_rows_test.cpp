/*
 * Runs ParallelRanges over every mix of thread count, item count and minimum chunk, and checks
 * that the ranges it hands out cover [0, n) exactly once.
 */
#include "platform/core/parallel_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(ParallelRanges, CoversEveryItemOnce) {
    for (int threads : {0, 1, 2, 3, 4, 16}) {
        const int old = kvd::SetParallelThreads(threads);
        for (int n : {0, 1, 5, 99, 100, 101, 1000, 1001}) {
            for (int minChunk : {0, 1, 7, 50, 2000}) {
                std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
                std::atomic<int> calls{0};
                kvd::ParallelRanges(n, minChunk, [&](int b, int e) {
                    ++calls;
                    ASSERT_LE(0, b);
                    ASSERT_LT(b, e);
                    ASSERT_LE(e, n);
                    for (int i = b; i < e; ++i) ++hits[static_cast<std::size_t>(i)];
                });
                for (int i = 0; i < n; ++i) ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << n << " " << i;
                // One call is expected with one thread, or when n is under twice the chunk (a
                // chunk of 0 counts as 1). For example, n 99 with chunk 50 would need 100 to
                // split, so it gets one call.
                const bool oneCall = n > 0 && (threads == 1 || n < 2 * std::max(minChunk, 1));
                EXPECT_EQ(calls.load() == 0, n == 0) << n;
                EXPECT_TRUE(!oneCall || calls.load() == 1) << n;
            }
        }
        // SetParallelThreads returned the previous count, which is restored here.
        kvd::SetParallelThreads(old);
    }
}

}  // namespace
