#include "run/run_analysis.h"

#include "run/analysable_data.h"
#include "run/data_warnings.h"
#include "io/data_set_reader.h"
#include "io/report_file.h"
#include "io/report_writer.h"
#include "base/run_error.h"

namespace ordomega {

AnalysisResult RunAnalysis(DataFile& dataFile, const std::string& reportPath, UserInterface& ui,
                           const AnalysisOptions& options) {
    if (!dataFile.IsOpen()) throw RunError("The data file " + dataFile.Path() + " is not open.");
    // Creating the report over the data file would destroy the data.
    if (dataFile.IsSameFileAs(reportPath)) {
        throw RunError("The report file " + reportPath + " is the data file " + dataFile.Path() +
                       "; choose another name for the report.");
    }
    ReportFile reportFile(reportPath);
    ReportWriter report(reportFile);

    report.WriteFirstLine(dataFile.Path());
    InputWarnings warnings;
    std::optional<CategoryData> data = ReadDataSet(dataFile, report, options.input, &warnings);
    if (!data) {
        // The designed ending; the warnings wait for a run that analyses.
        ui.ShowWarningBox("Invalid Data Value");
        reportFile.Commit();
        dataFile.Close();
        ui.ShowMessageBox(reportPath + " was saved.");
        return {RunOutcome::InvalidData, {}, warnings.Texts()};
    }
    report.WriteDataEcho(*data);
    CheckAnalysable(*data, options.itemDropped);
    AddDataWarnings(*data, warnings);
    // Shown before the long analysis, so that the user can still stop it.
    if (!warnings.Empty()) ui.ShowInputWarnings(warnings.Texts());

    FinishedStages stages = RunAnalysisStage(*data, report, ui, options);
    data.reset();
    stages.finalStage.reset();
    reportFile.Commit();
    dataFile.Close();
    ui.ShowMessageBox(reportPath + " was saved.");
    return {RunOutcome::Saved, std::move(stages.result), warnings.Texts()};
}

}  // namespace ordomega
