/*
 * Checks the coding context by what it does to a date in both directions and by what its argument
 * puts into userInfo.
 */
#include "QuarvelTool/Extensions/JSONCoding.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using quarveltool::makeCodingContext;

TEST(JSONCoding, WritesAndReadsDatesWithMillisecondsInGMT) {
    auto context = makeCodingContext(true);
    // Half a second is exact in binary, so the date read back can be compared for equality.
    auto date = platform::Date::since1970(1704067200.5);

    EXPECT_EQ(platform::json::encodeToText(date, context), R"("2024-01-01T00:00:00.500Z")");
    EXPECT_EQ(platform::json::decodeText<platform::Date>(R"("2024-01-01T00:00:00.500Z")", context), date);
    // Reading is as strict as writing: a date without its milliseconds is refused, not taken as
    // .000.
    EXPECT_THROW(platform::json::decodeText<platform::Date>(R"("2024-01-01T00:00:00Z")", context),
                 platform::json::DecodingError);
}

TEST(JSONCoding, SetsTheImportFormOnlyWhenAsked) {
    EXPECT_TRUE(ModelKit::isImportForm(makeCodingContext(true).userInfo));
    EXPECT_FALSE(ModelKit::isImportForm(makeCodingContext(false).userInfo));
}
