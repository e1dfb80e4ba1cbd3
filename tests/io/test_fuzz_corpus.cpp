// Replays every input of the committed fuzz corpora (seeds and the inputs
// that once made a reader fail) through the same checks as the fuzzers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/data_file_check.h"

namespace {

// Runs check on every file of tests/<corpus>/.
void ReplayCorpus(const std::string& corpus, std::string (*check)(std::string_view)) {
    const std::filesystem::path dir = std::filesystem::path(ORDOMEGA_SOURCE_DIR) / "tests" / corpus;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(check(bytes), "") << entry.path().filename();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, EveryInputIsReadOrRefusedWithAMessage) {
    ReplayCorpus("fuzz_corpus", ordomega::fuzz::CheckDataFileBytes);
}

TEST(FuzzCorpus, EverySpreadsheetInputIsReadOrRefusedWithAMessage) {
    ReplayCorpus("fuzz_corpus_spreadsheet", ordomega::fuzz::CheckSpreadsheetBytes);
}

}  // namespace
