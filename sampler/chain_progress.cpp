#include "sampler/chain_progress.h"

#include "sampler/mcmc_cat.h"

namespace mcmc_cat {

ChainProgress::ChainProgress(const MCMC_Cat& chain, ordomega::UserInterface& ui)
    : ui_(ui), window_(ui.OpenProgress()), numbers_(chain.progress_numbers), tail_("/") {
    numbers_.total = chain.NSimu;
    tail_ += std::to_string(chain.NSimu);
    window_->SetMsg(chain.header_msg);
}

bool ChainProgress::Show(int32_t it) {
    std::string text = "isimu(Cat) = ";
    text += std::to_string(it);
    text += tail_;
    numbers_.done = it;
    window_->ShowProgress(text, numbers_);
    ui_.ProcessEvents();
    return ui_.StopRequested();
}

}  // namespace mcmc_cat
