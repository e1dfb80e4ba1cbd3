// Tokens of a data-file line and the integer rule.

#include <gtest/gtest.h>

#include <vector>

#include "io/tokenizer.h"

namespace ordomega {
namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    TokenCursor cursor(line);
    std::string_view token;
    while (cursor.Next(token)) tokens.emplace_back(token);
    return tokens;
}

TEST(Tokenizer, CutsAtTheFiveSeparatorsAndDropsEmptyPieces) {
    using V = std::vector<std::string>;
    const std::string ideographic = "\xE3\x80\x80";
    struct Case {
        std::string line;
        V tokens;
    };
    const Case cases[] = {
        {"101 1 3 4", {"101", "1", "3", "4"}},
        {"102,2,2,3", {"102", "2", "2", "3"}},
        {"1,, 2", {"1", "2"}},                                   // two commas and a blank
        {"103" + ideographic + "4" + ideographic + "1", {"103", "4", "1"}},
        {"  \t 7 8\t ", {"7", "8"}},                             // blanks before and after
        {"12/34", {"12", "34"}},                                 // a slash cuts digits apart
        {"", {}},
        {" ,\t/" + ideographic, {}},
        {"a\xE3\x80\x81" "b", {"a\xE3\x80\x81" "b"}},            // U+3001 is no separator
        {"\xE9\xA0\x85\xE7\x9B\xAE x", {"\xE9\xA0\x85\xE7\x9B\xAE", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << c.line;
    EXPECT_EQ(SeekStr("ID a b", 0), "ID");
    EXPECT_EQ(SeekStr("ID a b", 2), "b");
    EXPECT_EQ(SeekStr("ID a", 2), "");
}

TEST(Tokenizer, IntegerRule) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"4", 4},
        {"+4", 4},
        {"-1", -1},
        {" \t4\t ", 4},
        {"\xE3\x80\x80" "4" "\xE3\x80\x80", 4},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"+0", 0},
        {"2147483648", std::nullopt},    // one above the 32-bit range
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"+-4", std::nullopt},
        {"+ 4", std::nullopt},
        {"4 4", std::nullopt},
        {"1,000", std::nullopt},
        {"4.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        // Full-width digits and signs, as a Japanese input method types them,
        // and the minus sign U+2212.
        {"\xEF\xBC\x94", 4},
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", 123},
        {"\xEF\xBC\x8D\xEF\xBC\x91", -1},
        {"\xEF\xBC\x8B\xEF\xBC\x97", 7},
        {"\xE2\x88\x92" "3", -3},
        {"1\xEF\xBC\x90", 10},                       // mixed forms
        {"\xE3\x80\x80\xEF\xBC\x95\xE3\x80\x80", 5},    // between ideographic spaces
        {"\xEF\xBC\x92\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x97\xEF\xBC\x94\xEF\xBC\x98\xEF\xBC\x93\xEF\xBC\x96\xEF\xBC\x94\xEF\xBC\x98", std::nullopt},
        {"\xEF\xBC\x8D", std::nullopt},              // a sign alone
        {"\xEF\xBC\x8D-1", std::nullopt},            // two signs
        {"\xEF\xBC", std::nullopt},                  // a cut character
        {"\xEF\xBC\x9A", std::nullopt},              // full-width colon
        {"\xEF\xBD\x90", std::nullopt},              // full-width p
        {"1\xC2\xA0" "2", std::nullopt},              // a no-break space is no blank
        {"four", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace ordomega
