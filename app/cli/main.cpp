// ordomega-cli DATA_FILE REPORT_FILE: one analysis run from the command line.

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/cli/cli_options.h"
#include "app/cli/console_user_interface.h"
#include "app/run_analysis.h"
#include "app/run_error.h"
#include "app/version.h"

namespace {

constexpr int kExitSaved = 0;
constexpr int kExitInvalidData = 1;
constexpr int kExitFailure = 2;

int Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "ordomega-cli: %s\n", message.c_str());
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ordomega;
    // A file-size limit then makes a write fail with a message instead of
    // killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const cli::CliOptions options = cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(cli::HelpText().c_str(), stdout);
            return kExitSaved;
        }
        if (options.version) {
            std::printf("ordomega-cli %s\n", ProgramVersion());
            return kExitSaved;
        }
        cli::ConsoleUserInterface ui;
        DataFile data = OpenDataFile(options.dataPath);
        const RunOutcome outcome = RunAnalysis(data, options.reportPath, ui, options.analysis);
        return outcome == RunOutcome::Saved ? kExitSaved : kExitInvalidData;
    } catch (const cli::UsageError& e) {
        return Fail(std::string(e.what()) + " (usage: ordomega-cli [OPTIONS] DATA_FILE REPORT_FILE; see --help)");
    } catch (const RunCancelled& e) {
        return Fail(e.what());
    } catch (const RunError& e) {
        return Fail(e.what());
    } catch (const std::bad_alloc&) {
        return Fail("out of memory; the report was not completed.");
    } catch (const std::exception& e) {
        return Fail(std::string("unexpected failure: ") + e.what());
    }
}
