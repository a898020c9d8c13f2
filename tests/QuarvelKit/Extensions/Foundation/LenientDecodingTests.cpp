/*
 * Checks how decoding treats JSON that is incomplete or of the wrong kind. Lists of children skip
 * elements that fail to decode, and keys without an array give an empty list, whereas rectangles
 * and ranges throw DecodingError. AnyDecodable keeps each value under its own JSON kind, and
 * points written as text fall back to zero for what cannot be read.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/AnyDecodable.hpp"
#include "QuarvelKit/Models/Sketch/Point.hpp"
#include "QuarvelKit/Models/Sketch/Range.hpp"
#include "QuarvelKit/Models/Sketch/Rect.hpp"

#include <gtest/gtest.h>

using namespace platform::json;
using QuarvelKit::AnyDecodable;

namespace {
// Decoding needs a string under "name" and throws otherwise, which makes this a handy element for
// lists where some entries must fail.
struct Named {
    std::string name;
    static Named decode(const Decoder& decoder) { return {decoder.container().decode<std::string>("name")}; }
};

template <class Element> std::vector<Element> lenientList(const std::string& json) {
    Reader reader;
    CodingContext context;
    return QuarvelKit::children<Element>(reader.parse(json, context).unkeyedContainer());
}
} // namespace

TEST(Children, KeepsTheElementsThatDecodeInOrder) {
    struct Case {
        const char* json;
        std::vector<std::string> names;
    };
    // A failed element costs only itself: {"nom":"b"} is skipped between "a" and "c". Nothing is
    // searched for deeper down, so "no" inside a nested array and "inner" under "layers" do not
    // surface, and a name that is an object counts as a failure.
    const Case cases[] = {
        {R"([])", {}},
        {R"([{"name":"a"},{"nom":"b"},{"name":"c"}])", {"a", "c"}},
        {R"([null, 3, "x", true, [1, [2]], {"name": {"deep": [1]}}])", {}},
        {R"([[{"name":"no"}], {"name":"yes"}, {"layers":[{"name":"inner"}]}, {"name":"last"}])", {"yes", "last"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& element : lenientList<Named>(c.json)) {
            names.push_back(element.name);
        }
        EXPECT_EQ(names, c.names) << c.json;
    }
    EXPECT_EQ(lenientList<std::string>(R"(["a", 1, "b"])"), (std::vector<std::string>{"a", "b"}));
}

TEST(Children, AbsentOrNonArrayKeysGiveTheEmptyList) {
    Reader reader;
    CodingContext context;
    auto keys = reader.parse(R"({"object": {}, "null": null, "list": [{"name": "a"}]})", context).container();
    EXPECT_TRUE(QuarvelKit::childrenIfPresent<Named>(keys, "missing").empty());
    EXPECT_TRUE(QuarvelKit::childrenIfPresent<Named>(keys, "object").empty());
    EXPECT_TRUE(QuarvelKit::childrenIfPresent<Named>(keys, "null").empty());
    EXPECT_EQ(QuarvelKit::childrenIfPresent<Named>(keys, "list").size(), 1u);
}

TEST(AnyDecodable, KeepsEachJsonKind) {
    // Whole numbers are held as int64 where they fit; 18446744073709551615 is the largest uint64
    // and too big for int64, so it takes the unsigned kind. The text "3" stays a string.
    auto value = decodeText<AnyDecodable>(
        R"({"b": true, "i": 3, "u": 18446744073709551615, "d": 1.5, "s": "3", "n": null, "a": [], "o": {"x": [1, {}]}})");
    const auto* object = value.object();
    // Asserted, because every check below dereferences this pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::get<bool>(object->at("b").value), true);
    EXPECT_EQ(std::get<std::int64_t>(object->at("i").value), 3);
    EXPECT_EQ(std::get<std::uint64_t>(object->at("u").value), 18446744073709551615ull);
    EXPECT_EQ(std::get<double>(object->at("d").value), 1.5);
    EXPECT_EQ(std::get<std::string>(object->at("s").value), "3");
    EXPECT_TRUE(object->at("n").isNull());
    EXPECT_TRUE(object->at("a").array()->empty());
    const auto* nested = object->at("o").object()->at("x").array();
    ASSERT_EQ(nested->size(), 2u);
    EXPECT_TRUE((*nested)[1].object()->empty());
}

TEST(SketchGeometry, PointsRectanglesAndRanges) {
    EXPECT_EQ(decodeText<QuarvelKit::Point>(R"({"x": 1, "y": 2.5, "_class": "point"})").point(), (platform::Point{1, 2.5}));
    auto rect = decodeText<QuarvelKit::Rect>(R"({"x": 1, "y": 2, "width": -3, "height": 4})").rect();
    // A negative width is kept as stored and not turned into a positive one with a moved origin.
    EXPECT_EQ(rect.size.width, -3);
    EXPECT_THROW(decodeText<QuarvelKit::Rect>(R"({"x": 1, "y": 2, "width": 3})"), DecodingError);
    EXPECT_EQ(decodeText<QuarvelKit::Range>(R"({"location": 3, "length": 0})").range(), (platform::Range{3, 0}));
    // The text "3" is not converted to a number.
    EXPECT_THROW(decodeText<QuarvelKit::Range>(R"({"location": "3", "length": 0})"), DecodingError);
}

TEST(SketchGeometry, PointsFromText) {
    struct Case {
        const char* text;
        platform::Point point;
    };
    // A missing second number leaves y at 0, so "{1}" gives (1, 0), and text without numbers gives
    // (0, 0) instead of an error. Spaces, a bare leading point and exponents are accepted: 1e2
    // reads as 100.
    const Case cases[] = {{"{0.5, 1}", {0.5, 1}},       {"{-0.25,1e2}", {-0.25, 100}}, {"{1}", {1, 0}},
                          {"", {0, 0}},                 {"garbage", {0, 0}},           {"{ .5 , -.5 }", {0.5, -0.5}}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuarvelKit::pointFromString(c.text), c.point) << c.text;
    }
}
