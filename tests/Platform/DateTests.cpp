/*
 * Checks the conversion between dates and ISO 8601 text with three millisecond digits, both
 * directly and through the JSON coder. Dates are held as floating-point seconds, so a millisecond
 * often has no exact value; long sweeps therefore compare text before and after a round trip. The
 * expected text comes from textOf, which uses the standard calendar and so does not depend on the
 * code under test. The other tests cover the edges: offsets, leap years, impossible fields and the
 * limits of years 0001 and 9999.
 */
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using platform::Date;

namespace {

// The text of a whole second since 1970 and milliseconds, through the standard library's calendar.
std::string textOf(long long since1970, int milliseconds) {
    using namespace std::chrono;
    // floor rounds down even before 1970, where a plain cast would round towards zero. For -1 it
    // gives the day before the epoch and leaves 23:59:59 as the time of day.
    auto day = floor<days>(sys_seconds(seconds(since1970)));
    year_month_day date(day);
    hh_mm_ss time(sys_seconds(seconds(since1970)) - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()), static_cast<long long>(time.seconds().count()),
                  milliseconds);
    return text;
}

// Midnight at the start of 0001-01-01 and the last whole second of 9999-12-31, both in GMT and
// counted from 1970.
constexpr long long firstSecondOfYear1 = -62135596800;
constexpr long long lastSecondOfYear9999 = 253402300799;

} // namespace

