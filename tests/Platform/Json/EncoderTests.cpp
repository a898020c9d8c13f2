#include "Platform/Json/Coding.hpp"
#include "Platform/Json/EncodedTree.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Json/Writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::json;

namespace {

struct Sample {
    double number = 0;
    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode("value", number);
    }
};

std::string writeDouble(double number) { return encodeToText(std::vector<double>{number}); }

std::string writeText(std::string_view text, InvalidTextHandling invalidText) {
    EncodedValue encoded;
    encoded.encoder({}).encodeString(text);
    return encoded.text(invalidText);
}

} // namespace

TEST(JsonWriter, NumbersInTheirShortestForm) {
    struct Case {
        double number;
        std::string text;
    };
    const Case cases[] = {{0.1, "[0.1]"},     {255.0, "[255]"},  {-2.0, "[-2]"},
                          {1.5, "[1.5]"},     {1e21, "[1e+21]"}, {0.30000000000000004, "[0.30000000000000004]"},
                          {5e-324, "[5e-324]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(writeDouble(c.number), c.text);
    }
    EXPECT_EQ(encodeToText(std::vector<std::int64_t>{INT64_MIN, 0, 42}), "[-9223372036854775808,0,42]");
    EXPECT_EQ(encodeToText(std::vector<std::uint64_t>{UINT64_MAX}), "[18446744073709551615]");
}

TEST(JsonWriter, NonFiniteNumbersFailToEncode) {
    for (double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(encodeToText(Sample{number}), EncodingError);
    }
    EncodedNode tree;
    tree.setDouble(std::numeric_limits<double>::infinity());
    TextBuffer output;
    EXPECT_THROW(write(tree, output), EncodingError);
    EXPECT_EQ(output.size(), 0U);
}

TEST(JsonWriter, DecimalsSurviveReadThenWrite) {
    const std::string texts[] = {R"({"a":0.30000000000000004,"b":1.7976931348623157e+308,"c":-0.1})",
                                 R"({"d":123456789.12345679,"e":5e-324,"f":0.1})"};
    for (const auto& text : texts) {
        EXPECT_EQ(encodeToText(decodeText<std::map<std::string, double>>(text)), text);
    }
}

TEST(JsonWriter, TextIsEscapedAndMustBeUtf8) {
    EXPECT_EQ(encodeToText(std::vector<std::string>{"a\"b\\c\n\x01/é😀"}), "[\"a\\\"b\\\\c\\n\\u0001/é😀\"]");
    const std::string invalid[] = {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"};
    for (const auto& text : invalid) {
        EXPECT_THROW(encodeToText(std::vector<std::string>{text}), EncodingError);
        EXPECT_NE(writeText(text, InvalidTextHandling::replace).find("\xEF\xBF\xBD"), std::string::npos);
    }
}

TEST(JsonWriter, EscapesAndReplacementsInsidePlainRunsKeepTheirPlace) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain text, with / and \x7f", "\"plain text, with / and \x7f\""},
        {"ab\xff" "cd", "\"ab\xEF\xBF\xBD" "cd\""},
        {"\xff", "\"\xEF\xBF\xBD\""},
        {"x\"", "\"x\\\"\""},
        {"\x1f" "end", "\"\\u001fend\""},
        {"caf\xC3\xA9 ok", "\"caf\xC3\xA9 ok\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeText(c.text, InvalidTextHandling::replace), c.json) << c.text;
    }
}

namespace {
struct Layered {
    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode("first", 1);
        keys.encode("shared", std::string("mine"));
        keys.encodeIfPresent("absent", std::optional<int>());
        keys.encodeIfPresent("absentObject", std::shared_ptr<Sample>());
        keys.encode("last", 3);
        // A second writer on the same object replaces "shared" in place.
        auto again = encoder.container();
        again.encode("shared", std::string("theirs"));
    }
};
} // namespace

TEST(Encoder, RepeatedKeyIsWrittenOnceInPlaceWithTheLastValue) {
    EXPECT_EQ(encodeToText(Layered{}), R"({"first":1,"shared":"theirs","last":3})");
}

TEST(Encoder, NestedContainersAndOptions) {
    struct Nested {
        void encode(Encoder& encoder) const {
            auto keys = encoder.container();
            auto inner = keys.nestedContainer("inner");
            inner.encode("on", encoder.userInfo().isOn("option"));
            auto list = keys.nestedUnkeyedContainer("list");
            list.encode(1.25);
            list.encodeNil();
            list.nestedContainer().encode("x", 0);
        }
    };
    CodingContext context;
    context.userInfo.set("option", true);
    EXPECT_EQ(encodeToText(Nested{}, context), R"({"inner":{"on":true},"list":[1.25,null,{"x":0}]})");
    context.userInfo.set("option", std::string("true"));
    EXPECT_EQ(encodeToText(Nested{}, context), R"({"inner":{"on":false},"list":[1.25,null,{"x":0}]})");
}
