#pragma once
// A small writer of JSON text (RFC 8259), indented two spaces per level.
// Numbers are written as the shortest text that reads back to the same
// double; NaN and infinities, which JSON cannot hold, are written as null.
// Strings are taken as UTF-8; bytes that are not valid UTF-8 become U+FFFD,
// so the output is always valid JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ordomega {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member; only inside an object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view value);
    JsonWriter& Number(double value);
    JsonWriter& Integer(int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The text so far; complete once every object and array is closed.
    const std::string& Text() const { return out_; }

private:
    void BeforeValue();
    void NewLine();

    struct Level {
        bool is_object;
        bool empty;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

// s as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view s);

// The shortest decimal text that reads back as exactly v ("null" for NaN
// and infinities).
std::string JsonNumber(double v);

}  // namespace ordomega
