#pragma once
// The text of a data file for tests and benchmarks: a title line, then the
// four sections (category count; variable count and names; selection flags;
// data rows) each after its marker line, and a closing marker. Values are
// given as text where a test may want them malformed (flags, rows) and are
// written as given.

#include <cstdint>
#include <string>
#include <vector>

namespace ordomega::testing {

struct DataFileStyle {
    std::string title = "title";  // the first line, as bytes (CP932 or UTF-8)
    std::string lineEnd = "\n";   // "\n" or "\r\n"
};

// The file: nCat, names.size() and the names after the row-id label "ID",
// the flags separated by spaces, then one line per row.
std::string DataFileText(std::int64_t nCat, const std::vector<std::string>& names,
                         const std::vector<std::string>& flags, const std::vector<std::string>& rows,
                         const DataFileStyle& style = {});

// One row text per row of codes: its id, then the codes, separated by
// spaces; the ids count up from firstId.
std::vector<std::string> RowTexts(const std::vector<std::vector<std::int32_t>>& codes, std::int64_t firstId = 1);

// prefix1, prefix2, ... prefixN.
std::vector<std::string> NumberedNames(std::int32_t n, const std::string& prefix);

}  // namespace ordomega::testing
