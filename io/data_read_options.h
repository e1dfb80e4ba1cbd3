#pragma once
// What a front end may choose about reading the data file.

#include "io/missing_tokens.h"

namespace ordomega {

struct DataReadOptions {
    // Tokens read as "no answer"; none in the designed format.
    MissingTokens missing;
};

}  // namespace ordomega
