#include "app/analysis_stage.h"

#include "app/run_error.h"

namespace ordomega {

std::unique_ptr<ProgressWindow> RunAnalysisStage(const CategoryData&, ReportWriter&, UserInterface&,
                                                 const AnalysisOptions&) {
    throw RunError(
        "The analysis stages (tuning, chains, summaries) are not built yet; "
        "the report was not completed.");
}

}  // namespace ordomega
