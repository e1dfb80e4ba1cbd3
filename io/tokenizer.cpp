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

// The length in bytes of a full-width or Unicode sign at the start of text
// (0 for none), and whether it is a minus. A Japanese input method types
// U+FF0B and U+FF0D; U+2212 is the minus sign that JIS conversions give.
std::size_t WideSignLength(std::string_view text, bool& negative) {
    const std::string_view head = text.substr(0, 3);
    if (head == "\xEF\xBC\x8B") return negative = false, 3;                            // ＋
    if (head == "\xEF\xBC\x8D" || head == "\xE2\x88\x92") return negative = true, 3;  // －, −
    return 0;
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
    } else if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x80) {
        text.remove_prefix(WideSignLength(text, negative));
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int digit = text[i] - '0';
        if (digit < 0 || digit > 9) {
            // A full-width digit, U+FF10 to U+FF19: EF BC 90 to EF BC 99.
            if (text.size() - i < 3 || text[i] != '\xEF' || text[i + 1] != '\xBC') return std::nullopt;
            digit = static_cast<unsigned char>(text[i + 2]) - 0x90;
            if (digit < 0 || digit > 9) return std::nullopt;
            i += 2;
        }
        value = value * 10 + digit;
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace ordomega
