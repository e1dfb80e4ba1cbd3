#include "sampler/fast_sweep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "numerics/cmmn.h"
#include "numerics/cum_normal_batch.h"
#include "sampler/answer_terms.h"
#include "sampler/chain_progress.h"
#include "sampler/mcmc_cat.h"
#include "sampler/thread_count_choice.h"
#include "sampler/worker_pool.h"

namespace mcmc_cat {

namespace {

using cmmn::myExp;
using cmmn::sqr;

constexpr int32_t kPersonChunk = 32;   // persons per task of the score phase
constexpr int32_t kAnswerChunk = 128;  // answers per task of the other phases

// Per-thread buffers for the terms of one task.
struct TaskBuffers {
    std::vector<int32_t> x;
    std::vector<double> eta, sgm, out, up, lo;
    AnswerTermScratch scratch;
    void Reserve(size_t n) {
        if (x.size() < n) {
            x.resize(n);
            eta.resize(n);
            sgm.resize(n);
            out.resize(n);
            up.resize(n);
            lo.resize(n);
        }
    }
};

TaskBuffers& Buffers() {
    thread_local TaskBuffers buffers;
    return buffers;
}

// The standard normal variates and acceptance uniforms of one iteration, in
// the order the generator delivers them. A proposal is formed from its
// variate only when its phase begins, as normalMS forms it: variate times
// scale, plus the current value.
struct IterationDraws {
    std::vector<double> zT, uT, zMu, uMu, zL, uL, zC, uC, zS, uS;
};

// Log terms of answers with the normal distribution function at each
// answer's upper and lower boundary, column-major.
struct Terms {
    std::vector<double> log, up, lo;
    void Resize(size_t n) {
        log.resize(n);
        up.resize(n);
        lo.resize(n);
    }
};

int32_t Chunks(int64_t n, int32_t chunk) { return static_cast<int32_t>((n + chunk - 1) / chunk); }

class Sweep {
public:
    Sweep(MCMC_Cat& chain, int32_t threads)
        : ch_(chain), M_(chain.M), N_(chain.N), NB_(chain.NBndry), pool_(threads) {
        const size_t MN = static_cast<size_t>(M_) * N_;
        // Answers are indexed by int32 in the boundary lists; far more answers
        // than that could not be held in memory anyway.
        if (MN > static_cast<size_t>(INT32_MAX)) throw std::length_error("MCMC_Cat: too many answers for the sweep");
        code_.resize(MN);
        for (int32_t j = 0; j < M_; ++j)
            for (int32_t i = 0; i < N_; ++i) code_[Idx(i, j)] = (*chain.XCat)[j][i];
        term_.Resize(MN);
        trial_.Resize(MN);
        T_ = chain.T[0];
        mu_ = chain.mu[0];
        L_ = chain.Lambda[0];
        S_ = chain.sgmE[0];
        C_ = chain.C[0];
        pT_.resize(M_);
        for (auto* v : {&pMu_, &pL_, &pS_, &kept_}) v->resize(N_);
        for (IterationDraws& d : draws_) {
            d.zT.resize(M_);
            d.uT.resize(M_);
            for (auto* v : {&d.zMu, &d.uMu, &d.zL, &d.uL, &d.zS, &d.uS}) v->resize(N_);
            d.zC.resize(NB_);
            d.uC.resize(NB_);
        }
        // Boundary k (inner only) is the upper boundary of code k+1 and the
        // lower boundary of code k+2; no other answer depends on it (a
        // missing answer on none).
        affected_.resize(NB_);
        for (int32_t k = 1; k <= NB_ - 2; ++k)
            for (size_t q = 0; q < MN; ++q)
                if (code_[q] == k + 1 || code_[q] == k + 2) affected_[k].push_back(static_cast<int32_t>(q));
        size_t most = 0;
        for (const auto& a : affected_) most = std::max(most, a.size());
        affectedTerms_.resize(most);
        affectedPhi_.resize(most);
        partsLeft_ = std::make_unique<std::atomic<int32_t>[]>(static_cast<size_t>(N_));
        personChunks_ = Chunks(M_, kPersonChunk);
        // At least one (empty) part per column, so that every item's
        // decision is made also without persons.
        columnChunks_ = std::max(1, Chunks(M_, kAnswerChunk));
    }

