// The JSON writer's output parses strictly, reads back to the same values,
// and stays valid for text that JSON cannot hold as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "extras/json_writer.h"
#include "support/json_parser.h"

namespace {

using ordomega::JsonWriter;

// The text is read back through the test parser instead of being compared as a string, so the test
// holds whatever spacing the writer uses.
TEST(JsonWriter, NestedDocumentParsesBack) {
    JsonWriter w;
    w.BeginObject();
    w.Key("name").String("q1");
    w.Key("count").Integer(-42);
    w.Key("ok").Bool(true);
    w.Key("none").Null();
    w.Key("empty_list").BeginArray().EndArray();
    w.Key("empty_object").BeginObject().EndObject();
    w.Key("list").BeginArray().Number(0.5).BeginObject().Key("x").Integer(1).EndObject().EndArray();
    w.EndObject();
    const auto v = testjson::Parse(w.Text());
    EXPECT_EQ(v["name"].String(), "q1");
    EXPECT_EQ(v["count"].Number(), -42.0);
    EXPECT_TRUE(v["ok"].Bool());
    EXPECT_TRUE(v["none"].IsNull());
    EXPECT_TRUE(v["empty_list"].Items().empty());
    EXPECT_TRUE(v["empty_object"].Members().empty());
    EXPECT_EQ(v["list"][0].Number(), 0.5);
    EXPECT_EQ(v["list"][1]["x"].Number(), 1.0);
}

TEST(JsonWriter, NumbersAreShortestRoundTrip) {
    // Besides ordinary values, the list holds both signed zeros, the smallest positive double
    // (5e-324) and the largest finite one (1.7976931348623157e308).
    const double cases[] = {0.0, -0.0, 0.1, 1.0 / 3.0, 0.7923012345678901, 1e-300, 5e-324, 1.7976931348623157e308,
                            -2.5, 123456789012345680.0, 0.80012};
    JsonWriter w;
    w.BeginArray();
    for (double c : cases) w.Number(c);
    w.EndArray();
    const auto v = testjson::Parse(w.Text());
    // This has to stop the test on a mismatch, because the loop indexes v by the positions of
    // cases.
    ASSERT_EQ(v.Items().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(v[i].Number(), cases[i]) << v[i].numberText;
        // -0.0 == 0.0 is true, so the comparison above would accept a lost sign; signbit tells the
        // two apart.
        EXPECT_EQ(std::signbit(v[i].Number()), std::signbit(cases[i])) << v[i].numberText;
    }
    // A value can round-trip and still be too long: 0.10000000000000001 reads back as 0.1.
    // Comparing the text itself checks that the shortest form was written.
    EXPECT_EQ(v[2].numberText, "0.1");
    EXPECT_EQ(v[10].numberText, "0.80012");
}

// JSON has no notation for NaN or infinity. Writing null keeps the array's length, so later
// elements keep their index.
TEST(JsonWriter, NonFiniteNumbersBecomeNull) {
    JsonWriter w;
    w.BeginArray().Number(std::numeric_limits<double>::quiet_NaN()).Number(INFINITY).Number(-INFINITY).EndArray();
    const auto v = testjson::Parse(w.Text());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(v[i].IsNull());
}

TEST(JsonWriter, StringsAreEscapedAndKeptValidUtf8) {
    struct Case {
        std::string in, back;
    };
    // Each byte of a malformed sequence becomes its own U+FFFD (EF BF BD): the two bytes E9 A0
    // give two, the three bytes ED A0 80 give three. The NUL case passes a length of 6, since a
    // plain literal would end at "nul".
    const Case cases[] = {
        {"plain", "plain"},
        {"quote \" and backslash \\", "quote \" and backslash \\"},
        {"tab\tnew\nline\rbell\x07", "tab\tnew\nline\rbell\x07"},
        {"C:\\data\\項目.txt", "C:\\data\\項目.txt"},          // Japanese kept as UTF-8
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},              // invalid byte replaced
        {"cut \xE9\xA0", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},        // truncated sequence
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        // The same text serves as key and value, so both ways of writing a string are held to the
        // same result.
        w.BeginObject().Key(c.in).String(c.in).EndObject();
        const auto v = testjson::Parse(w.Text());
        ASSERT_EQ(v.Members().size(), 1u);
        EXPECT_EQ(v.Members().begin()->first, c.back);
        EXPECT_EQ(v.Members().begin()->second.String(), c.back);
    }
}

// Each block starts a fresh writer, so no check depends on the state that a refused call leaves
// behind.
TEST(JsonWriter, MisuseIsRefused) {
    {
        JsonWriter w;
        w.BeginObject();
        EXPECT_THROW(w.Integer(1), std::logic_error);  // member without a key
    }
    {
        JsonWriter w;
        EXPECT_THROW(w.Key("x"), std::logic_error);
    }
    {
        JsonWriter w;
        w.BeginArray();
        // The closing call must match the innermost open container, which is an array here.
        EXPECT_THROW(w.EndObject(), std::logic_error);
    }
    {
        JsonWriter w;
        w.Integer(1);
        // A document is one top-level value, and the first Integer already completed it.
        EXPECT_THROW(w.Integer(2), std::logic_error);
    }
}

}  // namespace