TEST(Date, WritesGmtWithMillisecondsAndZ) {
    struct Case {
        double since1970;
        std::string text;
    };
    // The negative value checks rounding before the epoch, and 2000-02-29 checks that a century
    // year divisible by 400 is a leap year.
    const Case cases[] = {
        {1704067200.5, "2024-01-01T00:00:00.500Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {978307200, "2001-01-01T00:00:00.000Z"},
        {951782400.999, "2000-02-29T00:00:00.999Z"},
        {-1, "1969-12-31T23:59:59.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::formatISO8601(Date::since1970(c.since1970)).value_or("none"), c.text);
        auto parsed = platform::parseISO8601(c.text);
        ASSERT_TRUE(parsed) << c.text;
        // Near 1.7e9 neighbouring doubles lie about 2.4e-7 apart, so exact equality with a
        // fraction cannot be expected.
        EXPECT_NEAR(parsed->timeIntervalSince1970(), c.since1970, 1e-6) << c.text;
    }
}

TEST(Date, ReadsOffsetsAndRefusesOtherForms) {
    // The offset is subtracted to get GMT: 02:30 at +02:30 is 00:00.
    auto withOffset = platform::parseISO8601("2024-01-01T02:30:00.000+02:30");
    ASSERT_TRUE(withOffset);
    EXPECT_EQ(platform::formatISO8601(*withOffset).value_or("none"), "2024-01-01T00:00:00.000Z");
    // The form is strict: exactly three fraction digits, a "T" between date and time, and a zone
    // that is "Z" or an offset with a colon.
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
    // Without a strategy set, the context writes plain seconds since the reference date,
    // 2001-01-01, and not since 1970.
    EXPECT_EQ(platform::json::encodeToText(std::vector<Date>{Date::sinceReferenceDate(12.5)}), "[12.5]");
    EXPECT_THROW(platform::json::decodeText<std::vector<Date>>(R"(["2024-01-01T00:00:00Z"])", tool),
                 platform::json::DecodingError);
}

// Every millisecond of seconds spread over the years the form can write is read and written back as the same text;
// a value between two milliseconds is written with the lower.
TEST(Date, EveryReadTextIsWrittenBackAsItWas) {
    // Mismatches are counted rather than reported one by one, as a fault in rounding could
    // otherwise print hundreds of thousands of failures.
    int changed = 0;
    // A step of some 33 years that is no whole number of days or hours, so seconds of every kind of day are met.
    for (long long second = firstSecondOfYear1; second <= lastSecondOfYear9999; second += 1'047'291'113) {
        for (int milliseconds = 0; milliseconds < 1000; ++milliseconds) {
            auto text = textOf(second, milliseconds);
            auto date = platform::parseISO8601(text);
            ASSERT_TRUE(date) << text;
            // Towards the year 9999 doubles lie about 3e-5 seconds apart, so the tolerance allows
            // a few such steps and is still far below a millisecond.
            ASSERT_NEAR(date->timeIntervalSince1970(), static_cast<double>(second) + milliseconds / 1000.0, 1e-4)
                << text;
            // The parsed value may lie just below its millisecond, where plain truncation would
            // write the one before. An empty result also differs from the text and is counted.
            changed += platform::formatISO8601(*date) != text;
            // Half a millisecond more must still give the lower text, so rounding to the nearest
            // millisecond is no way to meet the check above.
            auto between = Date::since1970(static_cast<double>(second) + (milliseconds + 0.5) / 1000.0);
            changed += platform::formatISO8601(between) != text;
        }
    }
    EXPECT_EQ(changed, 0);
}

TEST(Date, ReadDatesOfRecentYearsAreWrittenBackEveryMillisecond) {
    const long long from1940 = -946771200;
    const long long to2100 = 4102444800;
    int changed = 0;
    int read = 0;
    // The step is about 75.7 days, which gives 772 different seconds from 1940 up to 2100 and so
    // 772,000 texts.
    for (long long second = from1940; second < to2100; second += 6'543'229) {
        for (int milliseconds = 0; milliseconds < 1000; ++milliseconds) {
            auto text = textOf(second, milliseconds);
            auto date = platform::parseISO8601(text);
            ASSERT_TRUE(date) << text;
            changed += platform::formatISO8601(*date) != text;
            ++read;
        }
    }
    // Guards against a loop that runs too little, since zero mismatches would then prove nothing.
    EXPECT_GT(read, 700'000);
    EXPECT_EQ(changed, 0);
}

TEST(Date, ImpossibleDatesAreNoDates) {
    // The last two lie within the limits as written, but their offsets move them out:
    // 0001-01-01T00:00 at +00:01 is a minute before year 1. The range has to be checked after the
    // offset is applied.
    for (const char* text : {"2023-02-29T00:00:00.000Z", "2023-02-30T12:00:00.000Z", "2024-02-30T00:00:00.000Z",
                             "2024-04-31T00:00:00.000Z", "2100-02-29T00:00:00.000Z", "1900-02-29T00:00:00.000Z",
                             "2023-06-31T00:00:00.000Z", "2023-00-10T00:00:00.000Z", "2023-01-00T00:00:00.000Z",
                             "2023-01-32T00:00:00.000Z", "2023-01-01T24:00:00.000Z", "2023-01-01T23:60:00.000Z",
                             "2023-12-31T23:59:60.000Z", "2023-01-01T00:00:00.000+99:99",
                             "2023-01-01T00:00:00.000+24:00", "2023-01-01T00:00:00.000-00:60",
                             "0000-06-01T00:00:00.000Z", "0001-01-01T00:00:00.000+00:01",
                             "9999-12-31T23:59:59.999-00:01"}) {
        EXPECT_FALSE(platform::parseISO8601(text)) << text;
    }
    // The counterparts just inside the limits: offsets reach 23:59 either way and may move the
    // date into another year, as 23:30 on 1 January at +23:59 is 23:31 the day before.
    const struct {
        const char* text;
        const char* written;
    } possible[] = {
        {"2024-02-29T00:00:00.000Z", "2024-02-29T00:00:00.000Z"},
        {"2000-02-29T23:59:59.999Z", "2000-02-29T23:59:59.999Z"},
        {"2023-01-31T00:00:00.000Z", "2023-01-31T00:00:00.000Z"},
        {"2023-01-01T23:30:00.000+23:59", "2022-12-31T23:31:00.000Z"},
        {"2023-01-01T00:00:00.000-23:59", "2023-01-01T23:59:00.000Z"},
        {"0001-01-01T00:00:00.000Z", "0001-01-01T00:00:00.000Z"},
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& date : possible) {
        auto parsed = platform::parseISO8601(date.text);
        ASSERT_TRUE(parsed) << date.text;
        EXPECT_EQ(platform::formatISO8601(*parsed).value_or("none"), date.written);
    }
}

// Read in seconds, a date may lie anywhere; the text form holds only the years 0001 to 9999.
TEST(Date, DatesBeyondTheYearsOfTheTextFormFailTheirEncoding) {
    platform::json::CodingContext tool;
    tool.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    // Decoded with the default context, so these are seconds since 2001. The last, 252423993600,
    // is the first second of the year 10000; the huge ones fit no integer type and must be refused
    // before any conversion to one.
    auto dates = platform::json::decodeText<std::vector<Date>>("[1e12, 1e300, -1e300, -1.7976931348623157e308, "
                                                               "-63114076800.001, 252423993600]");
    // The same numbers in the same order, spelt as the error message must contain them; the loop
    // pairs the two lists by index.
    const char* values[] = {"1e+12", "1e+300", "-1e+300", "-1.7976931348623157e+308", "-63114076800.001",
                            "252423993600"};
    for (std::size_t index = 0; index < dates.size(); ++index) {
        try {
            platform::json::encodeToText(std::vector<Date>{dates[index]}, tool);
            ADD_FAILURE() << values[index];
        } catch (const platform::json::EncodingError& error) {
            EXPECT_NE(error.message().find(values[index]), std::string::npos) << error.message();
        }
    }
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
    // low or too high would let it through.
    EXPECT_FALSE(platform::formatISO8601(Date::sinceReferenceDate(std::nan(""))));
    EXPECT_EQ(platform::formatISO8601(Date::since1970(firstSecondOfYear1)).value_or("none"),
              "0001-01-01T00:00:00.000Z");
    EXPECT_FALSE(platform::formatISO8601(Date::since1970(firstSecondOfYear1 - 0.001)));
    // Half a millisecond past .999 is still written as .999; rounding up would carry into the year
    // 10000, which the form cannot hold.
    EXPECT_EQ(platform::formatISO8601(Date::since1970(lastSecondOfYear9999 + 0.9995)).value_or("none"),
              "9999-12-31T23:59:59.999Z");
    EXPECT_FALSE(platform::formatISO8601(Date::since1970(lastSecondOfYear9999 + 1)));
}
