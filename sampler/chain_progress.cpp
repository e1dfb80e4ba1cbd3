#include "sampler/chain_progress.h"

#include "sampler/mcmc_cat.h"

namespace mcmc_cat {

ChainProgress::ChainProgress(const MCMC_Cat& chain, ordomega::UserInterface& ui)
    : ui_(ui), window_(ui.OpenProgress()), NSimu_(chain.NSimu), tail_("/") {
    tail_ += std::to_string(NSimu_);
    window_->SetMsg(chain.header_msg);
}

bool ChainProgress::Show(int32_t it) {
    std::string text = "isimu(Cat) = ";
    text += std::to_string(it);
    text += tail_;
    window_->ShowProgress(text, ordomega::ProgressNumbers{it, NSimu_});
    ui_.ProcessEvents();
    return ui_.StopRequested();
}

}  // namespace mcmc_cat
