#pragma once
// The combined multiple recursive generator MRG32k3a, in exact 64-bit integer
// arithmetic, with jump-ahead by 2^j steps and polar-method normal variates.
// Every instance starts from the same fixed seed, so a run is reproducible.

#include <cmath>
#include <cstdint>

namespace rnp2to191 {

class RNP2to191 {
public:
    // The moduli as compile-time constants: the recurrences divide by them on
    // every step, and a constant divisor becomes a multiplication.
    static constexpr int64_t kM1 = 4294967087LL;  // 2^32 - 209
    static constexpr int64_t kM2 = 4294944443LL;  // 2^32 - 22853

    int32_t stride;
    int64_t x1[4];  // x1[0] newest, x1[2] oldest, x1[3] scratch
    int64_t x2[4];
    int64_t m1;
    int64_t m2;
    double norm;
    double uni_max;

    RNP2to191() {
        stride = 0;
        SetCoeff();
        x1[2] = 1; x1[1] = 2; x1[0] = 3;
        x2[2] = 4; x2[1] = 5; x2[0] = 6;
        x1[3] = 0;  // scratch: written by next() before it is read
        x2[3] = 0;
    }

    void SetCoeff() {
        m1 = kM1;
        m2 = kM2;
        norm = 1.0 / (4294967296.0 - 208.0);
        uni_max = (4294967296.0 - 209.0) / (4294967296.0 - 208.0);
    }

    // One step of both recurrences. Each new value is the remainder in
    // [0, m) of its recurrence; adding a multiple of the modulus first makes
    // the dividend non-negative, so one unsigned remainder by a constant
    // gives that value without a sign correction (all sums stay below 2^54).
    void next() {
        x1[3] = x1[2]; x1[2] = x1[1]; x1[1] = x1[0];
        x2[3] = x2[2]; x2[2] = x2[1]; x2[1] = x2[0];
        constexpr uint64_t um1 = static_cast<uint64_t>(kM1);
        constexpr uint64_t um2 = static_cast<uint64_t>(kM2);
        const uint64_t p1 = 1403580u * static_cast<uint64_t>(x1[2]) +
                            810728u * (um1 - static_cast<uint64_t>(x1[3]));
        x1[0] = static_cast<int64_t>(p1 % um1);
        const uint64_t p2 = 527612u * static_cast<uint64_t>(x2[1]) +
                            1370589u * (um2 - static_cast<uint64_t>(x2[3]));
        x2[0] = static_cast<int64_t>(p2 % um2);
    }

    // One combined uniform in (0, 1); never 0, never 1. When both components
    // agree (d = 0) it returns uni_max rather than m1 * norm.
    double uni() {
        for (int32_t s = stride - 1; s > 0; --s) next();
        next();
        // (x1 - x2) mod m1 in [0, m1); x1 - x2 + m1 is always positive.
        const uint64_t d = static_cast<uint64_t>(x1[0] - x2[0] + kM1) % static_cast<uint64_t>(kM1);
        const double v = norm * static_cast<double>(static_cast<int64_t>(d));
        return d > 0 ? v : uni_max;
    }

    // Advances both components by 2^j steps; j < 1 leaves the state alone.
    void Jump2toj(int32_t j) {
        if (j < 1) return;
        int64_t a1[3][3] = {{0, 1, 0}, {1403580, 0, 1}, {m1 - 810728, 0, 0}};
        JumpComponent(a1, j, m1, x1);
        int64_t a2[3][3] = {{527612, 1, 0}, {0, 0, 1}, {m2 - 1370589, 0, 0}};
        JumpComponent(a2, j, m2, x2);
    }

    // Exact (A * B) mod M for 0 <= A, B < 2^32 and 0 < M < 2^32, without
    // 128-bit products: both factors are split at 2^31.
    static int64_t MultDivModP(int64_t A, int64_t B, int64_t M) {
        constexpr int64_t k31 = 2147483648LL;
        constexpr int64_t k62 = 4611686018427387904LL;
        const int64_t a1 = A / k31, a0 = A % k31;
        const int64_t b1 = B / k31, b0 = B % k31;
        int64_t t11 = (b1 * a1 * k62) % M;
        int64_t t10 = (b1 * a0 * k31) % M;
        if (t10 < 0) t10 += M;
        int64_t t01 = (b0 * a1 * k31) % M;
        if (t01 < 0) t01 += M;
        int64_t t00 = (b0 * a0) % M;
        if (t00 < 0) t00 += M;
        int64_t r = (t11 + t10 + t01 + t00) % M;
        if (r < 0) r += M;
        return r;
    }

    static int64_t DivModP(int64_t a, int64_t m) {
        int64_t r = a % m;
        if (r < 0) r += m;
        return r;
    }

    // One standard normal variate by the polar method; the partner variate
    // of the accepted pair is discarded, nothing is kept between calls.
    double normal() {
        double u1, u2;
        const double f = PolarFactor(u1, u2);
        return f * u1;
    }

    double normalMS(double m, double s) { return normal() * s + m; }

    // Equal when both deliver the same numbers from here on: the same newest
    // three values of both components, stride and constants. The scratch
    // entries x1[3] and x2[3] are not part of the state.
    friend bool operator==(const RNP2to191& a, const RNP2to191& b) {
        for (int i = 0; i < 3; ++i)
            if (a.x1[i] != b.x1[i] || a.x2[i] != b.x2[i]) return false;
        return a.stride == b.stride && a.m1 == b.m1 && a.m2 == b.m2 && a.norm == b.norm &&
               a.uni_max == b.uni_max;
    }

    void normalPair(double& n1, double& n2) {
        double u1, u2;
        const double f = PolarFactor(u1, u2);
        n1 = f * u1;
        n2 = f * u2;
    }

private:
    // Draws pairs of uniforms on (-1, 1) until one falls strictly inside the
    // unit circle (and off its centre); returns the pair and the factor that
    // turns either coordinate into a standard normal variate.
    double PolarFactor(double& u1, double& u2) {
        double s;
        do {
            u1 = 2.0 * uni() - 1.0;
            u2 = 2.0 * uni() - 1.0;
            s = u2 * u2 + u1 * u1;
        } while (s >= 1.0 || s <= 0.0);
        return std::sqrt((std::log(s) * (-2.0)) / s);
    }

    static void JumpComponent(int64_t (&a)[3][3], int32_t j, int64_t m, int64_t* x) {
        for (int32_t step = 0; step < j; ++step) {
            int64_t b[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int c = 0; c < 3; ++c) {
                    int64_t sum = 0;
                    for (int k = 0; k < 3; ++k) {
                        sum += MultDivModP(a[i][k], a[k][c], m);
                        sum = DivModP(sum, m);
                    }
                    b[i][c] = sum;
                }
            }
            for (int i = 0; i < 3; ++i)
                for (int c = 0; c < 3; ++c) a[i][c] = b[i][c];
        }
        const int64_t s0 = x[0], s1 = x[1], s2 = x[2];
        for (int c = 0; c < 3; ++c) {
            int64_t v = MultDivModP(s0, a[0][c], m);
            v = DivModP(v + MultDivModP(s1, a[1][c], m), m);
            v = DivModP(v + MultDivModP(s2, a[2][c], m), m);
            x[c] = v;
        }
    }
};

}  // namespace rnp2to191
