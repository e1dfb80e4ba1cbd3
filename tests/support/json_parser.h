#pragma once
// A strict little JSON parser for tests: it accepts exactly the grammar of
// RFC 8259 and throws std::runtime_error with the offset of the first fault.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testjson {

struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

struct Value {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;
    // The number's text as written, to check how it was formatted.
    std::string numberText;

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    bool IsNumber() const { return std::holds_alternative<double>(v); }
    double Number() const { return std::get<double>(v); }
    bool Bool() const { return std::get<bool>(v); }
    const std::string& String() const { return std::get<std::string>(v); }
    const Array& Items() const { return *std::get<std::shared_ptr<Array>>(v); }
    const Object& Members() const { return *std::get<std::shared_ptr<Object>>(v); }
    // Member access; throws std::out_of_range when the member is missing.
    const Value& operator[](const std::string& key) const { return Members().at(key); }
    const Value& operator[](std::size_t i) const { return Items().at(i); }
    bool Has(const std::string& key) const { return Members().count(key) != 0; }
};

// Parses a complete JSON text (one value, white space around it allowed).
Value Parse(std::string_view text);

}  // namespace testjson
