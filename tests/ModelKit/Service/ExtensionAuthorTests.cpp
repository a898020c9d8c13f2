/*
 * Decodes extension authors and checks that name, email and url may each be absent or null, while
 * a value that is present must have the right type and form.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/ExtensionAuthor.hpp"

#include <gtest/gtest.h>

using ModelKit::ExtensionAuthor;
using platform::json::DecodingError;

TEST(ExtensionAuthor, EveryPartIsOptional) {
    auto empty = designmodel::decode<ExtensionAuthor>("{}");
    // The joined condition is false just when all three parts are empty, so one check covers them.
    EXPECT_FALSE(empty->name || empty->email || empty->url);

    auto nulls = designmodel::decode<ExtensionAuthor>(R"({"name":null,"email":null,"url":null})");
    EXPECT_FALSE(nulls->name || nulls->email || nulls->url);

    auto full = designmodel::decode<ExtensionAuthor>(
        R"({"name":"Ada","email":"ada@example.test","url":"https://example.test/ada"})");
    EXPECT_EQ(full->name, "Ada");
    EXPECT_EQ(full->email, "ada@example.test");
    EXPECT_EQ(full->url->absoluteString(), "https://example.test/ada");
}

TEST(ExtensionAuthor, PresentPartsMustBeReadable) {
    using Kind = DecodingError::Kind;
    // A number in place of text is a type mismatch, but a string that cannot be read as a URL has
    // the right type and counts as corrupt data.
    const testsupport::DecodingFailureCase cases[] = {
        {"numeric name", R"({"name":1})", Kind::typeMismatch},
        {"address that is no URL", R"({"url":"ada"})", Kind::dataCorrupted},
        {"not an object", R"("Ada <ada@example.test>")", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<ExtensionAuthor>(cases);
}
