#pragma once
// Data the reader accepts but the model cannot be fitted to.

#include "app/category_data.h"

namespace ordomega {

// Throws RunError with a message for the user when the data cannot be
// analysed (fewer than 2 categories, no selected variable, no data row).
void CheckAnalysable(const CategoryData& data);

}  // namespace ordomega
