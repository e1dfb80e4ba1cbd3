#include "io/cp932_text.h"

#include <cerrno>
#include <stdexcept>

namespace ordomega {

namespace {

iconv_t OpenConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("The system has no converter from ") + from + " to " +
                                 to + " (glibc iconv).");
    }
    return cd;
}

}  // namespace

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

Cp932Decoder::Cp932Decoder() : cd_(OpenConverter("UTF-8", "CP932")) {}
Cp932Decoder::~Cp932Decoder() { iconv_close(cd_); }

std::optional<std::string> Cp932Decoder::Decode(std::string_view bytes) {
    // Bytes below 0x80 are the same characters in CP932 and UTF-8 (0x5C is
    // the backslash and 0x7E the tilde in glibc's CP932), so a line of them
    // needs no conversion; most data rows are such lines.
    bool ascii = true;
    for (char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(bytes);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // A CP932 character of one or two bytes gives at most three UTF-8 bytes.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;  // an invalid or incomplete sequence
    }
    out.resize(out.size() - outLeft);
    return out;
}

Cp932Encoder::Cp932Encoder() : cd_(OpenConverter("CP932", "UTF-8")) {}
Cp932Encoder::~Cp932Encoder() { iconv_close(cd_); }

std::string Cp932Encoder::Encode(std::string_view utf8) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(utf8.size() + 4);
    char buffer[4096];
    while (!utf8.empty()) {
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* dst = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd_, &in, &inLeft, &dst, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        utf8.remove_prefix(utf8.size() - inLeft);
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: a character without a CP932 code, or bytes that
        // are no UTF-8 character. Write the replacement and go on after it.
        const std::size_t n = Utf8CharLength(utf8);
        utf8.remove_prefix(n == 0 ? 1 : n);
        out.push_back(kCp932Replacement);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace ordomega
