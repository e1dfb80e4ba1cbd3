#pragma once
// The likely causes, for the user, of draws that do not settle or become
// infinite: ends every message of a run that fails for that reason, whether
// the tuning or the main chains noticed it.

namespace mcmc_cat {

inline constexpr char kTooFewPersonsText[] =
    "This usually happens when the data have too few persons for the model, or when some"
    " answer categories were chosen by nobody. No report was completed.";

}  // namespace mcmc_cat