    void Run(ordomega::UserInterface& ui) {
        ChainProgress progress(ch_, ui);
        EvalColumns(C_.data(), [this](int32_t i) { return Item{mu_[i], L_[i], S_[i]}; }, term_);
        beforeDrawAhead_ = *ch_.rn;
        if (ch_.NSimu > 0) Draw(draws_[0]);
        std::optional<ThreadCountChoice> choice;
        if (ch_.sweep_threads_timed && pool_.size() > 1)
            choice.emplace(pool_.size(), SweepThreadsFor(M_, N_, pool_.size()));
        for (int32_t it = 0; it < ch_.NSimu; ++it) {
            if (it % kProgressInterval == 0) {
                if (ch_.on_progress) ch_.on_progress(it);
                if (progress.Show(it)) {
                    // This iteration's numbers were drawn ahead; the stream
                    // is left where the literal sweep would leave it.
                    *ch_.rn = beforeDrawAhead_;
                    ch_.stopped = true;
                    break;
                }
            }
            if (!choice) {
                Iteration(it);
                continue;
            }
            pool_.SetActive(choice->Current());
            const auto start = std::chrono::steady_clock::now();
            Iteration(it);
            choice->Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        if (!ch_.keep_T_history) ch_.T[1] = T_;
    }

private:
    struct Item {
        double mu, L, S;
        bool skip = false;  // an error SD proposal at or below 0 is not evaluated
    };

    size_t Idx(int32_t i, int32_t j) const { return static_cast<size_t>(i) * M_ + j; }

    void Iteration(int32_t it) {
        d_ = &draws_[it & 1];
        ScorePhase(it);
        InterceptPhase();
        LoadingPhase();
        BoundaryPhase();
        ErrorSdPhase();
        ch_.mu[it + 1] = mu_;
        ch_.Lambda[it + 1] = L_;
        ch_.C[it + 1] = C_;
        ch_.sgmE[it + 1] = S_;
        ch_.Rel[it + 1] = Omega(N_, L_.data(), S_.data());
    }

    // Every variate and uniform of one iteration, in the literal order.
    void Draw(IterationDraws& d) {
        rnp2to191::RNP2to191& rn = *ch_.rn;
        for (int32_t j = 0; j < M_; ++j) {
            d.zT[j] = rn.normal();
            d.uT[j] = rn.uni();
        }
        for (int32_t i = 0; i < N_; ++i) {
            d.zMu[i] = rn.normal();
            d.uMu[i] = rn.uni();
        }
        for (int32_t i = 0; i < N_; ++i) {
            d.zL[i] = rn.normal();
            d.uL[i] = rn.uni();
        }
        for (int32_t k = 1; k <= NB_ - 2; ++k) {
            d.zC[k] = rn.normal();
            d.uC[k] = rn.uni();
        }
        if (ch_.fixed_sgmE) return;  // the error SDs are not sampled
        for (int32_t i = 0; i < N_; ++i) {
            d.zS[i] = rn.normal();
            d.uS[i] = rn.uni();
        }
    }

    // Person j's proposal side is its N new terms; its current side the N
    // kept terms; each starts from the prior and adds items in order.
    //
    // The stream does not depend on any decision, so one task draws the next
    // iteration's numbers while the others work on the persons.
    void ScorePhase(int32_t it) {
        double* Trow = ch_.keep_T_history ? ch_.T[it + 1].data() : nullptr;
        const IterationDraws& d = *d_;
        for (int32_t j = 0; j < M_; ++j) pT_[j] = d.zT[j] * ch_.sd_T[j] + T_[j];
        const bool drawAhead = it + 1 < ch_.NSimu;
        if (drawAhead) beforeDrawAhead_ = *ch_.rn;
        pool_.Run(personChunks_ + (drawAhead ? 1 : 0), [&](int32_t task) {
            if (task == personChunks_) {
                Draw(draws_[(it + 1) & 1]);
                return;
            }
            const int32_t c = task;
            const int32_t j0 = c * kPersonChunk, j1 = std::min(M_, j0 + kPersonChunk);
            const int32_t count = (j1 - j0) * N_;
            TaskBuffers& b = Buffers();
            b.Reserve(count);
            for (int32_t j = j0, q = 0; j < j1; ++j) {
                const double t = pT_[j];
                for (int32_t i = 0; i < N_; ++i, ++q) {
                    b.x[q] = code_[Idx(i, j)];
                    b.eta[q] = L_[i] * t + mu_[i];
                    b.sgm[q] = S_[i];
                }
            }
            LogAnswerTerms(count, b.x.data(), b.eta.data(), b.sgm.data(), NB_, C_.data(), b.out.data(), b.up.data(),
                           b.lo.data(), b.scratch);
            for (int32_t j = j0, q0 = 0; j < j1; ++j, q0 += N_) {
                double prop = sqr(pT_[j]) * -0.5;
                for (int32_t i = 0; i < N_; ++i) prop += b.out[q0 + i];
                double cur = sqr(T_[j]) * -0.5;
                for (int32_t i = 0; i < N_; ++i) cur += term_.log[Idx(i, j)];
                if (d.uT[j] < myExp(prop - cur)) {
                    T_[j] = pT_[j];
                    ++ch_.acpt_T[j];
                    for (int32_t i = 0; i < N_; ++i) {
                        term_.log[Idx(i, j)] = b.out[q0 + i];
                        term_.up[Idx(i, j)] = b.up[q0 + i];
                        term_.lo[Idx(i, j)] = b.lo[q0 + i];
                    }
                }
                if (Trow) {
                    Trow[j] = T_[j];
                } else {
                    ch_.T_sum[j] += T_[j];
                }
            }
        });
    }

    // The terms of every item's column under the parameters given by item(i)
    // and the boundaries Cv, into dest (column-major).
    //
    // decide(i), if given, runs once item i's whole column is done, on the
    // thread that finished its last part, so that a phase needs one round.
    template <class ItemFn, class DecideFn>
    void EvalColumns(const double* Cv, ItemFn item, Terms& dest, DecideFn decide) {
        for (int32_t i = 0; i < N_; ++i) partsLeft_[i].store(columnChunks_, std::memory_order_relaxed);
        pool_.Run(N_ * columnChunks_, [&](int32_t task) {
            const int32_t i = task / columnChunks_;
            EvalColumnPart(Cv, item(i), i, task % columnChunks_, dest);
            if (partsLeft_[i].fetch_sub(1, std::memory_order_acq_rel) == 1) decide(i);
        });
    }

    template <class ItemFn>
    void EvalColumns(const double* Cv, ItemFn item, Terms& dest) {
        EvalColumns(Cv, item, dest, [](int32_t) {});
    }

    void EvalColumnPart(const double* Cv, const Item& p, int32_t i, int32_t part, Terms& dest) {
        if (p.skip) return;
        const int32_t j0 = part * kAnswerChunk;
        const int32_t j1 = std::min(M_, j0 + kAnswerChunk);
        const int32_t count = j1 - j0;
        TaskBuffers& b = Buffers();
        b.Reserve(count);
        for (int32_t j = j0, q = 0; j < j1; ++j, ++q) {
            b.x[q] = code_[Idx(i, j)];
            b.eta[q] = p.L * T_[j] + p.mu;
            b.sgm[q] = p.S;
        }
        const size_t at = Idx(i, j0);
        LogAnswerTerms(count, b.x.data(), b.eta.data(), b.sgm.data(), NB_, Cv, dest.log.data() + at,
                       dest.up.data() + at, dest.lo.data() + at, b.scratch);
    }

    double ColumnSum(const std::vector<double>& v, int32_t i) const {
        double s = 0.0;
        const double* col = v.data() + Idx(i, 0);
        for (int32_t j = 0; j < M_; ++j) s += col[j];
        return s;
    }

    void KeepColumn(int32_t i) {
        const size_t a = Idx(i, 0), b = Idx(i + 1, 0);
        std::copy(trial_.log.begin() + a, trial_.log.begin() + b, term_.log.begin() + a);
        std::copy(trial_.up.begin() + a, trial_.up.begin() + b, term_.up.begin() + a);
        std::copy(trial_.lo.begin() + a, trial_.lo.begin() + b, term_.lo.begin() + a);
    }

    // Item i's proposal side is its new column, its current side the kept
    // column; the loading's current side is the kept side of the intercept.
    void InterceptPhase() {
        for (int32_t i = 0; i < N_; ++i) pMu_[i] = d_->zMu[i] * ch_.sd_mu[i] + mu_[i];
        auto item = [this](int32_t i) { return Item{pMu_[i], L_[i], S_[i]}; };
        EvalColumns(C_.data(), item, trial_, [&](int32_t i) {
            const double prop = ColumnSum(trial_.log, i);
            const double cur = ColumnSum(term_.log, i);
            if (d_->uMu[i] < myExp(prop - cur)) {
                mu_[i] = pMu_[i];
                ++ch_.acpt_mu[i];
                KeepColumn(i);
                kept_[i] = prop;
            } else {
                kept_[i] = cur;
            }
        });
    }

    void LoadingPhase() {
        for (int32_t i = 0; i < N_; ++i) pL_[i] = d_->zL[i] * ch_.sd_Lambda[i] + L_[i];
        auto item = [this](int32_t i) { return Item{mu_[i], pL_[i], S_[i]}; };
        EvalColumns(C_.data(), item, trial_, [&](int32_t i) {
            double prop = ColumnSum(trial_.log, i);
            double cur = kept_[i];
            if (ch_.loading_prior_sd > 0.0) {
                prop += LoadingLogPrior(pL_[i], ch_.loading_prior_sd);
                cur += LoadingLogPrior(L_[i], ch_.loading_prior_sd);
            }
            if (d_->uL[i] < myExp(prop - cur)) {
                L_[i] = pL_[i];
                ++ch_.acpt_Lambda[i];
                KeepColumn(i);
            }
        });
    }

    // Every kept term, person-major with items ascending, as LogP_C adds them.
    double SumAll() const {
        double s = 0.0;
        for (int32_t j = 0; j < M_; ++j)
            for (int32_t i = 0; i < N_; ++i) s += term_.log[Idx(i, j)];
        return s;
    }

    // C_ is the accepted vector A, B_ the trial vector. The current side of
    // a proposal is the last evaluated kept side, carried over proposals
    // that the order test rejects.
    void BoundaryPhase() {
        if (NB_ < 3) return;
        B_ = C_;
        bool haveCurrent = false;
        double cur = 0.0;
        for (int32_t k = 1; k <= NB_ - 2; ++k) {
            const double c = d_->zC[k] * ch_.sd_C[k] + C_[k];
            double a = -1.0;
            bool evaluated = false;
            double prop = 0.0;
            const std::vector<int32_t>& aff = affected_[k];
            if (!(c <= B_[k - 1] || c >= B_[k + 1])) {
                B_[k] = c;
                const int32_t n = static_cast<int32_t>(aff.size());
                // Only the distribution function at boundary k changes: at the
                // upper boundary of code k+1, at the lower one of code k+2;
                // the other one of each answer is the kept value.
                pool_.Run(Chunks(n, kAnswerChunk), [&](int32_t task) {
                    const int32_t p0 = task * kAnswerChunk, p1 = std::min(n, p0 + kAnswerChunk);
                    const int32_t count = p1 - p0;
                    TaskBuffers& b = Buffers();
                    b.Reserve(count);
                    double* phi = affectedPhi_.data() + p0;
                    for (int32_t p = p0, q = 0; p < p1; ++p, ++q) {
                        const int32_t idx = aff[p];
                        const int32_t i = idx / M_, j = idx % M_;
                        const double eta = L_[i] * T_[j] + mu_[i];
                        phi[q] = (B_[k] - eta) / S_[i];
                    }
                    cmmn::Cum_NormalKC_batch(phi, phi, static_cast<size_t>(count));
                    for (int32_t p = p0, q = 0; p < p1; ++p, ++q) {
                        const size_t idx = static_cast<size_t>(aff[p]);
                        const double P = code_[idx] == k + 1 ? phi[q] - term_.lo[idx] : term_.up[idx] - phi[q];
                        affectedTerms_[p] = cmmn::myLog(P);
                    }
                });
                if (!haveCurrent) {
                    cur = SumAll();
                    haveCurrent = true;
                }
                SwapAffected(aff, k);
                prop = SumAll();
                evaluated = true;
                a = myExp(prop - cur);
            }
            if (d_->uC[k] < a) {
                C_[k] = B_[k];
                ++ch_.acpt_C[k];
                cur = prop;
            } else {
                if (evaluated) SwapAffected(aff, k);
                B_[k] = C_[k];
            }
        }
    }

    // Exchanges the kept terms of the answers boundary k touches with the
    // trial ones, together with the distribution function at boundary k.
    void SwapAffected(const std::vector<int32_t>& aff, int32_t k) {
        for (size_t p = 0; p < aff.size(); ++p) {
            const size_t idx = static_cast<size_t>(aff[p]);
            std::swap(term_.log[idx], affectedTerms_[p]);
            std::swap(code_[idx] == k + 1 ? term_.up[idx] : term_.lo[idx], affectedPhi_[p]);
        }
    }

    void ErrorSdPhase() {
        if (ch_.fixed_sgmE) return;
        for (int32_t i = 0; i < N_; ++i) pS_[i] = d_->zS[i] * ch_.sd_sgmE[i] + S_[i];
        auto item = [this](int32_t i) { return Item{mu_[i], L_[i], pS_[i], pS_[i] <= 0.0}; };
        EvalColumns(C_.data(), item, trial_, [&](int32_t i) {
            double a = -1.0;
            double prop = 0.0;
            if (!(pS_[i] <= 0.0)) {
                prop = ColumnSum(trial_.log, i);
                a = myExp(prop - ColumnSum(term_.log, i));
            }
            if (d_->uS[i] < a) {
                S_[i] = pS_[i];
                ++ch_.acpt_sgmE[i];
                KeepColumn(i);
            }
        });
    }

    MCMC_Cat& ch_;
    const int32_t M_, N_, NB_;
    WorkerPool pool_;
    std::vector<int32_t> code_;       // XCat, column-major
    Terms term_;   // kept terms of every answer under the current state
    Terms trial_;  // proposal-side terms of an item phase
    std::vector<double> T_, mu_, L_, S_, C_, B_;  // the current state
    std::vector<double> pT_, pMu_, pL_, pS_;  // this phase's proposals
    IterationDraws draws_[2];  // this iteration's numbers and the next one's
    const IterationDraws* d_ = nullptr;
    rnp2to191::RNP2to191 beforeDrawAhead_;
    std::vector<double> kept_;        // kept side of each item's intercept update
    std::unique_ptr<std::atomic<int32_t>[]> partsLeft_;  // per item, parts of its column to go
    std::vector<std::vector<int32_t>> affected_;  // answers that boundary k touches
    std::vector<double> affectedTerms_, affectedPhi_;
    int32_t personChunks_ = 0, columnChunks_ = 0;
};

}  // namespace

int32_t SweepThreadsFor(int32_t M, int32_t N, int32_t available) {
    // Below about this many answers per thread, one more thread costs more
    // in waiting than it saves.
    constexpr int64_t kAnswersPerThread = 1000;
    const int64_t byWork = std::max<int64_t>(1, static_cast<int64_t>(M) * N / kAnswersPerThread);
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(available, byWork)));
}

void RunSweep(MCMC_Cat& chain, ordomega::UserInterface& ui) {
    Sweep sweep(chain, std::max(1, chain.sweep_threads));
    sweep.Run(ui);
}

}  // namespace mcmc_cat
