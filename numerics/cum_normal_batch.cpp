#include "numerics/cum_normal_batch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "numerics/cmmn.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORDOMEGA_X86 1
#endif

namespace cmmn {
namespace cum_normal_batch_detail {
namespace {

// The scalar normal_0_to_z and Cum_NormalKC use these literal constants; the
// vector code must use the same doubles.
constexpr double kTailStart = 6.8;

#if ORDOMEGA_X86

// mask ? a : b, lane by lane, for a mask of all-ones or all-zeros lanes.
inline __m128d Select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

// Finishes a block of L lanes once the series sums s are known. The
// exponential is the scalar library function, called lane by lane with
// nothing between the calls, so that they overlap; the rest of the scalar
// code's arithmetic runs two lanes at a time and without branches (the sign
// of z would be a coin toss for the branch predictor). Lanes outside the
// series branch get r = 0, which gives the scalar result 0.5 for 0 and NaN;
// far-tail lanes (|z| > 6.8) then go to the scalar function unchanged.
template <int L>
inline void FinishLanes(const double* z, const double* x, const double* s, double* out) {
    static_assert(L % 2 == 0);
    alignas(16) double e[L];
    for (int l = 0; l < L; ++l) e[l] = std::exp(x[l] * (-0.5));
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d tail = _mm_set1_pd(kTailStart);
    const __m128d root2pi = _mm_set1_pd(std::sqrt(6.283185307179586));
    for (int l = 0; l < L; l += 2) {
        const __m128d zv = _mm_loadu_pd(z + l);
        const __m128d az = _mm_andnot_pd(sign, zv);
        const __m128d ser = _mm_and_pd(_mm_cmpgt_pd(az, zero), _mm_cmple_pd(az, tail));
        // normal_0_to_z: ((exp(x * -0.5) * z) * s) / sqrt(2 pi).
        const __m128d r = _mm_and_pd(
            _mm_div_pd(_mm_mul_pd(_mm_mul_pd(_mm_load_pd(e + l), az), _mm_load_pd(s + l)), root2pi), ser);
        // z > 0: r + 0.5, at most 1; otherwise 0.5 - r, at least 0.
        const __m128d up = _mm_add_pd(r, half);
        const __m128d upClamped = Select(_mm_cmpgt_pd(up, one), one, up);
        const __m128d lo = _mm_sub_pd(half, r);
        const __m128d loClamped = Select(_mm_cmplt_pd(lo, zero), zero, lo);
        _mm_storeu_pd(out + l, Select(_mm_cmpgt_pd(zv, zero), upClamped, loClamped));
    }
    for (int l = 0; l < L; ++l)
        if (std::fabs(z[l]) > kTailStart) out[l] = Cum_NormalKC(z[l]);
}

// Every block below runs the scalar series of normal_0_to_z,
//     x = (z * 0.25) * z;  b = x;  a = ((x - 1) * x) * 0.5;  s = a / 3 + 1;
//     repeat: b = ((a - b) * x) / n;  a = ((b - a) * x) / (n + 1);
//             s = a / (n + 2) + s;  n = n + 2;  until s is unchanged,
// in V vectors, operation for operation. Lanes outside the series branch
// (0, NaN, |z| > 6.8) run on x = 0, are inactive from the start and are
// discarded. Only the sum of a stopped lane is read later, so a and b run on
// freely; the sum takes a pass's value only in lanes that were still
// running, which keep running while the sum changes.

// 2V lanes in SSE2 vectors: the baseline of every x86-64 processor.
template <int V>
void BlockSse2(const double* z, double* out) {
    constexpr int L = 2 * V;
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d tail = _mm_set1_pd(kTailStart);
    __m128d x[V], a[V], b[V], s[V], act[V];
    int anyActive = 0;
    for (int v = 0; v < V; ++v) {
        const __m128d az = _mm_andnot_pd(sign, _mm_loadu_pd(z + 2 * v));
        const __m128d ser = _mm_and_pd(_mm_cmpgt_pd(az, zero), _mm_cmple_pd(az, tail));
        x[v] = _mm_and_pd(_mm_mul_pd(_mm_mul_pd(az, _mm_set1_pd(0.25)), az), ser);
        b[v] = x[v];
        a[v] = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(x[v], _mm_set1_pd(1.0)), x[v]), _mm_set1_pd(0.5));
        s[v] = _mm_add_pd(_mm_div_pd(a[v], _mm_set1_pd(3.0)), _mm_set1_pd(1.0));
        act[v] = ser;
        anyActive |= _mm_movemask_pd(ser);
    }
    double n = 3.0;
    while (anyActive) {
        const double n1 = n + 1.0;
        const double n2 = n1 + 1.0;
        const __m128d vn = _mm_set1_pd(n), vn1 = _mm_set1_pd(n1), vn2 = _mm_set1_pd(n2);
        anyActive = 0;
        for (int v = 0; v < V; ++v) {
            const __m128d nb = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(a[v], b[v]), x[v]), vn);
            const __m128d na = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(nb, a[v]), x[v]), vn1);
            const __m128d ns = _mm_add_pd(_mm_div_pd(na, vn2), s[v]);
            b[v] = nb;
            a[v] = na;
            const __m128d changed = _mm_cmpneq_pd(ns, s[v]);
            s[v] = _mm_or_pd(_mm_and_pd(act[v], ns), _mm_andnot_pd(act[v], s[v]));
            act[v] = _mm_and_pd(act[v], changed);
            anyActive |= _mm_movemask_pd(act[v]);
        }
        n = n2;
    }
    alignas(16) double xs[L], ss[L];
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(xs + 2 * v, x[v]);
        _mm_store_pd(ss + 2 * v, s[v]);
    }
    FinishLanes<L>(z, xs, ss, out);
}

