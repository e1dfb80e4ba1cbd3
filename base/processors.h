#pragma once
// How many processors the analysis may use.

#include <cstdint>

namespace ordomega {

// Number of processors this process may run on (its affinity mask), at
// least 1. `taskset` and container limits are respected.
int32_t AvailableProcessors();

}  // namespace ordomega
