// Replays every input of the committed fuzz corpus (seeds and the inputs that
// once made the reader fail) through the same check as the fuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/data_file_check.h"

namespace {

TEST(FuzzCorpus, EveryInputIsReadOrRefusedWithAMessage) {
    const std::filesystem::path dir = std::filesystem::path(ORDOMEGA_SOURCE_DIR) / "tests" / "fuzz_corpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(ordomega::fuzz::CheckDataFileBytes(bytes), "") << entry.path().filename();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
