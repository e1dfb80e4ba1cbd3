#include "run/analysable_data.h"

#include <string>

#include "base/memory_budget.h"
#include "base/run_error.h"
#include "sampler/memory_need.h"

namespace ordomega {

void CheckAnalysable(const CategoryData& data, bool itemDropped) {
    if (data.nCat < 2) {
        throw RunError("The data cannot be analysed: the number of categories is " +
                       std::to_string(data.nCat) + ", but at least 3 are needed.");
    }
    if (data.nCat == 2) {
        throw RunError(
            "The data cannot be analysed: this model needs at least three answer categories, "
            "but the data have two. With two categories the items' loadings and error SDs are "
            "not identified, so omega cannot be estimated.");
    }
    if (data.N == 0) {
        throw RunError(
            "The data cannot be analysed: no variable is selected (no selection flag is 1).");
    }
    if (data.M == 0) {
        throw RunError("The data cannot be analysed: the data block holds no rows.");
    }

    std::string sparse;
    int sparseCount = 0;
    for (int32_t i = 0; i < data.N; ++i) {
        int middle = 0;
        for (const auto& row : data.XCat)
            if (static_cast<size_t>(i) < row.size() && row[i] >= 2 && row[i] <= data.nCat - 1)
                ++middle;
        if (middle >= kMinMiddleAnswers) continue;
        if (sparseCount > 0) sparse += ", ";
        const std::string name = static_cast<size_t>(i) < data.selNames.size() ? data.selNames[i] : "";
        sparse += "\"" + name + "\" (" + std::to_string(middle) +
                  (middle == 1 ? " answer)" : " answers)");
        ++sparseCount;
    }
    if (sparseCount > 0) {
        throw RunError(
            "The data cannot be analysed: every selected item needs at least " +
            std::to_string(kMinMiddleAnswers) + " answers in the middle categories 2 to " +
            std::to_string(data.nCat - 1) +
            ", or its loading and error SD cannot be estimated. Too few in " +
            (sparseCount == 1 ? "item " : "items ") + sparse + ".");
    }

    // The chains keep every draw in memory; a run that cannot have that much
    // is refused now rather than failing or being killed during the chains.
    CheckMemoryAvailable(mcmc_cat::SamplingPeakBytes({data.XCat, data.M, data.N, data.NBndry}, itemDropped),
                    "the sampler's draw tables for " + std::to_string(data.M) + " persons, " +
                        std::to_string(data.N) + " items and " + std::to_string(data.nCat) + " categories");
}

}  // namespace ordomega
