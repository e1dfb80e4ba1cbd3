#pragma once
// Data the reader accepts but the model cannot be fitted to.

#include "io/category_data.h"

namespace ordomega {

// The fewest answers in the middle categories 2 .. K-1 that a selected item
// needs. The model has no prior on an item's intercept, loading and error SD;
// along (mu + 1, Lambda, sgmE) scaled by c the probabilities of codes 1 and K
// stay fixed while each middle answer's probability falls like 1/c, so the
// posterior mass along that ray grows like c^(2 - m) for m middle answers:
// it is improper, and the sampler drifts for ever, whenever m <= 3.
inline constexpr int kMinMiddleAnswers = 4;

// Throws RunError with a message for the user when the data cannot be
// analysed: fewer than 3 categories (with 2 there is no middle category and
// omega is not identified), no selected variable, no data row, or a selected
// item with fewer than kMinMiddleAnswers middle answers (naming every such
// item). The memory check counts the summaries of omega with each item left
// out when itemDropped (AnalysisOptions::itemDropped) asks for them.
void CheckAnalysable(const CategoryData& data, bool itemDropped = false);

}  // namespace ordomega
