#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/Extension.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::BarrelMember;
using ModelKit::Extension;
using platform::json::DecodingError;

namespace {

constexpr std::string_view fullExtension =
    R"({"_id":"e1","name":"Tokens","description":"Design tokens","manifestURL":"https://ext.example.test/m.json",)"
    R"("default":true,"users":[],"packageName":"tokens"})";

std::string extensionWith(std::string_view member, std::string_view replacement) {
    std::string text(fullExtension);
    text.replace(text.find(member), member.size(), replacement);
    return text;
}

} // namespace

TEST(Extension, ReadsItsRecord) {
    auto extension = designmodel::decode<Extension>(fullExtension);
    EXPECT_EQ(extension->identifier.rawValue(), "e1");
    EXPECT_EQ(extension->name, "Tokens");
    EXPECT_EQ(extension->description, "Design tokens");
    EXPECT_EQ(extension->manifestURL.absoluteString(), "https://ext.example.test/m.json");
    EXPECT_TRUE(extension->isDefault);
    EXPECT_TRUE(extension->users.empty());
    EXPECT_EQ(extension->packageName, "tokens");
}

TEST(Extension, ReadsItsMembersInOrder) {
    auto extension = designmodel::decode<Extension>(extensionWith(
        R"("users":[])", R"("users":[{"user":{"_id":"u1"},"role":"admin"},{"role":"wizard","restricted":true},{}])"));
    ASSERT_EQ(extension->users.size(), 3u);
    ASSERT_TRUE(extension->users[0].user());
    EXPECT_EQ(extension->users[0].user()->identifier()->rawValue(), "u1");
    EXPECT_EQ(extension->users[0].role(), BarrelMember::Role::admin);
    EXPECT_FALSE(extension->users[1].user());
    EXPECT_FALSE(extension->users[1].role());
    EXPECT_EQ(extension->users[1].isRestricted(), true);
    EXPECT_FALSE(extension->users[2].user() || extension->users[2].role() || extension->users[2].isRestricted());
}

TEST(Extension, TheDescriptionIsOptionalAndALocalIdentifierIsKept) {
    for (auto replacement : {"", R"("description":null,)"}) {
        auto extension =
            designmodel::decode<Extension>(extensionWith(R"("description":"Design tokens",)", replacement));
        EXPECT_FALSE(extension->description) << replacement;
    }
    auto local = designmodel::decode<Extension>(extensionWith(R"("e1")", R"("MACOS-e1")"));
    EXPECT_EQ(local->identifier.rawValue(), "MACOS-e1");
}

TEST(Extension, RejectsMissingOrUnreadableParts) {
    using Kind = DecodingError::Kind;
    const struct {
        std::string_view member;
        std::string_view replacement;
        Kind kind;
    } cases[] = {
        {R"(,"packageName":"tokens")", "", Kind::keyNotFound},
        {R"("users":[],)", "", Kind::keyNotFound},
        {R"("users":[])", R"("users":null)", Kind::valueNotFound},
        {R"("users":[])", R"("users":[{},"u2"])", Kind::typeMismatch},
        {R"("users":[])", R"("users":[{"user":{"_id":5}}])", Kind::typeMismatch},
        {R"("default":true,)", "", Kind::keyNotFound},
        {R"("default":true)", R"("default":1)", Kind::typeMismatch},
        {R"("default":true)", R"("isDefault":true)", Kind::keyNotFound},
        {R"("_id":"e1")", R"("_id":null)", Kind::valueNotFound},
        {R"("https://ext.example.test/m.json")", R"("m.json")", Kind::dataCorrupted},
        {R"("description":"Design tokens")", R"("description":["a"])", Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        try {
            designmodel::decode<Extension>(extensionWith(c.member, c.replacement));
            ADD_FAILURE() << "decoded without an error";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description();
        }
    }
}