// 4V lanes in AVX2 vectors.
template <int V>
__attribute__((target("avx2"))) void BlockAvx2(const double* z, double* out) {
    constexpr int L = 4 * V;
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d tail = _mm256_set1_pd(kTailStart);
    __m256d x[V], a[V], b[V], s[V], act[V];
    int anyActive = 0;
    for (int v = 0; v < V; ++v) {
        const __m256d az = _mm256_andnot_pd(sign, _mm256_loadu_pd(z + 4 * v));
        const __m256d ser = _mm256_and_pd(_mm256_cmp_pd(az, zero, _CMP_GT_OQ),
                                          _mm256_cmp_pd(az, tail, _CMP_LE_OQ));
        x[v] = _mm256_and_pd(_mm256_mul_pd(_mm256_mul_pd(az, _mm256_set1_pd(0.25)), az), ser);
        b[v] = x[v];
        a[v] = _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(x[v], _mm256_set1_pd(1.0)), x[v]),
                             _mm256_set1_pd(0.5));
        s[v] = _mm256_add_pd(_mm256_div_pd(a[v], _mm256_set1_pd(3.0)), _mm256_set1_pd(1.0));
        act[v] = ser;
        anyActive |= _mm256_movemask_pd(ser);
    }
    double n = 3.0;
    while (anyActive) {
        const double n1 = n + 1.0;
        const double n2 = n1 + 1.0;
        const __m256d vn = _mm256_set1_pd(n), vn1 = _mm256_set1_pd(n1), vn2 = _mm256_set1_pd(n2);
        anyActive = 0;
        for (int v = 0; v < V; ++v) {
            const __m256d nb = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(a[v], b[v]), x[v]), vn);
            const __m256d na = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(nb, a[v]), x[v]), vn1);
            const __m256d ns = _mm256_add_pd(_mm256_div_pd(na, vn2), s[v]);
            b[v] = nb;
            a[v] = na;
            const __m256d changed = _mm256_cmp_pd(ns, s[v], _CMP_NEQ_UQ);
            s[v] = _mm256_blendv_pd(s[v], ns, act[v]);
            act[v] = _mm256_and_pd(act[v], changed);
            anyActive |= _mm256_movemask_pd(act[v]);
        }
        n = n2;
    }
    alignas(32) double xs[L], ss[L];
    for (int v = 0; v < V; ++v) {
        _mm256_store_pd(xs + 4 * v, x[v]);
        _mm256_store_pd(ss + 4 * v, s[v]);
    }
    FinishLanes<L>(z, xs, ss, out);
}

