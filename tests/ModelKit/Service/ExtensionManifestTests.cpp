/*
 * Decodes extension manifests and checks the required name, version and module address, the
 * optional parts, and how errors in nested options surface. The helpers put the members under test
 * between fixed required keys, so most accepted documents differ in just those members. Cases that
 * drop or change a required key spell out the whole document instead.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/ExtensionManifest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ModelKit::ExtensionManifest;
using platform::json::DecodingError;

namespace {

// A manifest of the name, version and module every case shares, with the given members between them.
std::string manifestWith(const std::string& members) {
    // The members are followed directly by moduleURL, so any text that is not empty must end with
    // a comma.
    return R"({"name":"tokens","version":"1.2.0",)" + members + R"("moduleURL":"https://cdn.example.test/tokens.js"})";
}

std::shared_ptr<ExtensionManifest> decodeManifest(const std::string& members) {
    return designmodel::decode<ExtensionManifest>(manifestWith(members));
}

} // namespace

TEST(ExtensionManifest, ReadsTheRequiredPartsAloneAndNoRepositoryUnderItsFieldName) {
    // The address is read from the key repository. The name of the field, repositoryURL, is
    // ignored as a key, so the field stays empty and no error is raised.
    auto manifest = decodeManifest(R"("repositoryURL":"https://example.test/repo",)");
    EXPECT_EQ(manifest->name, "tokens");
    EXPECT_EQ(manifest->version, "1.2.0");
    EXPECT_EQ(manifest->moduleURL.absoluteString(), "https://cdn.example.test/tokens.js");
    EXPECT_FALSE(manifest->description || manifest->author || manifest->repositoryURL || manifest->options);
}

TEST(ExtensionManifest, ReadsItsOptionalPartsInOrder) {
    auto manifest =
        decodeManifest(R"("description":"Design tokens","author":{},)"
                       R"("repository":"https://example.test/repo",)"
                       R"("options":[{"id":"a","name":"A"},{"id":"b","name":"B","type":"text","default":"x"}],)");
    EXPECT_EQ(manifest->description, "Design tokens");
    ASSERT_TRUE(manifest->author);
    // An empty author object still gives an author, one whose parts are empty.
    EXPECT_FALSE(manifest->author->name);
    EXPECT_EQ(manifest->repositoryURL->absoluteString(), "https://example.test/repo");
    ASSERT_EQ(manifest->options->size(), 2u);
    EXPECT_EQ(manifest->options->at(0)->identifier, "a");
    // The second option's text type and default are read, so it has a kind. The first option gives
    // neither and is still accepted.
    EXPECT_TRUE(manifest->options->at(1)->kind);
}

TEST(ExtensionManifest, AnEmptyOptionListIsAList) {
    auto manifest = decodeManifest(R"("options":[],)");
    // The list must be present before it is checked for being empty, which separates an empty list
    // from a missing one.
    ASSERT_TRUE(manifest->options);
    EXPECT_TRUE(manifest->options->empty());
}

TEST(ExtensionManifest, RejectsMissingOrUnreadableParts) {
    using Kind = DecodingError::Kind;
    // Optional parts are strict once present, and one bad option rejects the whole manifest even
    // when the option before it is valid.
    const testsupport::DecodingFailureCase cases[] = {
        {"no module", R"({"name":"tokens","version":"1"})", Kind::keyNotFound},
        {"no version", R"({"name":"tokens","moduleURL":"https://cdn.example.test/t.js"})", Kind::keyNotFound},
        {"numeric version", R"({"name":"tokens","version":1,"moduleURL":"https://cdn.example.test/t.js"})",
         Kind::typeMismatch},
        {"repository that is no URL",
         R"({"name":"t","version":"1","repository":"git@example.test:t","moduleURL":"https://cdn.example.test/t.js"})",
         Kind::dataCorrupted},
        {"author as text", R"({"name":"t","version":"1","author":"Ada","moduleURL":"https://cdn.example.test/t.js"})",
         Kind::typeMismatch},
        {"description as a number",
         R"({"name":"t","version":"1","description":2,"moduleURL":"https://cdn.example.test/t.js"})",
         Kind::typeMismatch},
        {"one failing option",
         R"({"name":"t","version":"1","options":[{"id":"a","name":"A"},{"id":"b"}],)"
         R"("moduleURL":"https://cdn.example.test/t.js"})",
         Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<ExtensionManifest>(cases);
}

TEST(ExtensionManifest, APickerWithoutItsDefaultFailsAtThatOptionsDefault) {
    // The default "x" matches no option value, as the picker offers just "y". The error path must
    // lead through the manifest's list to the failing option, with a zero-based index: [1] is the
    // second option.
    testsupport::expectDecodingFailure<ExtensionManifest>(
        manifestWith(R"("options":[{"id":"a","name":"A"},{"id":"b","name":"B","type":"picker","default":"x",)"
                     R"("options":[{"name":"Y","value":"y"}]}],)"),
        DecodingError::Kind::dataCorrupted, {}, std::vector<std::string>{"options", "[1]", "default"});
}
