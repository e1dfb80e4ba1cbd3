#include "numerics/cum_normal_batch.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numerics/cmmn.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORDOMEGA_X86 1
#endif

namespace cmmn {
namespace cum_normal_batch_detail {
namespace {

// Lanes per block in both variants: eight independent series in flight hide
// the latency of the divisions without wasting many passes on lanes that
// have already stopped.
// (Measured: 12 or 16 lanes in AVX2 gain nothing over 8.)
constexpr int kLanes = 8;

// The scalar normal_0_to_z and Cum_NormalKC use these literal constants; the
// vector code must use the same doubles.
constexpr double kTailStart = 6.8;

#if ORDOMEGA_X86

// Finishes one block once the series sums s are known: the exponential is
// taken lane by lane with the scalar library function, the remaining
// arithmetic is the scalar code's, and far-tail lanes (|z| > 6.8) go to the
// scalar function unchanged.
inline void FinishLanes(const double* z, const double* x, const double* s, const bool* series,
                        double* out) {
    const double root2pi = std::sqrt(6.283185307179586);
    for (int l = 0; l < kLanes; ++l) {
        const double az = std::fabs(z[l]);
        double r = 0.0;  // normal_0_to_z for 0 and NaN
        if (series[l]) {
            r = ((std::exp(x[l] * (-0.5)) * az) * s[l]) / root2pi;
        } else if (az > kTailStart) {
            out[l] = Cum_NormalKC(z[l]);
            continue;
        }
        if (z[l] > 0.0) {
            const double v = r + 0.5;
            out[l] = v > 1.0 ? 1.0 : v;
        } else {
            // z = 0 (either sign) gives 0.5 - 0 = 0.5, as does NaN.
            const double v = 0.5 - r;
            out[l] = v < 0.0 ? 0.0 : v;
        }
    }
}

// One block of 8 lanes in four SSE2 vectors: the baseline of every x86-64
// processor.
void BlockSse2(const double* z, double* out) {
    constexpr int V = kLanes / 2;
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d tail = _mm_set1_pd(kTailStart);
    __m128d x[V], a[V], b[V], s[V], act[V];
    int anyActive = 0;
    for (int v = 0; v < V; ++v) {
        const __m128d az = _mm_andnot_pd(sign, _mm_loadu_pd(z + 2 * v));
        const __m128d ser = _mm_and_pd(_mm_cmpgt_pd(az, zero), _mm_cmple_pd(az, tail));
        // Lanes outside the series branch run on x = 0, which stops after
        // one pass and is discarded.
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
            // Only the sum of a stopped lane is read later, so a and b run on
            // freely; the sum takes this pass's value only in lanes that were
            // still running, which keep running while the sum changes.
            b[v] = nb;
            a[v] = na;
            const __m128d changed = _mm_cmpneq_pd(ns, s[v]);
            s[v] = _mm_or_pd(_mm_and_pd(act[v], ns), _mm_andnot_pd(act[v], s[v]));
            act[v] = _mm_and_pd(act[v], changed);
            anyActive |= _mm_movemask_pd(act[v]);
        }
        n = n2;
    }
    alignas(16) double xs[kLanes], ss[kLanes];
    bool series[kLanes];
    for (int v = 0; v < V; ++v) {
        _mm_store_pd(xs + 2 * v, x[v]);
        _mm_store_pd(ss + 2 * v, s[v]);
    }
    for (int l = 0; l < kLanes; ++l) {
        const double az = std::fabs(z[l]);
        series[l] = az > 0.0 && az <= kTailStart;
    }
    FinishLanes(z, xs, ss, series, out);
}

// The same block in two AVX2 vectors of four lanes.
__attribute__((target("avx2"))) void BlockAvx2(const double* z, double* out) {
    constexpr int V = kLanes / 4;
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
    alignas(32) double xs[kLanes], ss[kLanes];
    bool series[kLanes];
    for (int v = 0; v < V; ++v) {
        _mm256_store_pd(xs + 4 * v, x[v]);
        _mm256_store_pd(ss + 4 * v, s[v]);
    }
    for (int l = 0; l < kLanes; ++l) {
        const double az = std::fabs(z[l]);
        series[l] = az > 0.0 && az <= kTailStart;
    }
    FinishLanes(z, xs, ss, series, out);
}

#endif  // ORDOMEGA_X86

// Runs a block kernel over n arguments; the last partial block is padded
// with zeros, whose lanes stop at once.
template <class Block>
void RunBlocks(Block block, const double* z, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        double in[kLanes];
        std::memcpy(in, z + i, sizeof in);  // z and out may alias
        block(in, out + i);
    }
    if (i < n) {
        double in[kLanes] = {}, res[kLanes];
        std::memcpy(in, z + i, (n - i) * sizeof(double));
        block(in, res);
        std::memcpy(out + i, res, (n - i) * sizeof(double));
    }
}

}  // namespace

void BatchPortable(const double* z, double* out, std::size_t n) {
#if ORDOMEGA_X86
    RunBlocks(BlockSse2, z, out, n);
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = Cum_NormalKC(z[i]);
#endif
}

#if ORDOMEGA_X86
void BatchAvx2(const double* z, double* out, std::size_t n) { RunBlocks(BlockAvx2, z, out, n); }
#endif

bool HasAvx2() {
#if ORDOMEGA_X86
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace cum_normal_batch_detail

namespace {

using cum_normal_batch_detail::kLanes;
using cum_normal_batch_detail::kTailStart;

void BatchBest(const double* z, double* out, std::size_t n) {
    using namespace cum_normal_batch_detail;
#if ORDOMEGA_X86
    if (HasAvx2()) {
        BatchAvx2(z, out, n);
        return;
    }
#endif
    BatchPortable(z, out, n);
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

void Cum_NormalKC_batch(const double* z, double* out, std::size_t n) {
    constexpr std::size_t kSortFrom = 4 * kLanes;
    if (n < kSortFrom || n > UINT32_MAX) {
        BatchBest(z, out, n);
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
    BatchBest(b.in.data(), b.res.data(), n);
    for (std::size_t p = 0; p < n; ++p) out[b.order[p]] = b.res[p];
}

}  // namespace cmmn
