#pragma once
// One analysis run, from the opened data file to the saved report. Used by
// both front ends and by the tests.

#include <string>
#include <vector>

#include "run/analysis_stage.h"
#include "io/data_file.h"
#include "base/user_interface.h"

namespace ordomega {

enum class RunOutcome {
    Saved,        // a complete report was saved
    InvalidData,  // the report of the invalid rows was saved
};

// How a run ended and, when its report was saved, what the stages computed.
struct AnalysisResult {
    RunOutcome outcome = RunOutcome::InvalidData;
    AnalysisStageResult stages;  // empty unless outcome is Saved
    std::vector<std::string> warnings;  // about the input; shown through the UI only for a Saved run
};

// Writes the report of the data file to reportPath: first line, category
// count, then the invalid rows or the data echo and the analysis stages.
// Returns how the run ended, with what the stages computed for a saved report.
// Shows "Invalid Data Value" (as a warning) and "<reportPath> was saved."
// through ui. When the data have been read and checked and the analysis is
// about to start, the input warnings, if there are any, are shown once
// (UserInterface::ShowInputWarnings); the invalid-data ending shows none. The report is built in a temporary file beside the target and
// moved over it only at one of the two endings above; any other ending throws
// RunError (or RunCancelled) and leaves an existing file at reportPath as it
// was. A report path that leads to the data file itself is refused before
// anything is written. Closes the data file at both endings.
AnalysisResult RunAnalysis(DataFile& dataFile, const std::string& reportPath, UserInterface& ui,
                           const AnalysisOptions& options = {});

}  // namespace ordomega
