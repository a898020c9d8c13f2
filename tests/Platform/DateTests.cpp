#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using platform::Date;

TEST(Date, WritesGmtWithMillisecondsAndZ) {
    struct Case {
        double since1970;
        std::string text;
    };
    const Case cases[] = {
        {1704067200.5, "2024-01-01T00:00:00.500Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {978307200, "2001-01-01T00:00:00.000Z"},
        {951782400.999, "2000-02-29T00:00:00.999Z"},
        {-1, "1969-12-31T23:59:59.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::formatISO8601(Date::since1970(c.since1970)), c.text);
        auto parsed = platform::parseISO8601(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_NEAR(parsed->timeIntervalSince1970(), c.since1970, 1e-6) << c.text;
    }
}

TEST(Date, ReadsOffsetsAndRefusesOtherForms) {
    auto withOffset = platform::parseISO8601("2024-01-01T02:30:00.000+02:30");
    ASSERT_TRUE(withOffset);
    EXPECT_EQ(platform::formatISO8601(*withOffset), "2024-01-01T00:00:00.000Z");
    for (const char* text : {"2024-01-01T00:00:00Z", "2024-01-01T00:00:00.5Z", "2024-01-01 00:00:00.000Z",
                             "2024-13-01T00:00:00.000Z", "2024-01-01T00:00:00.000", "", "2024-01-01T00:00:00.000+0200"}) {
        EXPECT_FALSE(platform::parseISO8601(text)) << text;
    }
}

TEST(Date, CodingFollowsTheCodersStrategy) {
    platform::json::CodingContext tool;
    tool.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    Date date = Date::since1970(1704067200.5);
    EXPECT_EQ(platform::json::encodeToText(std::vector<Date>{date}, tool), R"(["2024-01-01T00:00:00.500Z"])");
    EXPECT_EQ(platform::json::encodeToText(std::vector<Date>{Date::sinceReferenceDate(12.5)}), "[12.5]");
    EXPECT_THROW(platform::json::decodeText<std::vector<Date>>(R"(["2024-01-01T00:00:00Z"])", tool),
                 platform::json::DecodingError);
}
