#pragma once
// A small pool of worker threads for the inversion engine. Work items are
// independent (one root search, one Jacobian entry), each worker has its own
// calculator, so the results do not depend on the number of threads.
#include <functional>

namespace kvd {

// Number of threads the engine uses (the caller included); at least 1.
int InvThreads();

// Sets the number of threads (1 = everything on the calling thread);
// n <= 0 restores the default, the machine's hardware threads (at most 64).
void SetInvThreads(int n);

// Runs fn(index, worker) for index = 0 .. n-1, worker in 0 .. InvThreads()-1,
// and returns when all are done. Items may run in any order and on any
// thread; a call made from inside a work item runs its items serially on
// that thread (worker number given by the outer item).
void InvParallelFor(int n, const std::function<void(int index, int worker)>& fn);

}  // namespace kvd
