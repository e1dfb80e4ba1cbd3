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
// array. Picks the widest instruction set the processor offers.
void Cum_NormalKC_batch(const double* z, double* out, std::size_t n);

namespace cum_normal_batch_detail {

// The instruction-set variants, exposed so that tests can check each one on
// any machine that can run it.
void BatchPortable(const double* z, double* out, std::size_t n);
#if defined(__x86_64__) || defined(__i386__)
void BatchAvx2(const double* z, double* out, std::size_t n);  // needs AVX2
#endif
bool HasAvx2();

}  // namespace cum_normal_batch_detail

}  // namespace cmmn
