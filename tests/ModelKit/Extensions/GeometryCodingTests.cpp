/*
 * Checks the JSON form of rectangles, points and ranges in both directions: the exact text
 * written, and what a read makes of broken input. Shape and Path exist to hand the encoding
 * helpers a container, and parse hands the decoding helpers one. A required read throws
 * DecodingError where a lenient read returns an empty optional.
 */
#include "ModelKit/Extensions/GeometryCoding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using namespace platform::json;
using platform::Rect;

namespace {
struct Shape {
    // When empty, the key is left out altogether rather than written as null.
    std::optional<Rect> frame;
    platform::Point point;
    platform::Range range;
    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        ModelKit::encodeRectIfPresent(keys, "rect", frame);
        ModelKit::encodePoint(keys, "point", point);
        ModelKit::encodeRange(keys, "range", range);
    }
};

KeyedDecodingContainer parse(Reader& reader, const std::string& json) {
    // Static, and the reader belongs to the caller, so both outlive the container returned here.
    static CodingContext context;
    return reader.parse(json, context).container();
}
} // namespace

TEST(GeometryCoding, WritesObjectsWithStandardisedRectangles) {
    // The negative width is turned round on writing: x becomes 10 + (-4) = 6 and the width 4. The
    // y and height stay.
    Shape shape{Rect::make(10, 20, -4, 6), {1.5, -2}, {3, 0}};
    EXPECT_EQ(encodeToText(shape),
              R"({"rect":{"x":6,"y":20,"width":4,"height":6},"point":{"x":1.5,"y":-2},"range":{"location":3,"length":0}})");
    EXPECT_EQ(encodeToText(Shape{std::nullopt, {}, {}}),
              R"({"point":{"x":0,"y":0},"range":{"location":0,"length":0}})");
}

TEST(GeometryCoding, ReadsRectanglesAsWritten) {
    Reader reader;
    // Reading does not standardise, so the width stays -4; the unknown key z is ignored.
    auto keys = parse(reader, R"({"r":{"x":10,"y":20,"width":-4,"height":6,"z":1}})");
    auto rect = ModelKit::decodeRect(keys, "r");
    EXPECT_EQ(rect.origin.x, 10);
    EXPECT_EQ(rect.size.width, -4);
}

TEST(GeometryCoding, RequiredAndLenientReadsOfBrokenValues) {
    struct Case {
        const char* json;
        bool requiredReads;
    };
    // In turn: a missing height, a null, a value that is no object, a number given as text, and a
    // complete rectangle.
    const Case cases[] = {{R"({"r":{"x":1,"y":2,"width":3}})", false},
                          {R"({"r":null})", false},
                          {R"({"r":"text"})", false},
                          {R"({"r":{"x":1,"y":2,"width":3,"height":"4"}})", false},
                          {R"({"r":{"x":1,"y":2,"width":3,"height":4}})", true}};
    for (const auto& c : cases) {
        Reader reader;
        auto keys = parse(reader, c.json);
        EXPECT_EQ(ModelKit::decodeRectLeniently(keys, "r").has_value(), c.requiredReads) << c.json;
        if (c.requiredReads) {
            EXPECT_NO_THROW(ModelKit::decodeRect(keys, "r"));
        } else {
            EXPECT_THROW(ModelKit::decodeRect(keys, "r"), DecodingError) << c.json;
        }
    }
    Reader reader;
    EXPECT_FALSE(ModelKit::decodeRectLeniently(parse(reader, "{}"), "r"));
}

TEST(GeometryCoding, RangesNeedWholeNumbers) {
    Reader reader;
    auto keys = parse(reader, R"({"a":{"location":3,"length":2},"b":{"location":3.5,"length":2}})");
    EXPECT_EQ(ModelKit::decodeRange(keys, "a"), (platform::Range{3, 2}));
    // A location of 3.5 is refused rather than rounded.
    EXPECT_THROW(ModelKit::decodeRange(keys, "b"), DecodingError);
}

TEST(GeometryCoding, PointListsAreAllOrNothing) {
    Reader reader;
    auto keys = parse(reader, R"({"good":[{"x":1,"y":2},{"x":3,"y":4}],"bad":[{"x":1,"y":2},{"x":3}],"empty":[],"text":"x"})");
    auto good = ModelKit::decodePointsLeniently(keys, "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[1], (platform::Point{3, 4}));
    // The second point lacks y, so the good first one is dropped with it.
    EXPECT_FALSE(ModelKit::decodePointsLeniently(keys, "bad"));
    EXPECT_FALSE(ModelKit::decodePointsLeniently(keys, "text"));
    EXPECT_FALSE(ModelKit::decodePointsLeniently(keys, "missing"));
    // An empty array is a list with no points, unlike a missing key, which gives no list.
    auto empty = ModelKit::decodePointsLeniently(keys, "empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    struct Path {
        std::vector<platform::Point> points;
        void encode(Encoder& encoder) const {
            auto elements = encoder.unkeyedContainer();
            for (const auto& point : points) {
                ModelKit::appendPoint(elements, point);
            }
        }
    };
    EXPECT_EQ(encodeToText(Path{*good}), R"([{"x":1,"y":2},{"x":3,"y":4}])");
}
