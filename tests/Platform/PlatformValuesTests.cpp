/*
 * Pins down by example what the platform's byte hash, UUID text, URL and rectangle operations
 * promise their callers. The tests share no state and can run in any order; each builds its
 * values, calls the operation and compares the result with a literal or with a second result. The
 * UUID tests cover two generators, one returning a string and one writing into a caller's buffer,
 * and hold both to the same textual form.
 */
#include "Platform/Geometry.hpp"
#include "Platform/Text.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <unordered_set>

using platform::Rect;

// Every byte counts, and in one word only: texts of one length that differ in one byte hash apart, at every length
// and every position, the shortest texts and the tail of longer ones included.
TEST(TextHash, TextsOfOneLengthDifferingInOneByteHashApart) {
    // 600 is a multiple of eight and 1023 is seven past one, so long texts are met both with and
    // without a tail of odd bytes.
    for (std::size_t length : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 600, 1023}) {
        std::string text(length, 'a');
        auto original = platform::text::hashBytes(text);
        for (std::size_t position = 0; position < length; ++position) {
            auto changed = text;
            changed[position] = 'b';
            EXPECT_NE(platform::text::hashBytes(changed), original) << length << " bytes, changed at " << position;
        }
    }
    // A zero byte must not hash like no byte at all, as it would if a short tail were padded with
    // zeros and the length left out.
    EXPECT_NE(platform::text::hashBytes(""), platform::text::hashBytes(std::string(1, '\0')));
}

TEST(Uuid, RandomUpperCaseText) {
    auto first = platform::makeUuidString();
    // The fixed 4 is the version digit of a random UUID, and 8, 9, A or B carries the variant
    // bits.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    EXPECT_TRUE(platform::isUuidString(first)) << "the text reads back as a UUID";
    EXPECT_NE(first, platform::makeUuidString());
}

std::string processUniqueUuidString() {
    // The string must have exactly this length: a span of fixed extent requires the size it is
    // given to equal that extent.
    std::string text(platform::uuidStringLength, ' ');
    platform::writeProcessUniqueUuidString(std::span<char, platform::uuidStringLength>(text.data(), text.size()));
    return text;
}

TEST(Uuid, ProcessUniqueUuidsNeverRepeatAndLookRandom) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::unordered_set<std::string> seen;
    for (int index = 0; index < 100000; ++index) {
        auto uuid = processUniqueUuidString();
        ASSERT_TRUE(seen.insert(uuid).second) << uuid;
        if (index < 100) {
            EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        }
    }
    // Consecutive ones differ in more than their last digits.
    auto first = processUniqueUuidString();
    auto second = processUniqueUuidString();
    // Characters 19 to 26 are the fourth group, a hyphen and the first three digits of the last
    // group, so a change in the final nine digits alone would fail here.
    EXPECT_NE(first.substr(19, 8), second.substr(19, 8));
}

TEST(Url, OnlyAbsoluteUrlsAreUrls) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"https://example.com/a?b=1", true},
                          {"file:///tmp/x", true},
                          {"mailto:a@b.c", true},
                          {"https://cdn.example/s.png#v2", true},
                          {"https://cdn.example/s.png?size=2#v2", true},
                          {"", false},
                          {"/tmp/x", false},
                          {"relative/path", false},
                          {"s.png#v2", false},
                          {"#v2", false},
                          {"//cdn.example/s.png#v2", false},
                          {"http://exa mple.com", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Url::make(c.text).has_value(), c.valid) << c.text;
    }
    auto withFragment = platform::Url::make("file:///tmp/s.png#v2");
    ASSERT_TRUE(withFragment);
    EXPECT_EQ(withFragment->absoluteString(), "file:///tmp/s.png#v2");
    EXPECT_TRUE(withFragment->isFileUrl());
    // The path stops before the fragment, which only the absolute string keeps.
    EXPECT_EQ(withFragment->path(), "/tmp/s.png");
    auto file = platform::Url::fileUrl("/tmp/a b");
    EXPECT_TRUE(file.isFileUrl());
    EXPECT_EQ(file.path(), "/tmp/a b");
    // A file URL is made from a plain path: the space is escaped in the URL's text, while path()
    // gives it back unescaped.
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b");
}

TEST(Rect, OperationsWorkOnTheStandardisedForm) {
    // A width of -4 from x = 10 covers 6 to 10, hence the standardised origin 6 and width 4;
    // equality treats both forms as the same rectangle.
    auto flipped = Rect::make(10, 20, -4, 6);
    EXPECT_EQ(flipped.standardized(), Rect::make(6, 20, 4, 6));
    EXPECT_EQ(flipped.minX(), 6);
    EXPECT_EQ(flipped, Rect::make(6, 20, 4, 6));

    EXPECT_EQ(Rect::make(0, 0, 10, 10).unionWith(Rect::make(5, -5, 10, 10)), Rect::make(0, -5, 15, 15));
    // The null rectangle adds nothing to a union; it is also what an intersection of disjoint
    // rectangles gives.
    EXPECT_EQ(Rect::make(0, 0, 10, 10).unionWith(Rect::null()), Rect::make(0, 0, 10, 10));
    EXPECT_EQ(Rect::make(0, 0, 10, 10).intersection(Rect::make(5, 5, 10, 10)), Rect::make(5, 5, 5, 5));
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).intersection(Rect::make(20, 20, 1, 1)).isNull());
    // Both edges move outwards to whole numbers: x from 0.5–1.5 to 0–2, y from 0.2–1.2 to 0–2.
    EXPECT_EQ(Rect::make(0.5, 0.2, 1, 1).integral(), Rect::make(0, 0, 2, 2));
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).contains(Rect::make(2, 2, 3, 3)));
    EXPECT_FALSE(Rect::make(0, 0, 10, 10).contains(Rect::make(8, 8, 3, 3)));
    // Where the far edge less the near one is a rounding step off the height, a rectangle still holds itself.
    EXPECT_TRUE(Rect::make(0, 22.7, 10, 17).contains(Rect::make(0, 22.7, 10, 17)));
    // Allowing for rounding must not become a tolerance: a height larger by about 1e-14 is already
    // too large to be held.
    EXPECT_FALSE(Rect::make(0, 22.7, 10, 17).contains(Rect::make(0, 22.7, 10, 17.00000000000001)));
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).contains(platform::Point{0, 9.5}));
    // The far edge is outside for a point, though a rectangle reaching that edge is contained.
    EXPECT_FALSE(Rect::make(0, 0, 10, 10).contains(platform::Point{10, 5}));
}
