#include "numerics/convergence.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "numerics/all_finite.h"

namespace convergence {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameLengths(const Chains& chains) {
    for (const auto& c : chains)
        if (c.size() != chains.front().size()) return false;
    return true;
}

// True when every draw of every chain has the same value: rounding in the
// mean would otherwise leave a tiny variance instead of exactly zero.
bool AllEqual(const Chains& chains) {
    for (const auto& c : chains)
        for (double v : c)
            if (v != chains.front().front()) return false;
    return true;
}

bool AllFinite(const Chains& chains) {
    for (const auto& c : chains)
        if (!cmmn::AllFinite(c)) return false;
    return true;
}

double Mean(std::span<const double> x) {
    double sum = 0.0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

// Sample variance with the n - 1 divisor.
double Variance(std::span<const double> x) {
    const double m = Mean(x);
    double sum = 0.0;
    for (double v : x) sum += (v - m) * (v - m);
    return sum / static_cast<double>(x.size() - 1);
}

// Autocovariance at lag t with the 1/n divisor, which keeps the sequence
// positive semi-definite.
double Autocovariance(std::span<const double> x, double mean, std::size_t t) {
    const std::size_t n = x.size();
    double sum = 0.0;
    for (std::size_t i = 0; i + t < n; ++i) sum += (x[i] - mean) * (x[i + t] - mean);
    return sum / static_cast<double>(n);
}

// Quantile of sorted values, interpolated between neighbouring order
// statistics at position (n - 1) p.
double SortedQuantile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t lo = static_cast<std::size_t>(std::floor(h));
    if (lo + 1 >= sorted.size()) return sorted.back();
    return sorted[lo] + (h - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

std::vector<double> Pooled(const Chains& chains) {
    std::vector<double> all;
    for (const auto& c : chains) all.insert(all.end(), c.begin(), c.end());
    return all;
}

Chains Views(const std::vector<std::vector<double>>& chains) {
    Chains views;
    for (const auto& c : chains) views.emplace_back(c);
    return views;
}

// R-hat of chains taken as they are: sqrt(var+ / W), with W the mean
// within-chain variance and var+ = (n - 1) / n W + B / n.
double BasicRhat(const Chains& chains) {
    const std::size_t m = chains.size();
    if (m < 2 || !SameLengths(chains) || chains.front().size() < 2 || !AllFinite(chains)) return kNaN;
    const double n = static_cast<double>(chains.front().size());
    std::vector<double> means;
    double w = 0.0;
    for (const auto& c : chains) {
        means.push_back(Mean(c));
        w += Variance(c);
    }
    w /= static_cast<double>(m);
    const double b_over_n = Variance(means);
    const double var_plus = (n - 1.0) / n * w + b_over_n;
    if (w == 0.0) return var_plus == 0.0 ? kNaN : std::numeric_limits<double>::infinity();
    return std::sqrt(var_plus / w);
}

std::vector<std::vector<double>> Folded(const Chains& chains) {
    std::vector<double> sorted = Pooled(chains);
    std::sort(sorted.begin(), sorted.end());
    const double median = SortedQuantile(sorted, 0.5);
    std::vector<std::vector<double>> folded;
    for (const auto& c : chains) {
        auto& f = folded.emplace_back();
        for (double v : c) f.push_back(std::fabs(v - median));
    }
    return folded;
}

// Effective sample size of the indicator x <= q over the chains.
double IndicatorEss(const Chains& chains, double q) {
    std::vector<std::vector<double>> ind;
    for (const auto& c : chains) {
        auto& i = ind.emplace_back();
        for (double v : c) i.push_back(v <= q ? 1.0 : 0.0);
    }
    return EffectiveSampleSize(Views(ind));
}

}  // namespace

double EffectiveSampleSize(const Chains& chains) {
    const std::size_t m = chains.size();
    if (m == 0 || !SameLengths(chains) || !AllFinite(chains)) return kNaN;
    const std::size_t n = chains.front().size();
    if (n < 4 || AllEqual(chains)) return kNaN;
    const double nd = static_cast<double>(n);
    const double md = static_cast<double>(m);

    std::vector<double> means;
    for (const auto& c : chains) means.push_back(Mean(c));
    double w = 0.0;  // mean within-chain variance
    for (std::size_t k = 0; k < m; ++k) w += Autocovariance(chains[k], means[k], 0) * nd / (nd - 1.0);
    w /= md;
    double var_plus = (nd - 1.0) / nd * w;
    if (m > 1) var_plus += Variance(means);
    if (!(w > 0.0) || !(var_plus > 0.0)) return kNaN;

    // Combined autocorrelation at lag t: 1 - (W - mean of s_m^2 rho_m(t)) / var+.
    auto rho = [&](std::size_t t) {
        double sum = 0.0;
        for (std::size_t k = 0; k < m; ++k) sum += Autocovariance(chains[k], means[k], t) * nd / (nd - 1.0);
        return 1.0 - (w - sum / md) / var_plus;
    };

    // Geyer: sum the pairs P_k = rho(2k) + rho(2k+1) while they are positive,
    // each pair capped by the one before it (initial monotone sequence).
    double pair_sum = 0.0;
    double prev_pair = std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t + 1 < n; t += 2) {
        double pair = rho(t) + rho(t + 1);
        if (!(pair > 0.0)) break;
        pair = std::min(pair, prev_pair);
        pair_sum += pair;
        prev_pair = pair;
    }
    const double total = md * nd;
    // Antithetic chains can make tau tiny; the floor keeps the estimate at
    // most total * log10(total), as usual for this estimator.
    const double tau = std::max(-1.0 + 2.0 * pair_sum, 1.0 / std::log10(total));
    return total / tau;
}

double EffectiveSampleSize(std::span<const double> chain) { return EffectiveSampleSize(Chains{chain}); }

double McseMean(std::span<const double> chain) {
    const double ess = EffectiveSampleSize(chain);
    if (std::isnan(ess)) return kNaN;
    return std::sqrt(Variance(chain)) / std::sqrt(ess);
}

double InverseNormalCdf(double p) {
    if (std::isnan(p) || p < 0.0 || p > 1.0) return kNaN;
    if (p == 0.0) return -std::numeric_limits<double>::infinity();
    if (p == 1.0) return std::numeric_limits<double>::infinity();
    if (p == 0.5) return 0.0;
    // Work in the lower tail, where Phi and p are both small and exact;
    // 1 - p is exact for p in (0.5, 1).
    if (p > 0.5) return -InverseNormalCdf(1.0 - p);

    // Boost.Math's quantile is closer near p = 1/2 but differs from this in
    // the last bits for about half of the rank probabilities, which moves the
    // last bits of R-hat and bulk ESS in the JSON summary of some runs; this
    // function is kept so that those summaries stay as they were.
    // Rational starting value (absolute error below 4.5e-4), then Halley
    // steps on Phi(z) - p, each of which roughly triples the correct digits.
    const double t = std::sqrt(-2.0 * std::log(p));
    double z = -(t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                         (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308))));
    const double sqrt_2pi = 2.5066282746310002;
    for (int step = 0; step < 3; ++step) {
        const double e = 0.5 * std::erfc(-z / std::sqrt(2.0)) - p;
        const double u = e * sqrt_2pi * std::exp(z * z / 2.0);
        z = z - u / (1.0 + z * u / 2.0);
    }
    return z;
}

