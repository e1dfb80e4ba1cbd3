// libFuzzer entry: arbitrary bytes as a spreadsheet export (CSV and TSV)
// for its reader and the report writer it feeds. A problem found is turned
// into a crash so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/data_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem =
        ordomega::fuzz::CheckSpreadsheetBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "spreadsheet check failed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
