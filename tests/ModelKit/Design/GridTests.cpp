/*
 * Pins the JSON form of a grid in both directions. Tables of cases feed shared helpers: a
 * round-trip case gives the input and the text expected on writing, or one text when both are the
 * same, and a failure case names the kind of error the input must raise. The last test skips
 * decoding and writes a grid built in code.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Grid.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Grid;

TEST(Grid, RoundTrips) {
    // A missing or null offset is read as 0 and written as such, while absent rows, columns or row
    // counts stay absent.
    const RoundTripCase cases[] = {
        {"empty object", "{}", R"({"horizontalOffset":0,"verticalOffset":0})"},
        {"null offset", R"({"horizontalOffset":null,"verticalOffset":3})",
         R"({"horizontalOffset":0,"verticalOffset":3})"},
        {"rows and columns",
         R"({"horizontal":{"rowHeight":8,"gutterHeight":4,"numberOfRows":12},"horizontalOffset":1,)"
         R"("vertical":{"columnWidth":60,"numberOfCols":12,"gutterWidth":20,"guttersOnOutside":true},)"
         R"("verticalOffset":2})"},
        {"rows without count",
         R"({"horizontal":{"rowHeight":8,"gutterHeight":4},"horizontalOffset":0,"verticalOffset":0})"},
    };
    designmodel::expectRoundTrips<Grid>(cases);
    // A grid decoded by itself belongs to no snapshot, so its weak back reference has nothing to
    // point to.
    EXPECT_TRUE(designmodel::decode<Grid>("{}")->snapshot.expired());
}

TEST(Grid, DecodingFailures) {
    // The flag for outside gutters has no default, and 1 does not pass for true. A count of 1.5
    // has the right JSON type but no whole value, hence dataCorrupted.
    const DecodingFailureCase cases[] = {
        {"columns without outside gutters", R"({"vertical":{"columnWidth":60,"numberOfCols":12,"gutterWidth":20}})",
         Kind::keyNotFound},
        {"outside gutters as number",
         R"({"vertical":{"columnWidth":60,"numberOfCols":12,"gutterWidth":20,"guttersOnOutside":1}})",
         Kind::typeMismatch},
        {"fractional column count",
         R"({"vertical":{"columnWidth":60,"numberOfCols":1.5,"gutterWidth":20,"guttersOnOutside":true}})",
         Kind::dataCorrupted},
        {"rows without height", R"({"horizontal":{"gutterHeight":4}})", Kind::keyNotFound},
        {"offset as text", R"({"horizontalOffset":"1"})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Grid>(cases);
}

TEST(Grid, MemberwiseFactories) {
    auto grid = Grid::make(Grid::Horizontal::make(10, 2, std::nullopt), 5, Grid::Vertical::make(40, 3, 8, false), 6);
    EXPECT_EQ(platform::json::encodeToText(grid),
              R"({"horizontal":{"rowHeight":10,"gutterHeight":2},"horizontalOffset":5,"vertical":{"columnWidth":40,)"
              R"("numberOfCols":3,"gutterWidth":8,"guttersOnOutside":false},"verticalOffset":6})");
}