std::vector<std::vector<double>> RankNormalise(const Chains& chains) {
    std::vector<std::pair<double, std::size_t>> order;  // value, pooled position
    for (const auto& c : chains)
        for (double v : c) order.emplace_back(v, order.size());
    std::sort(order.begin(), order.end());

    const std::size_t s = order.size();
    std::vector<double> score(s);
    const double denom = static_cast<double>(s) + 0.25;
    for (std::size_t i = 0; i < s;) {
        std::size_t j = i;
        while (j + 1 < s && order[j + 1].first == order[i].first) ++j;
        // Ranks i+1 .. j+1 are tied: all get their average.
        const double rank = (static_cast<double>(i + 1) + static_cast<double>(j + 1)) / 2.0;
        const double z = InverseNormalCdf((rank - 0.375) / denom);
        for (std::size_t k = i; k <= j; ++k) score[order[k].second] = z;
        i = j + 1;
    }

    std::vector<std::vector<double>> out;
    std::size_t pos = 0;
    for (const auto& c : chains) {
        out.emplace_back(score.begin() + static_cast<std::ptrdiff_t>(pos),
                         score.begin() + static_cast<std::ptrdiff_t>(pos + c.size()));
        pos += c.size();
    }
    return out;
}

Chains SplitChains(const Chains& chains) {
    Chains halves;
    for (const auto& c : chains) {
        const std::size_t half = c.size() / 2;
        halves.push_back(c.subspan(0, half));
        halves.push_back(c.subspan(c.size() - half, half));
    }
    return halves;
}

double RankNormalisedSplitRhat(const Chains& chains) {
    if (chains.empty() || !SameLengths(chains) || !AllFinite(chains)) return kNaN;
    const Chains split = SplitChains(chains);
    const auto bulk = RankNormalise(split);
    const auto folded = Folded(split);
    const auto tail = RankNormalise(Views(folded));
    const double r_bulk = BasicRhat(Views(bulk));
    const double r_tail = BasicRhat(Views(tail));
    if (std::isnan(r_bulk) || std::isnan(r_tail)) return kNaN;
    return std::max(r_bulk, r_tail);
}

double BulkEss(const Chains& chains) {
    if (chains.empty() || !SameLengths(chains) || !AllFinite(chains)) return kNaN;
    return EffectiveSampleSize(Views(RankNormalise(SplitChains(chains))));
}

double TailEss(const Chains& chains) {
    if (chains.empty() || !SameLengths(chains) || !AllFinite(chains)) return kNaN;
    const Chains split = SplitChains(chains);
    std::vector<double> sorted = Pooled(split);
    if (sorted.empty()) return kNaN;
    std::sort(sorted.begin(), sorted.end());
    const double lower = IndicatorEss(split, SortedQuantile(sorted, 0.05));
    const double upper = IndicatorEss(split, SortedQuantile(sorted, 0.95));
    if (std::isnan(lower) || std::isnan(upper)) return kNaN;
    return std::min(lower, upper);
}

MultiChainDiagnostics DiagnoseChains(const Chains& chains) {
    return {RankNormalisedSplitRhat(chains), BulkEss(chains), TailEss(chains)};
}

}  // namespace convergence
