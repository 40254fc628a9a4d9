#pragma once
// Sharing independent work (columns of a transform, rows of a picture, root
// searches of a curve) among a pool of worker threads; the caller waits.
// Every item is computed exactly as on one thread, so results never depend
// on the number of threads.
#include <cstdint>
#include <functional>

namespace kvd {

// Threads the pool uses, the caller included (at least 1).
int ParallelThreads();

// n >= 1 fixes the number of threads (1 = everything on the calling thread);
// n <= 0 restores the default, the machine's hardware threads (at most 64).
// Returns the previous setting (0 for the default).
int SetParallelThreads(int n);

// Runs fn(index, worker) for index 0 .. n-1, worker in 0 .. ParallelThreads()-1
// (each worker runs one item at a time, so per-worker scratch is safe), and
// returns when all are done. A call made from inside a work item runs its
// items on that thread. An exception thrown by an item is rethrown here.
void ParallelFor(int n, const std::function<void(int index, int worker)>& fn);

// Runs fn(begin, end) over [0, n) split into contiguous ranges of at least
// minChunk items, at most one per thread (and at most maxParts when it is
// above 0).
void ParallelRanges(std::int64_t n, std::int64_t minChunk,
                    const std::function<void(std::int64_t begin, std::int64_t end)>& fn, int maxParts = 0);

}  // namespace kvd
