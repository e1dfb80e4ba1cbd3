#pragma once
// Convergence diagnostics of MCMC draws: the effective sample size of one or
// several chains (autocorrelations truncated and smoothed by Geyer's initial
// monotone sequence), the Monte Carlo standard error of the mean, and the
// rank-normalised split R-hat with the bulk and tail effective sample sizes
// (Vehtari, Gelman, Simpson, Carpenter and Buerkner, 2021).
//
// Every sum runs in ascending index order (chain by chain, draw by draw), so
// the results are fully determined by the draws. A result that cannot be
// computed (too few draws, a constant chain) is NaN.

#include <span>
#include <vector>

namespace convergence {

// Draws of several chains of equal length; each span views one chain.
using Chains = std::vector<std::span<const double>>;

// Effective sample size of the chains taken as they are (not split, not
// rank-normalised). With one chain this is the classic autocorrelation
// estimate n / tau. Needs chains of one common length of at least four
// finite draws that are not all equal.
double EffectiveSampleSize(const Chains& chains);
double EffectiveSampleSize(std::span<const double> chain);

// Monte Carlo standard error of the mean of one chain: its standard
// deviation divided by the square root of its effective sample size.
double McseMean(std::span<const double> chain);

// Standard normal quantile function: z with Phi(z) = p, for 0 < p < 1
// (-inf at 0, +inf at 1, NaN outside). Within 1e-15 of the exact quantile,
// and within a few units in the last place where |z| > 0.1; near p = 1/2,
// where z is tiny, the error is small in absolute terms only.
double InverseNormalCdf(double p);

// The draws of all chains replaced by normal scores of their pooled ranks:
// Phi^-1((r - 3/8) / (S + 1/4)) with r the rank among all S draws (ties get
// their average rank). Same shape as the input.
std::vector<std::vector<double>> RankNormalise(const Chains& chains);

// Each chain cut into its first and its second half; with an odd length the
// middle draw is left out.
Chains SplitChains(const Chains& chains);

// Rank-normalised split R-hat: the larger of the R-hat of the rank-normalised
// split chains (bulk) and of the rank-normalised split chains of the folded
// draws |x - median| (tails). Near 1 when the chains agree.
double RankNormalisedSplitRhat(const Chains& chains);

// Effective sample size of the rank-normalised split chains: how well the
// centre of the distribution is explored.
double BulkEss(const Chains& chains);

// The smaller effective sample size of the indicators x <= q5 and x <= q95
// over the split chains (q the 5 % and 95 % quantiles of the pooled draws):
// how well the tails are explored.
double TailEss(const Chains& chains);

// The three multi-chain diagnostics together, as the run reports them.
struct MultiChainDiagnostics {
    double rhat;
    double bulk_ess;
    double tail_ess;
};
MultiChainDiagnostics DiagnoseChains(const Chains& chains);

}  // namespace convergence
