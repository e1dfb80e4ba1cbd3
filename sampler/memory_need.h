#pragma once
// The memory the sampler takes, computed from the sizes before anything is
// allocated, so that a run too large for the machine is refused at its start
// instead of failing (or being killed by the system) hours into the chains.
//
// The figures follow what MCMC_Cat::Init and the main stage really allocate:
// whoever changes how the chains store their draws changes ChainBytes too;
// test_memory_need compares it with the heap's own count.

#include <cstdint>

namespace mcmc_cat {

// Bytes MCMC_Cat::Init allocates for a chain of NSimu iterations.
std::uint64_t ChainBytes(std::int64_t M, std::int64_t N, std::int64_t NBndry, std::int64_t NSimu);

// Bytes a running do_mcmc allocates besides the chain's own tables.
std::uint64_t SweepBytes(std::int64_t M, std::int64_t N, std::int64_t NBndry);

// The most the sampling holds at one time: the four main chains together
// with their pooled results and the copies the summaries make.
std::uint64_t SamplingPeakBytes(std::int64_t M, std::int64_t N, std::int64_t NBndry);

}  // namespace mcmc_cat
