#pragma once
// Checks that the extra outputs of a run (--json, --plot, --html) cannot overwrite
// the data file, the report or each other, whatever spelling or link leads
// to them. Done before the analysis, so that a mistake costs no waiting.

#include "cli/cli_options.h"
#include "io/data_file.h"

namespace ordomega::cli {

// Throws UsageError naming the clash.
void CheckOutputTargets(const CliOptions& options, const DataFile& data);

}  // namespace ordomega::cli
