/*
 * Checks how partial components, and the partial properties of their variants, are decoded from
 * JSON in which keys may be missing. Accepted payloads go through decode and are then checked
 * getter by getter, where an empty optional means the key gave no value. Rejected payloads go
 * through expectFailures, which compares the coding path of the error, so a case also shows which
 * key stopped the decode.
 */
#include "ModelKit/Partial/ComponentPartial.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Component;
using ModelKit::Identifier;
using partialtesting::decode;

namespace {

// A bare key and value without enclosing braces or commas, so a test must splice it into an object
// that it opens and closes itself.
constexpr const char* latestVersion = R"("latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":1,"height":2}})";

} // namespace

TEST(ComponentPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"description":null,"latestVersion":null,"variant":null})",
        R"({"sourceId":1,"tags":"x","versions":{"broken":true},"index":"i","nodeId":[],
            "storybookConnectionStatus":5,"sourceKey":{},"properties":"not a list"})",
    };
    for (const auto* input : inputs) {
        auto component = decode<Component::Partial>(input);
        EXPECT_FALSE(component.identifier() || component.name() || component.description() ||
                     component.latestVersion() || component.variant())
            << input;
    }
}

TEST(ComponentPartial, ReadsTheCollectionKeysThenTheVariant) {
    auto component =
        decode<Component::Partial>(std::string(R"({"_id":"c1","name":"Button","description":"",)") + latestVersion +
                                   R"(,"variant":{"values":[{"propertyId":"p","value":"On"}]}})");
    EXPECT_EQ(component.identifier(), Identifier("c1"));
    EXPECT_EQ(component.name(), "Button");
    // An empty string counts as a value; an absent description would compare unequal to "".
    EXPECT_EQ(component.description(), "");
    EXPECT_EQ(component.latestVersion()->identifier, Identifier("v1"));
    ASSERT_EQ(component.variant()->properties().size(), 1u);
    EXPECT_EQ(component.variant()->properties().front()->value, "On");
}

// The import context turns the nested version's identifier into a local one, while the component
// keeps "c1" as sent.
TEST(ComponentPartial, TheImportFormReachesOnlyTheNestedVersion) {
    auto component =
        decode<Component::Partial>(std::string(R"({"_id":"c1",)") + latestVersion + "}", designmodel::importContext());
    EXPECT_EQ(component.identifier(), Identifier("c1"));
    EXPECT_TRUE(component.latestVersion()->identifier.isLocal());
}

// A version without its snapshot is reported at latestVersion, the object that lacks the key. With
// both description and variant bad, the path names description because it is read first.
TEST(ComponentPartial, NestedObjectsTheirDecodersRejectFailThePayload) {
    const partialtesting::FailureCase cases[] = {
        {R"({"latestVersion":{"_id":"v1"}})", "latestVersion"},
        {R"({"variant":{"values":[{"value":"On"}]}})", "variant.values[0]"},
        {R"({"description":7,"variant":[]})", "description"},
        {"[]", ""},
    };
    partialtesting::expectFailures<Component::Partial>(cases);
}

// The numeric propertyName would fail a strict read, so decoding without an error shows it is
// ignored. The import context leaves this identifier as "p".
TEST(ComponentVariantPropertyPartial, ReadsTheIdentifierInEveryFormAndIgnoresTheName) {
    EXPECT_FALSE(decode<Component::Variant::Property::Partial>("{}").identifier());
    auto property = decode<Component::Variant::Property::Partial>(R"({"propertyId":"p","propertyName":5})");
    EXPECT_EQ(property.identifier(), Identifier("p"));
    EXPECT_FALSE(property.value());
    auto imported =
        decode<Component::Variant::Property::Partial>(R"({"propertyId":"p"})", designmodel::importContext());
    EXPECT_EQ(imported.identifier(), Identifier("p"));
    const partialtesting::FailureCase cases[] = {{R"({"propertyId":"p","value":true})", "value"}};
    partialtesting::expectFailures<Component::Variant::Property::Partial>(cases);
}