// 8V lanes in AVX-512 vectors, with a mask register per vector for its
// running lanes. Division is correctly rounded here as everywhere, and no
// fused multiply-add is used.
template <int V>
__attribute__((target("avx512f"))) void BlockAvx512(const double* z, double* out) {
    constexpr int L = 8 * V;
    const __m512d zero = _mm512_setzero_pd();
    const __m512d tail = _mm512_set1_pd(kTailStart);
    __m512d x[V], a[V], b[V], s[V];
    __mmask8 act[V];
    unsigned anyActive = 0;
    for (int v = 0; v < V; ++v) {
        const __m512d az = _mm512_abs_pd(_mm512_loadu_pd(z + 8 * v));
        const __mmask8 ser = _mm512_cmp_pd_mask(az, zero, _CMP_GT_OQ) &
                             _mm512_cmp_pd_mask(az, tail, _CMP_LE_OQ);
        x[v] = _mm512_maskz_mov_pd(ser, _mm512_mul_pd(_mm512_mul_pd(az, _mm512_set1_pd(0.25)), az));
        b[v] = x[v];
        a[v] = _mm512_mul_pd(_mm512_mul_pd(_mm512_sub_pd(x[v], _mm512_set1_pd(1.0)), x[v]),
                             _mm512_set1_pd(0.5));
        s[v] = _mm512_add_pd(_mm512_div_pd(a[v], _mm512_set1_pd(3.0)), _mm512_set1_pd(1.0));
        act[v] = ser;
        anyActive |= ser;
    }
    double n = 3.0;
    while (anyActive) {
        const double n1 = n + 1.0;
        const double n2 = n1 + 1.0;
        const __m512d vn = _mm512_set1_pd(n), vn1 = _mm512_set1_pd(n1), vn2 = _mm512_set1_pd(n2);
        anyActive = 0;
        for (int v = 0; v < V; ++v) {
            const __m512d nb = _mm512_div_pd(_mm512_mul_pd(_mm512_sub_pd(a[v], b[v]), x[v]), vn);
            const __m512d na = _mm512_div_pd(_mm512_mul_pd(_mm512_sub_pd(nb, a[v]), x[v]), vn1);
            const __m512d ns = _mm512_add_pd(_mm512_div_pd(na, vn2), s[v]);
            b[v] = nb;
            a[v] = na;
            const __mmask8 changed = _mm512_cmp_pd_mask(ns, s[v], _CMP_NEQ_UQ);
            s[v] = _mm512_mask_mov_pd(s[v], act[v], ns);
            act[v] = act[v] & changed;
            anyActive |= act[v];
        }
        n = n2;
    }
    alignas(64) double xs[L], ss[L];
    for (int v = 0; v < V; ++v) {
        _mm512_store_pd(xs + 8 * v, x[v]);
        _mm512_store_pd(ss + 8 * v, s[v]);
    }
    FinishLanes<L>(z, xs, ss, out);
}

#endif  // ORDOMEGA_X86

// Runs blocks of Wide lanes over n arguments, then the rest in blocks of
// Narrow lanes, the last one padded with zeros, whose lanes stop at once: a
// short batch or remainder does not pay for a whole wide block.
template <int Wide, int Narrow, class WideBlock, class NarrowBlock>
void RunBlocks(WideBlock wide, NarrowBlock narrow, const double* z, double* out, std::size_t n) {
    static_assert(Narrow <= Wide);
    std::size_t i = 0;
    for (; i + Wide <= n; i += Wide) {
        double in[Wide];
        std::memcpy(in, z + i, sizeof in);  // z and out may alias
        wide(in, out + i);
    }
    for (; i + Narrow <= n; i += Narrow) {
        double in[Narrow];
        std::memcpy(in, z + i, sizeof in);
        narrow(in, out + i);
    }
    if (i < n) {
        double in[Narrow] = {}, res[Narrow];
        std::memcpy(in, z + i, (n - i) * sizeof(double));
        narrow(in, res);
        std::memcpy(out + i, res, (n - i) * sizeof(double));
    }
}

