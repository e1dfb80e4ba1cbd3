#include "app/analysable_data.h"

#include <string>

#include "app/run_error.h"

namespace ordomega {

void CheckAnalysable(const CategoryData& data) {
    if (data.nCat < 2) {
        throw RunError("The data cannot be analysed: the number of categories is " +
                       std::to_string(data.nCat) + ", but at least 2 are needed.");
    }
    if (data.N == 0) {
        throw RunError(
            "The data cannot be analysed: no variable is selected (no selection flag is 1).");
    }
    if (data.M == 0) {
        throw RunError("The data cannot be analysed: the data block holds no rows.");
    }
}

}  // namespace ordomega
