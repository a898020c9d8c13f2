/*
 * Decodes extension records and checks their fields, their list of users and the errors for bad
 * input. A single complete record serves as the base, and most other documents are made by
 * replacing a piece of its text. Each case therefore differs from a valid record in one place,
 * which ties the expected result or error kind to that change.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/Extension.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::BarrelMember;
using ModelKit::Extension;
using platform::json::DecodingError;

namespace {

// Other tests replace exact pieces of this text, so a change to its spelling, order or commas must
// be carried over to the pieces they name.
constexpr std::string_view fullExtension =
    R"({"_id":"e1","name":"Tokens","description":"Design tokens","manifestURL":"https://ext.example.test/m.json",)"
    R"("default":true,"users":[],"packageName":"tokens"})";

// To remove a member, the piece must include one neighbouring comma, or the remaining text is no
// longer valid JSON. The last member, packageName, takes the comma before it and the others the
// one after.
std::string extensionWith(std::string_view member, std::string_view replacement) {
    return testsupport::documentWith(fullExtension, member, replacement);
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
    // The users differ in how much they say: the first has a user and a known role, the second an
    // unknown role and a flag, the third nothing. An unknown role such as "wizard" reads as empty
    // and does not fail the record.
    auto extension = designmodel::decode<Extension>(extensionWith(
        R"("users":[])", R"("users":[{"user":{"_id":"u1"},"role":"admin"},{"role":"wizard","restricted":true},{}])"));
    // Stops the test before the indexed accesses below if the list has another length.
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
    // The first replacement removes the key and the second sets it to null; both must give no
    // description.
    for (auto replacement : {"", R"("description":null,)"}) {
        auto extension =
            designmodel::decode<Extension>(extensionWith(R"("description":"Design tokens",)", replacement));
        EXPECT_FALSE(extension->description) << replacement;
    }
    // The quotes are part of the searched text, so the whole identifier value is replaced. Its
    // MACOS- prefix must survive decoding.
    auto local = designmodel::decode<Extension>(extensionWith(R"("e1")", R"("MACOS-e1")"));
    EXPECT_EQ(local->identifier.rawValue(), "MACOS-e1");
}

TEST(Extension, RejectsMissingOrUnreadableParts) {
    using Kind = DecodingError::Kind;
    // The users list is required and may not be null, though it may be empty. One entry of the
    // wrong type rejects the record even after a valid one. The flag is read from default, so a
    // value under the field name isDefault leaves the required key missing, and the number 1 is
    // not taken as true.
    const testsupport::DecodingFailureCase cases[] = {
        {"no package name", extensionWith(R"(,"packageName":"tokens")", ""), Kind::keyNotFound},
        {"no users", extensionWith(R"("users":[],)", ""), Kind::keyNotFound},
        {"null users", extensionWith(R"("users":[])", R"("users":null)"), Kind::valueNotFound},
        {"user as text", extensionWith(R"("users":[])", R"("users":[{},"u2"])"), Kind::typeMismatch},
        {"numeric user identifier", extensionWith(R"("users":[])", R"("users":[{"user":{"_id":5}}])"),
         Kind::typeMismatch},
        {"no default flag", extensionWith(R"("default":true,)", ""), Kind::keyNotFound},
        {"numeric default flag", extensionWith(R"("default":true)", R"("default":1)"), Kind::typeMismatch},
        {"default flag under its field name", extensionWith(R"("default":true)", R"("isDefault":true)"),
         Kind::keyNotFound},
        {"null identifier", extensionWith(R"("_id":"e1")", R"("_id":null)"), Kind::valueNotFound},
        {"relative manifest address", extensionWith(R"("https://ext.example.test/m.json")", R"("m.json")"),
         Kind::dataCorrupted},
        {"description as a list", extensionWith(R"("description":"Design tokens")", R"("description":["a"])"),
         Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Extension>(cases);
}
