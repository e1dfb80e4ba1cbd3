#pragma once
// Everything of a run after the data echo: tuning, the main chains, the
// summaries and the report blocks E to G.

#include <memory>

#include "app/category_data.h"
#include "app/report_writer.h"
#include "app/user_interface.h"

namespace ordomega {

// Choices a front end may make for a run. The designed run uses the defaults.
struct AnalysisOptions {};

// Runs the stages after the data echo and writes blocks E, F and G. Returns
// the final-stage progress window, still open; the run closes it at its
// normal ending. Throws RunError or RunCancelled when the stages cannot end
// normally.
std::unique_ptr<ProgressWindow> RunAnalysisStage(const CategoryData& data, ReportWriter& report,
                                                 UserInterface& ui, const AnalysisOptions& options);

}  // namespace ordomega
