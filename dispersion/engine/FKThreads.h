#pragma once
// Work sharing for the F-K transform: independent columns (or rows) are
// split into contiguous ranges run on their own threads; the caller waits.
// Every item is computed exactly as on one thread, so results never depend
// on the thread count.
#include <cstdint>
#include <functional>

namespace kvd {

// Threads the F-K engine uses: n >= 1 fixes the count, 0 restores the
// default (the machine's hardware threads).
void SetFKThreads(int n);
int FKThreads();

// Runs fn(begin, end) over [0, n) split into at most FKThreads() ranges of
// at least minChunk items each. Returns when all ranges are done; an
// exception thrown by any range is rethrown here.
void ParallelRanges(std::int64_t n, std::int64_t minChunk,
                    const std::function<void(std::int64_t, std::int64_t)>& fn);

}  // namespace kvd
