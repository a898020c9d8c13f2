/*
 * Tables of JSON texts drive the reading and writing of `Link`. In a round-trip case the second
 * string is read, and the third is the text expected back; a case without a third expects its own
 * input. Failure cases pair a text with the error kind that decoding must raise. Fields that
 * writing drops are checked on the decoded object instead.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Link.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Destination;
using ModelKit::Identifier;
using ModelKit::Link;

TEST(Link, RoundTrips) {
    // An unknown, wrongly capitalised or absent destination type is no error: the destination
    // survives as an empty object and even its name is dropped. Negative widths are normalised by
    // moving the origin, so x 10 with width -4 becomes x 10 - 4 = 6 with width 4.
    const RoundTripCase cases[] = {
        {"rectangle only", R"({"rect":{"x":1,"y":2,"width":3,"height":4}})"},
        {"every key", R"({"sourceId":"K","layerSourceId":"L","rect":{"x":0,"y":0,"width":1,"height":1},)"
                      R"("destination":{"type":"screen","name":"Home","sourceId":"S"}})"},
        {"previous ignores the name",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"previous","name":"Home"}})",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"previous"}})"},
        {"unknown destination type", R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"back"}})",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{}})"},
        {"capitalised destination type",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"Screen","name":"A"}})",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{}})"},
        {"destination without type", R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"name":"A"}})",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{}})"},
        {"local identifiers are left out",
         R"({"sourceId":"MACOS-1","layerSourceId":"MACOS-2","rect":{"x":0,"y":0,"width":1,"height":1},)"
         R"("destination":{"type":"screen","name":"Home","sourceId":"MACOS-3"}})",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"screen","name":"Home"}})"},
        {"negative width is standardised", R"({"rect":{"x":10,"y":20,"width":-4,"height":6}})",
         R"({"rect":{"x":6,"y":20,"width":4,"height":6}})"},
    };
    designmodel::expectRoundTrips<Link>(cases);
    // The same table runs again because import decoding must not change what a link reads or
    // writes.
    designmodel::expectRoundTrips<Link>(cases, designmodel::importContext());

    // Local identifiers vanish on writing, so a round trip can't tell whether they were read. This
    // looks at the decoded fields directly.
    auto link = designmodel::decode<Link>(R"({"layerSourceId":"MACOS-2","rect":{"x":0,"y":0,"width":1,"height":1},)"
                                          R"("destination":{"type":"screen","name":"Home"}})");
    EXPECT_EQ(link->layerSourceIdentifier, Identifier("MACOS-2"));
    // Stops the test here if the kind is unset, since the next lines dereference it.
    ASSERT_TRUE(link->destination->kind);
    EXPECT_EQ(link->destination->kind->asScreen()->name, "Home");
    EXPECT_FALSE(link->destination->kind->asScreen()->sourceIdentifier);
}

TEST(Link, DecodingFailures) {
    // Leniency ends at the destination's type: once it is "screen", a missing name or a numeric
    // identifier fails the whole link.
    const DecodingFailureCase cases[] = {
        {"missing rectangle", R"({"sourceId":"K"})", Kind::keyNotFound},
        {"partial rectangle", R"({"rect":{"x":0,"y":0,"width":1}})", Kind::keyNotFound},
        {"screen without name", R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"screen"}})",
         Kind::keyNotFound},
        {"identifier as number", R"({"sourceId":1,"rect":{"x":0,"y":0,"width":1,"height":1}})", Kind::typeMismatch},
        {"screen identifier as number",
         R"({"rect":{"x":0,"y":0,"width":1,"height":1},"destination":{"type":"screen","name":"A","sourceId":2}})",
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Link>(cases);
}

TEST(Link, MemberwiseFactories) {
    // The absent source identifier must leave no key behind, not a null.
    auto link = Link::make(std::nullopt, Identifier("L"), platform::Rect::make(0, 0, 5, 5),
                           Destination::make(Destination::Kind::Previous{}));
    EXPECT_EQ(platform::json::encodeToText(link),
              R"({"layerSourceId":"L","rect":{"x":0,"y":0,"width":5,"height":5},"destination":{"type":"previous"}})");
}
