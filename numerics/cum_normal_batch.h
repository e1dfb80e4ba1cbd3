#pragma once
// Many independent evaluations of cmmn::Cum_NormalKC at once, bit for bit
// equal to the scalar function for every argument.
//
// The scalar series is latency-bound: each pass is a chain of dependent
// divisions. Evaluating several arguments in SIMD lanes overlaps those
// chains. Each lane runs exactly the scalar operations in the scalar order
// (IEEE add, sub, mul, div are correctly rounded in every instruction set, and
// nothing is fused) and stops at its own exact-equality test; the exponential
// is the scalar library exp, called per lane. Arguments that take the far-tail
// branch are handed to the scalar function itself.

#include <cstddef>

namespace cmmn {

// out[i] = Cum_NormalKC(z[i]) for i = 0 .. n-1. z and out may be the same
// array. Uses the widest instruction set the processor offers (AVX-512,
// AVX2, SSE2), unless the environment variable ORDOMEGA_SIMD names a
// narrower one (avx2, sse2 or scalar); it is read once, at the first call.
void Cum_NormalKC_batch(const double* z, double* out, std::size_t n);

namespace cum_normal_batch_detail {

// The instruction-set variants, exposed so that tests and benchmarks can run
// each one on any machine that has it.
enum class Path {
    kScalar,  // Cum_NormalKC per argument
    kSse2,    // 8 lanes in four 2-lane vectors
    kAvx2,    // 16 lanes in four 4-lane vectors (8 in two for a remainder)
    kAvx512,  // 32 lanes in four 8-lane vectors (8 in one for a remainder)
};
const char* PathName(Path path);

// Whether this processor can run the path.
bool PathAvailable(Path path);

// The path for a processor with the given instruction sets when
// ORDOMEGA_SIMD is `request` (null when unset): the widest one it has, no
// wider than the request; an unknown request counts as unset.
Path ChoosePath(const char* request, bool hasSse2, bool hasAvx2, bool hasAvx512);

// The path Cum_NormalKC_batch uses on this processor.
Path ChosenPath();

// Cum_NormalKC_batch on the given path, which must be available: with
// arguments grouped by series length (Sorted) or in their own order.
void SortedBatchWith(Path path, const double* z, double* out, std::size_t n);
void BatchWith(Path path, const double* z, double* out, std::size_t n);

}  // namespace cum_normal_batch_detail

}  // namespace cmmn
