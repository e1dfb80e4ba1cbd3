#pragma once
// What a front end may choose about reading the data file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/missing_tokens.h"

namespace ordomega {

struct DataReadOptions {
    // Tokens read as "no answer"; none in the designed format.
    MissingTokens missing;
    // Spreadsheet exports only: the number of categories K (default: the
    // largest code), and the names of the columns to analyse (default: all).
    std::optional<int32_t> categories;
    std::vector<std::string> items;
};

}  // namespace ordomega
