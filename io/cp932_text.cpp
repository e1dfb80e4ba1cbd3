#include "io/cp932_text.h"

#include "base/cp932_conversion.h"

namespace ordomega {

std::size_t Utf8CharLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
    }
    return n;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = Utf8CharLength(text);
        if (n == 0) return false;
        text.remove_prefix(n);
    }
    return true;
}

std::optional<std::string> Cp932Decoder::Decode(std::string_view bytes) {
    // Bytes below 0x80 are the same characters in CP932 and UTF-8 (0x5C is
    // the backslash and 0x7E the tilde in the system's CP932), so a line of
    // them needs no conversion; most data rows are such lines.
    bool ascii = true;
    for (char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(bytes);
    return ConvertCp932ToUtf8(bytes);
}

std::string Cp932Encoder::Encode(std::string_view utf8) {
    // The well-formed runs go to the system's converter; each byte that is
    // not part of a valid UTF-8 character becomes one replacement.
    std::string out;
    out.reserve(utf8.size() + 4);
    while (!utf8.empty()) {
        std::size_t valid = 0;
        for (std::size_t n; (n = Utf8CharLength(utf8.substr(valid))) > 0;) valid += n;
        out += ConvertUtf8ToCp932(utf8.substr(0, valid), kCp932Replacement);
        utf8.remove_prefix(valid);
        if (utf8.empty()) break;
        out.push_back(kCp932Replacement);
        utf8.remove_prefix(1);
    }
    return out;
}

}  // namespace ordomega
