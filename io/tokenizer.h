#pragma once
// Tokens and integers of data-file lines (UTF-8 text). A line is cut at every
// space, tab, comma, ideographic space (U+3000) and "/"; empty pieces are
// dropped, the rest are the tokens, counted from 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordomega {

// Walks through the tokens of a line without storing them all, so that a
// long line costs no more memory than itself.
class TokenCursor {
public:
    explicit TokenCursor(std::string_view line) : rest_(line) {}
    // The next token, or false when there is none.
    bool Next(std::string_view& token);

private:
    std::string_view rest_;
};

// Token number pos of str, or "" when str has no more than pos tokens.
std::string SeekStr(const std::string& str, int pos);

// A signed 32-bit integer in decimal digits, with an optional leading sign
// and optional white space (blank, tab, vertical tab, form feed, U+3000)
// around it; nothing else. Digits and signs may also be the full-width ones
// that a Japanese input method types (U+FF10 to U+FF19, U+FF0B, U+FF0D) and
// the minus sign U+2212. Empty when text is no such integer.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace ordomega
