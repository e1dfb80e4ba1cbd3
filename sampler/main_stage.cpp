#include "sampler/main_stage.h"

#include <exception>
#include <string>
#include <thread>

#include "app/run_error.h"

namespace mcmc_cat {

namespace {

// Starts one thread per chain in order and joins them in order. A chain's
// exception is caught on its own thread and handed back here.
void RunChainsInParallel(std::array<MCMC_Cat, kMainChains>& chains,
                         ordomega::UserInterface& ui) {
    std::array<std::exception_ptr, kMainChains> errors{};
    std::array<std::thread, kMainChains> threads;
    std::exception_ptr startError;
    for (int32_t k = 0; k < kMainChains; ++k) {
        try {
            threads[k] = std::thread([&chains, &errors, &ui, k] {
                try {
                    chains[k].do_mcmc(ui);
                } catch (...) {
                    errors[k] = std::current_exception();
                }
            });
        } catch (...) {
            // The threads already running are still joined below.
            startError = std::current_exception();
            break;
        }
    }
    for (int32_t k = 0; k < kMainChains; ++k)
        if (threads[k].joinable()) threads[k].join();

    if (startError) {
        try {
            std::rethrow_exception(startError);
        } catch (const std::exception& e) {
            throw ordomega::RunError(std::string("The sampler could not start its threads: ") +
                                     e.what());
        }
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    for (const MCMC_Cat& chain : chains)
        if (chain.stopped) throw ordomega::RunCancelled();
}

}  // namespace

MainStageResult RunMainStage(const CatMatrix& XCat, int32_t M, int32_t N, int32_t NBndry,
                             const StartValues& sv,
                             const std::array<int32_t, kMainChains>& jumps,
                             ordomega::UserInterface& ui, int32_t iterations) {
    std::array<MCMC_Cat, kMainChains> chains;
    for (int32_t k = 0; k < kMainChains; ++k) {
        chains[k].header_msg = "Main-" + std::to_string(k);
        chains[k].Init(jumps[k], M, N, NBndry, XCat, iterations, sv.init_Lambda, sv.init_C,
                       sv.init_sgmE, sv.init_T, sv.init_mu, sv.init_sd_Lambda, sv.init_sd_C,
                       sv.init_sd_T, sv.init_sd_sgmE, sv.init_sd_mu);
    }
    RunChainsInParallel(chains, ui);

    MainStageResult result;
    const double pooled = static_cast<double>(kMainChains) * iterations;  // 40000.0
    result.meanMu.assign(N, 0.0);
    result.meanLambda.assign(N, 0.0);
    result.meanSgmE.assign(N, 0.0);
    for (int32_t i = 0; i < N; ++i) {
        double sMu = 0.0, sLambda = 0.0, sSgmE = 0.0;
        for (const MCMC_Cat& chain : chains) {
            for (int32_t r = 1; r <= iterations; ++r) {
                sMu += chain.mu[r][i];
                sLambda += chain.Lambda[r][i];
                sSgmE += chain.sgmE[r][i];
            }
        }
        result.meanMu[i] = sMu / pooled;
        result.meanLambda[i] = sLambda / pooled;
        result.meanSgmE[i] = sSgmE / pooled;
    }

    result.OmegaDraws.resize(static_cast<size_t>(kMainChains) * iterations);
    for (int32_t k = 0; k < kMainChains; ++k) {
        const MCMC_Cat& chain = chains[k];
        result.omegaTraces[k].assign(chain.Rel.begin() + 1, chain.Rel.end());
        result.rates[k] = RatesOf(chain);
        for (int32_t i = 0; i < iterations; ++i)
            result.OmegaDraws[static_cast<size_t>(k) * iterations + i] = chain.Rel[i + 1];
    }
    return result;
}

}  // namespace mcmc_cat
