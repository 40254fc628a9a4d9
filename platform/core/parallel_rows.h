#pragma once
// Splitting independent work (rows of a picture, columns of a transform)
// over a few threads. Each part writes only its own range, so the result is
// the same as one thread's, whatever the number of threads.
#include <functional>

namespace kvd {

// Calls fn(begin, end) on contiguous ranges covering [0, n), at most one
// range per thread, and returns when all have run. The caller's thread runs
// the first range. Fewer than 2 * minChunk items run inline in one call.
void ParallelRanges(int n, int minChunk, const std::function<void(int begin, int end)>& fn);

// Upper bound on the threads ParallelRanges uses: 0 = automatic (the
// machine's cores, at most 4), 1 = always inline. Returns the previous value.
int SetParallelThreads(int threads);

}  // namespace kvd
