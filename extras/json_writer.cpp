#include "extras/json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "io/cp932_text.h"

namespace ordomega {

std::string JsonQuote(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"': out += "\\\""; ++i; continue;
            case '\\': out += "\\\\"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
            continue;
        }
        const std::size_t len = Utf8CharLength(s.substr(i));
        if (len == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for one invalid byte
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) throw std::logic_error("number does not fit its buffer");
    return std::string(buf, r.ptr);
}

void JsonWriter::NewLine() {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::BeforeValue() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) {
        if (!out_.empty()) throw std::logic_error("JSON text has a single top-level value");
        return;
    }
    if (levels_.back().is_object) throw std::logic_error("JSON object member needs a key");
    if (!levels_.back().empty) out_ += ',';
    levels_.back().empty = false;
    NewLine();
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    if (levels_.empty() || !levels_.back().is_object || after_key_)
        throw std::logic_error("JSON key outside an object");
    if (!levels_.back().empty) out_ += ',';
    levels_.back().empty = false;
    NewLine();
    out_ += JsonQuote(name);
    out_ += ": ";
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    levels_.push_back({true, true});
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    levels_.push_back({false, true});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    if (levels_.empty() || !levels_.back().is_object || after_key_)
        throw std::logic_error("JSON object closed out of turn");
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) NewLine();
    out_ += '}';
    if (levels_.empty()) out_ += '\n';
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    if (levels_.empty() || levels_.back().is_object) throw std::logic_error("JSON array closed out of turn");
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) NewLine();
    out_ += ']';
    if (levels_.empty()) out_ += '\n';
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    out_ += JsonQuote(value);
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    BeforeValue();
    out_ += JsonNumber(value);
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    BeforeValue();
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

}  // namespace ordomega
