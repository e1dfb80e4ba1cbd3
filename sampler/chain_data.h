#pragma once
// The data a chain runs on: the category matrix with its sizes. It travels
// as one piece from the run through the tuning, the main stage, the start
// values and the memory need down to MCMC_Cat::Init.

#include <cstdint>
#include <vector>

namespace mcmc_cat {

// M rows of N category codes, each in 1 .. NBndry + 1. Borrowed by the chains.
using CatMatrix = std::vector<std::vector<int32_t>>;

struct ChainData {
    const CatMatrix& XCat;  // borrowed, never changed; rows may hold codes after column N
    int32_t M = 0;          // persons (rows of XCat used)
    int32_t N = 0;          // items (columns of XCat used)
    int32_t NBndry = 0;     // category boundaries (categories - 1)
};

}  // namespace mcmc_cat
