/*
 * Checks that Metadata reads and writes its optional storybook entry, and that a malformed entry
 * fails the decoding instead of being dropped. A null storybook and an absent one are both written
 * as no key.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/Metadata.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Metadata;

TEST(Metadata, RoundTrips) {
    const RoundTripCase cases[] = {
        {"empty", "{}"},
        {"null storybook", R"({"storybook":null})", "{}"},
        {"storybook", R"({"storybook":{"url":"https://storybook.example.com/path?q=1"}})"},
    };
    designmodel::expectRoundTrips<Metadata>(cases);

    auto metadata = Metadata::make({*platform::Url::make("https://example.com")});
    EXPECT_EQ(platform::json::encodeToText(metadata), R"({"storybook":{"url":"https://example.com"}})");
    // Clearing the field on an existing object must remove the key too, not write null.
    metadata->storybook.reset();
    EXPECT_EQ(platform::json::encodeToText(metadata), "{}");
}

TEST(Metadata, FailsOnABrokenStorybook) {
    // The kinds differ by cause: a missing url is keyNotFound, a string that is no address, even
    // an empty one, is dataCorrupted, and a wrong JSON type is typeMismatch.
    const DecodingFailureCase failures[] = {
        {"storybook without url", R"({"storybook":{}})", Kind::keyNotFound},
        {"url that does not parse", R"({"storybook":{"url":"not a url"}})", Kind::dataCorrupted},
        {"empty url", R"({"storybook":{"url":""}})", Kind::dataCorrupted},
        {"url as number", R"({"storybook":{"url":1}})", Kind::typeMismatch},
        {"storybook as text", R"({"storybook":"https://example.com"})", Kind::typeMismatch},
        {"metadata as array", "[]", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Metadata>(failures);
}
