#pragma once
// Runs the command-line program as a separate process and captures what it
// writes. Only available when the build has the ordomega-cli target.

#include <string>
#include <vector>

namespace ordomega::testing {

struct CliResult {
    int status = -1;  // exit status; 128 + signal number when killed
    std::string out;  // everything written to standard output
    std::string err;  // everything written to standard error
};

// Path of the ordomega-cli program under test.
std::string CliPath();

// Runs ordomega-cli with the arguments (without the program name), with
// standard input empty, and waits for it to end.
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace ordomega::testing
