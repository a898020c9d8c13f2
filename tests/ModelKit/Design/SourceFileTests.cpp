/*
 * Round-trips the record of a design's source file and checks its failures, running both tables
 * with and without the import context because the two must agree.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/SourceFile.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::SourceFile;

TEST(SourceFile, RoundTrips) {
    // Each local identifier is dropped on its own, while the names beside it stay. The text
    // written for the last case has no `id`, so it could not be read back as a source file.
    const RoundTripCase cases[] = {
        {"every key", R"({"id":"D","name":"File.sketch","pageId":"P","pageName":"Page 1","nodeId":"N",)"
                      R"("coordinates":{"x":10,"y":-20},"shareId":"S"})"},
        {"coordinates only beside the identifier", R"({"id":"D","coordinates":{"x":0,"y":0}})"},
        {"local identifiers are left out, names stay",
         R"({"id":"MACOS-1","name":"F","pageId":"MACOS-2","pageName":"P","nodeId":"MACOS-3",)"
         R"("coordinates":{"x":1,"y":2},"shareId":"MACOS-4"})",
         R"({"name":"F","pageName":"P","coordinates":{"x":1,"y":2}})"},
    };
    designmodel::expectRoundTrips<SourceFile>(cases);
    designmodel::expectRoundTrips<SourceFile>(cases, designmodel::importContext());
    // Importing keeps `D` as it stands; no local identifier is put in its place, as happens to a
    // snapshot.
    EXPECT_EQ(designmodel::decode<SourceFile>(R"({"id":"D","coordinates":{"x":0,"y":0}})", designmodel::importContext())
                  ->identifier,
              Identifier("D"));
}

TEST(SourceFile, DecodingFailures) {
    const DecodingFailureCase cases[] = {
        {"missing identifier", R"({"coordinates":{"x":0,"y":0}})", Kind::keyNotFound},
        {"missing coordinates", R"({"id":"D"})", Kind::keyNotFound},
        {"page name as number", R"({"id":"D","pageName":1,"coordinates":{"x":0,"y":0}})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<SourceFile>(cases);
    // Importing doesn't relax the requirement for an `id` either.
    testsupport::expectDecodingFailures<SourceFile>(cases, designmodel::importContext());
}
