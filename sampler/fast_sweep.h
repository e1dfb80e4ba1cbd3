#pragma once
// The sweep of MCMC_Cat::do_mcmc, computed faster with exactly the draws,
// counters and omega values of the literal sweep.
//
// What makes it fast, and why each step keeps every bit:
// - All proposals and acceptance uniforms of an iteration are drawn first,
//   in stream order: no proposal depends on an acceptance decision (each is
//   centred on the value of the previous row), so the stream is unchanged.
// - The log term of every answer under the current state is kept (M x N
//   doubles). A current-side likelihood is then the sum of kept terms, added
//   in the stated order: the same operands in the same order give the same
//   sum. A term is recomputed only where a proposal changes it; a boundary
//   proposal changes only the answers whose code touches that boundary.
// - A missing answer's kept term is +0.0 and is added like any other; the
//   decisions are those of the literal sweep, which skips the answer (see
//   LogAnswerTerms for why). It costs no evaluation of the distribution
//   function and no boundary lists it.
// - With fixed error SDs the error-SD phase draws nothing and does nothing.
// - A prior on the loadings is added to each side of a loading's decision
//   after its column sum, as the literal sweep adds it.
// - The terms of a phase are independent of each other: they are computed
//   on the threads of the pool, in SIMD lanes, in tasks sized to the number
//   of threads. Each sum is still added alone, in its own order: a column,
//   or the whole likelihood, is split into parts, and whoever finishes a
//   part adds every finished part that is next in line, so that the chain
//   of dependent additions runs while the other parts are computed.
// - An item's loading is updated in the same job as the intercepts: its
//   tasks follow all intercept tasks and start once that item's intercept
//   decision is made.

#include <cstdint>

#include "base/user_interface.h"

namespace mcmc_cat {

class MCMC_Cat;

// Runs iterations 0 .. NSimu-1 of an initialised chain (see do_mcmc) on
// chain.sweep_threads threads, or, with chain.sweep_threads_timed, on as
// many of them as its own timing finds fastest.
void RunSweep(MCMC_Cat& chain, ordomega::UserInterface& ui);

// The thread count that a timed sweep of data of M persons and N items
// starts from when `available` processors are free: fewer on small data.
int32_t SweepThreadsFor(int32_t M, int32_t N, int32_t available);

}  // namespace mcmc_cat