bool CpuHasAvx2() {
#if ORDOMEGA_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// __builtin_cpu_supports also checks that the operating system saves the
// 512-bit registers.
bool CpuHasAvx512() {
#if ORDOMEGA_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
#else
    return false;
#endif
}

// Bucket of an argument by the length of its series, which grows with z^2:
// lanes of one block then stop at about the same pass instead of all waiting
// for the longest one. Arguments outside the series branch share a bucket.
constexpr int kBuckets = 48;
inline int Bucket(double z) {
    const double a = std::fabs(z);
    if (!(a > 0.0 && a <= kTailStart)) return kBuckets - 1;
    return static_cast<int>(a * a);  // 0 .. 46
}

struct SortBuffers {
    std::vector<uint32_t> order;
    std::vector<double> in, res;
};

}  // namespace

const char* PathName(Path path) {
    switch (path) {
        case Path::kScalar: return "scalar";
        case Path::kSse2: return "sse2";
        case Path::kAvx2: return "avx2";
        case Path::kAvx512: return "avx512";
    }
    return "?";
}

bool PathAvailable(Path path) {
#if ORDOMEGA_X86
    static const bool avx2 = CpuHasAvx2();
    static const bool avx512 = CpuHasAvx512();
    switch (path) {
        case Path::kScalar:
        case Path::kSse2: return true;
        case Path::kAvx2: return avx2;
        case Path::kAvx512: return avx512;
    }
#endif
    return path == Path::kScalar;
}

Path ChoosePath(const char* request, bool hasSse2, bool hasAvx2, bool hasAvx512) {
    // The widest path the processor has, at most the requested one.
    int cap = 3;
    if (request != nullptr) {
        const std::string_view r(request);
        if (r == "scalar") cap = 0;
        else if (r == "sse2") cap = 1;
        else if (r == "avx2") cap = 2;
    }
    if (cap >= 3 && hasAvx512) return Path::kAvx512;
    if (cap >= 2 && hasAvx2) return Path::kAvx2;
    if (cap >= 1 && hasSse2) return Path::kSse2;
    return Path::kScalar;
}

Path ChosenPath() {
    static const Path path = ChoosePath(std::getenv("ORDOMEGA_SIMD"), PathAvailable(Path::kSse2),
                                        PathAvailable(Path::kAvx2), PathAvailable(Path::kAvx512));
    return path;
}

void BatchWith(Path path, const double* z, double* out, std::size_t n) {
    switch (path) {
#if ORDOMEGA_X86
        // Enough vectors per block that the divisions of one pass keep the
        // divider busy instead of waiting for each other's results (measured:
        // 16 AVX2 lanes are about 1.25 times as fast as 8; on the development
        // processor a 512-bit division costs as much as two 256-bit ones, so
        // 32 AVX-512 lanes gain little over 16 AVX2 lanes; 16 SSE2 lanes are
        // slower than 8).
        case Path::kSse2: RunBlocks<8, 8>(BlockSse2<4>, BlockSse2<4>, z, out, n); return;
        case Path::kAvx2: RunBlocks<16, 8>(BlockAvx2<4>, BlockAvx2<2>, z, out, n); return;
        case Path::kAvx512: RunBlocks<32, 8>(BlockAvx512<4>, BlockAvx512<1>, z, out, n); return;
#endif
        default: break;
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = Cum_NormalKC(z[i]);
}

void SortedBatchWith(Path path, const double* z, double* out, std::size_t n) {
    constexpr std::size_t kSortFrom = 32;
    if (n < kSortFrom || n > UINT32_MAX || path == Path::kScalar) {
        BatchWith(path, z, out, n);
        return;
    }
    thread_local SortBuffers b;
    if (b.order.size() < n) {
        b.order.resize(n);
        b.in.resize(n);
        b.res.resize(n);
    }
    std::size_t start[kBuckets + 1] = {};
    for (std::size_t i = 0; i < n; ++i) ++start[Bucket(z[i]) + 1];
    for (int k = 0; k < kBuckets; ++k) start[k + 1] += start[k];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = start[Bucket(z[i])]++;
        b.order[p] = static_cast<uint32_t>(i);
        b.in[p] = z[i];
    }
    BatchWith(path, b.in.data(), b.res.data(), n);
    for (std::size_t p = 0; p < n; ++p) out[b.order[p]] = b.res[p];
}

}  // namespace cum_normal_batch_detail

void Cum_NormalKC_batch(const double* z, double* out, std::size_t n) {
    using namespace cum_normal_batch_detail;
    SortedBatchWith(ChosenPath(), z, out, n);
}

}  // namespace cmmn
