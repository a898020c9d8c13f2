/*
 * Decodes small JSON texts into a Connection: a missing or null destination equals a default
 * Connection, text is kept unchanged, and a number or a bare string instead of an object fails.
 */
#include "QuarvelKit/Models/Sketch/Connection.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

using QuarvelKit::Connection;
using testsupport::decodingFailure;

TEST(Connection, KeepsTheDestinationTextAsWritten) {
    EXPECT_EQ(platform::json::decodeText<Connection>(R"({})"), Connection{});
    EXPECT_EQ(platform::json::decodeText<Connection>(R"({"destinationArtboardID": null})"), Connection{});
    EXPECT_EQ(platform::json::decodeText<Connection>(R"({"destinationArtboardID": "back"})"), Connection{"back"});
    EXPECT_TRUE(decodingFailure<Connection>(R"({"destinationArtboardID": 4})"));
    EXPECT_TRUE(decodingFailure<Connection>(R"("back")"));
}
