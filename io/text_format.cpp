#include "io/text_format.h"

#include <charconv>
#include <cmath>

namespace ordomega {

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;  // every byte that starts a character
    }
    return count;
}

std::string RightAlign(const std::string& text, int width) {
    const std::size_t n = CharacterCount(text);
    if (width <= 0 || n >= static_cast<std::size_t>(width)) return text;
    return std::string(static_cast<std::size_t>(width) - n, ' ') + text;
}

std::string LeftAlign(const std::string& text, int width) {
    const std::size_t n = CharacterCount(text);
    if (width <= 0 || n >= static_cast<std::size_t>(width)) return text;
    return text + std::string(static_cast<std::size_t>(width) - n, ' ');
}

std::string WrapWords(const std::string& prefix, const std::string& text, const std::string& indent,
                      std::size_t width) {
    std::string out, line = prefix;
    bool lineHasWord = false;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        if (lineHasWord && CharacterCount(line) + 1 + CharacterCount(word) > width) {
            out += line + "\n";
            line = indent;
            lineHasWord = false;
        }
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
    }
    return out + line + "\n";
}

std::string FormatFixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (decimals < 0) decimals = 0;
    // The largest double has 309 integer digits; the decimals come on top.
    std::string buffer(320 + static_cast<std::size_t>(decimals), '\0');
    // to_chars with a precision rounds the exact binary value, ties to even,
    // exactly as printf("%.*f") does in the C locale.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "NaN";
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    if (buffer[0] == '-' && buffer.find_first_not_of("-0.") == std::string::npos) {
        buffer.erase(0, 1);  // "-0.000" is written "0.000"
    }
    return buffer;
}

}  // namespace ordomega
