#pragma once
// The data set of one run, as read from the data file. Built once by the
// reader and never changed; the chains read XCat without copying it.

#include <cstdint>
#include <string>
#include <vector>

namespace ordomega {

struct CategoryData {
    int32_t nCat = 0;    // number of answer categories K
    int32_t NBndry = 0;  // nCat - 1, the number of category boundaries
    int32_t nVars = 0;   // number of variables (columns) in the file
    std::vector<std::string> varNames;  // nVars names, file order (UTF-8)
    std::vector<int32_t> varSelect;     // nVars flags as read; 1 selects
    int32_t M = 0;                      // number of data rows
    std::vector<int32_t> rowId;         // M row ids, unused by the analysis
    std::vector<std::vector<int32_t>> allData;  // M rows of nVars codes
    int32_t N = 0;                      // number of selected variables
    std::vector<std::string> selNames;  // N selected names, file order
    std::vector<std::vector<int32_t>> XCat;  // M rows of the N selected codes
};

}  // namespace ordomega
