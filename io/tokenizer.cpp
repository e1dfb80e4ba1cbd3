#include "io/tokenizer.h"

namespace ordomega {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// Length of the separator at the start of text, or 0.
std::size_t SeparatorLength(std::string_view text) {
    switch (text[0]) {
        case ' ':
        case '\t':
        case ',':
        case '/':
            return 1;
        default:
            return text.substr(0, 3) == kIdeographicSpace ? 3 : 0;
    }
}

std::size_t BlankLength(std::string_view text) {
    switch (text[0]) {
        case ' ':
        case '\t':
        case '\v':
        case '\f':
            return 1;
        default:
            return text.substr(0, 3) == kIdeographicSpace ? 3 : 0;
    }
}

}  // namespace

bool TokenCursor::Next(std::string_view& token) {
    while (!rest_.empty()) {
        const std::size_t n = SeparatorLength(rest_);
        if (n == 0) break;
        rest_.remove_prefix(n);
    }
    if (rest_.empty()) return false;
    std::size_t length = 0;
    while (length < rest_.size() && SeparatorLength(rest_.substr(length)) == 0) ++length;
    token = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return true;
}

std::string SeekStr(const std::string& str, int pos) {
    TokenCursor cursor(str);
    std::string_view token;
    for (int i = 0; cursor.Next(token); ++i) {
        if (i == pos) return std::string(token);
    }
    return "";
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    for (std::size_t n; !text.empty() && (n = BlankLength(text)) > 0;) text.remove_prefix(n);
    while (!text.empty()) {
        // Trailing blanks: strip whole blank characters from the end.
        if (text.back() == ' ' || text.back() == '\t' || text.back() == '\v' || text.back() == '\f') {
            text.remove_suffix(1);
        } else if (text.size() >= 3 && text.substr(text.size() - 3) == kIdeographicSpace) {
            text.remove_suffix(3);
        } else {
            break;
        }
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace ordomega
