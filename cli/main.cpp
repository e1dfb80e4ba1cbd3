// ordomega-cli DATA_FILE REPORT_FILE: one analysis run from the command line.

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/console.h"
#include "cli/cli_options.h"
#include "cli/console_user_interface.h"
#include "cli/output_targets.h"
#include "base/failure_message.h"
#include "extras/cutoff_probabilities.h"
#include "extras/further_analyses_text.h"
#include "extras/html_page.h"
#include "extras/json_summary.h"
#include "extras/posterior_plot.h"
#include "io/report_file.h"
#include "extras/run_diagnostics.h"
#include "run/run_analysis.h"
#include "base/run_error.h"
#include "base/system_error_text.h"
#include "extras/sha256.h"
#include "extras/version.h"

namespace {

constexpr int kExitSaved = 0;
constexpr int kExitInvalidData = 1;
constexpr int kExitFailure = 2;

// The failures whose own text is not written for the user.
const ordomega::FailureWording kFailureWording{
    .outOfMemory = "out of memory; the report was not completed.",
    .beforeOther = "unexpected failure: ",
    .afterOther = "",
    .unknown = "unexpected failure; the report was not completed.",
};

void WriteError(const std::string& text) { ordomega::platform::WriteText(ordomega::platform::StandardStream::Error, text); }

// Writes text to standard output; the errno of a failed write, or 0.
int WriteOutput(const std::string& text) {
    errno = 0;
    if (ordomega::platform::WriteText(ordomega::platform::StandardStream::Output, text)) return 0;
    return errno != 0 ? errno : EIO;
}

int Fail(const std::string& message) {
    WriteError("ordomega-cli: " + message + "\n");
    return kExitFailure;
}

// Everything written to standard output must have arrived: a run whose
// "was saved." line (or help text) was lost on a full disk or a closed pipe
// does not end as a success. `saved` names what was saved all the same.
int CheckedExit(int status, const std::string& saved = "", int earlierError = 0) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = earlierError != 0 ? earlierError : errno != 0 ? errno : EIO;
    return Fail("cannot write to standard output: " + ordomega::SystemErrorText(error) +
                (saved.empty() ? "." : " (" + saved + " was saved)."));
}

// At the invalid-data ending the extra outputs are not written; say so, so
// that a script does not look for them.
void SayExtrasNotWritten(const ordomega::cli::CliOptions& options) {
    std::vector<std::string> named;
    if (!options.jsonPath.empty()) named.push_back("the JSON summary " + options.jsonPath);
    if (!options.plotPath.empty()) named.push_back("the plot " + options.plotPath);
    if (!options.htmlPath.empty()) named.push_back("the HTML page " + options.htmlPath);
    if (named.empty()) return;
    std::string files;
    for (std::size_t i = 0; i < named.size(); ++i)
        files += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    WriteError("ordomega-cli: " + files + (named.size() == 1 ? " was" : " were") +
               " not written, as the data hold invalid category values.\n");
}

// The --json, --plot and --html files, opened before the run so that a folder that
// cannot take them is reported at once rather than after the analysis. They
// stay unnamed until they are written after a complete report; a run that
// fails leaves nothing of them behind.
struct ExtraOutputs {
    std::optional<ordomega::ReportFile> json, plot, html;
};

void OpenExtraOutputs(const ordomega::cli::CliOptions& options, ExtraOutputs& out) {
    if (!options.jsonPath.empty()) out.json.emplace(options.jsonPath, "JSON summary file");
    if (!options.plotPath.empty()) out.plot.emplace(options.plotPath, "plot file");
    if (!options.htmlPath.empty()) out.html.emplace(options.htmlPath, "HTML page");
}

// After a saved report: the diagnostics on standard error, then the extra
// outputs that were asked for. A failure here still fails the run (exit 2),
// and the message says that the report itself was saved.
void FinishRun(const ordomega::cli::CliOptions& options, const std::string& dataSha256,
               const ordomega::AnalysisResult& run, ExtraOutputs& outputs) {
    const ordomega::AnalysisStageResult& result = run.stages;
    using namespace ordomega;
    const RunDiagnostics diagnostics = DiagnoseRun(result, options.independentChains);
    WriteError(DiagnosticsText(diagnostics));
    WriteError(ItemDroppedText(result));
    WriteError(CutoffProbabilitiesText(CutoffProbabilities(result.main.OmegaDraws, options.cutoffs),
                                       result.main.OmegaDraws.size()));
    SummaryContext context;
    context.dataPath = options.dataPath;
    context.dataSha256 = dataSha256;
    context.reportPath = options.reportPath;
    context.jsonPath = options.jsonPath;
    context.plotPath = options.plotPath;
    context.htmlPath = options.htmlPath;
    context.independentChains = options.independentChains;
    context.cutoffs = options.cutoffs;
    context.inputWarnings = run.warnings;
    try {
        if (outputs.json) {
            outputs.json->Append(JsonSummary(context, result, diagnostics));
            outputs.json->Commit();
        }
        if (outputs.plot) {
            outputs.plot->Append(PosteriorPlotSvg(PlotDataOf(result, options.dataPath, options.independentChains)));
            outputs.plot->Commit();
        }
        if (outputs.html) {
            outputs.html->Append(HtmlPage(context, result, diagnostics, diagnostics.warnings));
            outputs.html->Commit();
        }
    } catch (const RunError& e) {
        throw RunError(std::string(e.what()) + " (the report " + options.reportPath + " was saved)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ordomega;
    // A file-size limit then makes a write fail with a message instead of
    // killing the program.
    platform::PrepareCommandLineProcess();
    try {
        const cli::CliOptions options = cli::ParseCommandLine(platform::CommandLineArguments(argc, argv));
        if (options.help) return CheckedExit(kExitSaved, "", WriteOutput(cli::HelpText()));
        if (options.version) {
            return CheckedExit(kExitSaved, "", WriteOutput(std::string("ordomega-cli ") + ProgramVersion() + "\n"));
        }
        cli::ConsoleUserInterface ui;
        DataFile data = OpenDataFile(options.dataPath);
        cli::CheckOutputTargets(options, data);
        // The digest is taken from the open file that the run reads.
        const std::string dataSha256 = options.jsonPath.empty() && options.htmlPath.empty() ? std::string()
                                       : data.InMemory() ? Sha256Hex(data.Bytes())
                                                         : Sha256HexOfDescriptor(data.Descriptor(), options.dataPath);
        ExtraOutputs outputs;
        OpenExtraOutputs(options, outputs);
        const AnalysisResult result = RunAnalysis(data, options.reportPath, ui, options.analysis);
        if (result.outcome != RunOutcome::Saved) {
            SayExtrasNotWritten(options);
            return CheckedExit(kExitInvalidData, "the report " + options.reportPath, ui.OutputError());
        }
        FinishRun(options, dataSha256, result, outputs);
        return CheckedExit(kExitSaved, "the report " + options.reportPath, ui.OutputError());
    } catch (const cli::UsageError& e) {
        return Fail(std::string(e.what()) + " (usage: ordomega-cli [OPTIONS] DATA_FILE REPORT_FILE; see --help)");
    } catch (...) {
        return Fail(UserMessageFor(std::current_exception(), kFailureWording));
    }
}
