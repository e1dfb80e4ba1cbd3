#include "support/json_parser.h"

#include <charconv>
#include <system_error>
#include <stdexcept>

namespace testjson {

namespace {

class Parser {
public:
    explicit Parser(std::string_view t) : t_(t) {}

    Value Document() {
        Skip();
        Value v = Any();
        Skip();
        if (i_ != t_.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(i_));
    }
    char Peek() { return i_ < t_.size() ? t_[i_] : '\0'; }
    void Expect(char c) {
        if (Peek() != c) Fail(std::string("expected '") + c + "'");
        ++i_;
    }
    void Skip() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    void Word(std::string_view w) {
        if (t_.substr(i_, w.size()) != w) Fail("bad literal");
        i_ += w.size();
    }

    Value Any() {
        Value v;
        switch (Peek()) {
            case '{': v.v = ObjectValue(); break;
            case '[': v.v = ArrayValue(); break;
            case '"': v.v = StringValue(); break;
            case 't': Word("true"); v.v = true; break;
            case 'f': Word("false"); v.v = false; break;
            case 'n': Word("null"); v.v = nullptr; break;
            default: NumberValue(v); break;
        }
        return v;
    }

    std::shared_ptr<Object> ObjectValue() {
        auto obj = std::make_shared<Object>();
        Expect('{');
        Skip();
        if (Peek() == '}') { ++i_; return obj; }
        for (;;) {
            Skip();
            if (Peek() != '"') Fail("expected a member name");
            std::string key = StringValue();
            if (obj->count(key)) Fail("duplicate member " + key);
            Skip();
            Expect(':');
            Skip();
            (*obj)[key] = Any();
            Skip();
            if (Peek() == ',') { ++i_; continue; }
            Expect('}');
            return obj;
        }
    }

    std::shared_ptr<Array> ArrayValue() {
        auto arr = std::make_shared<Array>();
        Expect('[');
        Skip();
        if (Peek() == ']') { ++i_; return arr; }
        for (;;) {
            Skip();
            arr->push_back(Any());
            Skip();
            if (Peek() == ',') { ++i_; continue; }
            Expect(']');
            return arr;
        }
    }

    unsigned Hex4() {
        if (i_ + 4 > t_.size()) Fail("short \\u escape");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = t_[i_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else Fail("bad \\u escape");
        }
        return v;
    }

    static void PutUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) s += char(cp);
        else if (cp < 0x800) { s += char(0xC0 | (cp >> 6)); s += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18)); s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F));
        }
    }

    std::string StringValue() {
        Expect('"');
        std::string s;
        for (;;) {
            if (i_ >= t_.size()) Fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(t_[i_++]);
            if (c == '"') return s;
            if (c < 0x20) Fail("control character in a string");
            if (c != '\\') { s += char(c); continue; }
            const char e = Peek();
            ++i_;
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned cp = Hex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        Word("\\u");
                        const unsigned lo = Hex4();
                        if (lo < 0xDC00 || lo > 0xDFFF) Fail("lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        Fail("lone surrogate");
                    }
                    PutUtf8(s, cp);
                    break;
                }
                default: Fail("bad escape");
            }
        }
    }

    void NumberValue(Value& v) {
        const std::size_t start = i_;
        if (Peek() == '-') ++i_;
        if (Peek() == '0') ++i_;
        else if (Peek() >= '1' && Peek() <= '9') while (Peek() >= '0' && Peek() <= '9') ++i_;
        else Fail("bad value");
        if (Peek() == '.') {
            ++i_;
            if (!(Peek() >= '0' && Peek() <= '9')) Fail("digit expected after '.'");
            while (Peek() >= '0' && Peek() <= '9') ++i_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++i_;
            if (Peek() == '+' || Peek() == '-') ++i_;
            if (!(Peek() >= '0' && Peek() <= '9')) Fail("digit expected in exponent");
            while (Peek() >= '0' && Peek() <= '9') ++i_;
        }
        v.numberText = std::string(t_.substr(start, i_ - start));
        double d = 0.0;
        const auto r = std::from_chars(v.numberText.data(), v.numberText.data() + v.numberText.size(), d);
        if (r.ec != std::errc() || r.ptr != v.numberText.data() + v.numberText.size()) Fail("number out of range");
        v.v = d;
    }

    std::string_view t_;
    std::size_t i_ = 0;
};

}  // namespace

Value Parse(std::string_view text) { return Parser(text).Document(); }

}  // namespace testjson
