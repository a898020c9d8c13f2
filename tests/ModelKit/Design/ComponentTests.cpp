/*
 * Tests Component as a versioned item: what it reads, which keys it writes under each coding
 * context, and how it is wired to its variant, latest version, section and container. Most tests
 * add a few members to a minimal valid component text, decode it, then compare the written keys or
 * follow the pointers. Back pointers are weak and are set by factories and setters, so the order
 * of those calls decides which owner a shared object reports. Service paths are built from these
 * pointers, and the death tests show what happens when they are not set.
 */
#include "ModelKit/CollectionTesting.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/WorkspaceTesting.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using collectiontesting::contextWith;
using collectiontesting::keysOf;
using ModelKit::Component;
using ModelKit::ComponentSection;
using ModelKit::Identifier;
using platform::json::CodingContext;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

const CodingContext importForm = contextWith({ModelKit::CodingUserInfoKey::fromImportSource});
const CodingContext extensionForm = contextWith({ModelKit::CodingUserInfoKey::forExtension});

// The smallest set of keys used here for a component that decodes; latestVersion is required, as
// the rejection table shows.
constexpr const char* collectionKeys =
    R"("_id":"c1","name":"Button","latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":1,"height":2}})";

// Members are appended straight after the last shared key, so a non-empty argument has to begin
// with a comma.
std::string componentWith(const std::string& members) {
    return std::string("{") + collectionKeys + members + "}";
}

std::shared_ptr<Component> decodeComponent(const std::string& text, const CodingContext& context = {}) {
    return decodeText<std::shared_ptr<Component>>(text, context);
}

constexpr const char* property = R"({"name":"Label","type":"text","value":"OK","sourceIds":["s"]})";

} // namespace

TEST(Component, CollectionKeysAloneGiveNoComponentFields) {
    auto component = decodeComponent(componentWith(""));
    EXPECT_EQ(component->variant(), nullptr);
    EXPECT_FALSE(component->properties);
    EXPECT_FALSE(component->sourceKey);
    EXPECT_FALSE(component->storybookConnectionStatus);
    // Decoding also points the version back at the component that holds it.
    EXPECT_EQ(component->latestVersion()->collection.lock(), component);
    // The input has an _id, but it is not among the written keys.
    EXPECT_EQ(keysOf(encodeToText(component)), "name,latestVersion");
}

TEST(Component, KeysWrittenUnderEachOption) {
    struct Case {
        const char* name;
        std::string members;
        CodingContext context;
        const char* keys;
    };
    const std::string variant = R"(,"variant":{"values":[{"propertyId":"p","propertyName":"Size","value":"L"}]})";
    // For the extension the latest version and the properties are left out, while the variant,
    // description and tags stay. Without that context an empty properties list still writes its
    // key, because present and empty differs from absent.
    const Case cases[] = {
        {"empty properties", R"(,"properties":[])", {}, "name,latestVersion,properties"},
        {"properties", std::string(R"(,"properties":[)") + property + "]", {}, "name,latestVersion,properties"},
        {"properties for the extension", std::string(R"(,"properties":[)") + property + "]", extensionForm, "name"},
        {"variant", variant, {}, "name,latestVersion,variant"},
        {"variant for the extension", variant + R"(,"description":"D","tags":[])", extensionForm,
         "name,description,tags,variant"},
        {"source key and status", R"(,"sourceKey":"k","storybookConnectionStatus":"linked")", {}, "name,latestVersion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding takes the default context and only encoding takes the row's, so any difference
        // in keys comes from writing.
        auto component = decodeComponent(componentWith(c.members));
        EXPECT_EQ(keysOf(encodeToText(component, c.context)), c.keys);
    }
}

TEST(Component, KeepsTheSourceKeyButNeverWritesItOrTheStatus) {
    auto component = decodeComponent(componentWith(R"(,"sourceKey":"k","storybookConnectionStatus":"linked")"));
    EXPECT_EQ(component->sourceKey, Identifier("k"));
    // The status in the text is ignored, even with a valid-looking value. It is then set by hand
    // to show that writing skips it too, not merely because it is empty.
    EXPECT_FALSE(component->storybookConnectionStatus);
    component->storybookConnectionStatus = Component::StorybookConnectionStatus::broken;
    EXPECT_EQ(keysOf(encodeToText(component)), "name,latestVersion");
}

TEST(Component, VariantValuesAndTheirIdentifiers) {
    struct Case {
        const char* name;
        const char* variant;
        CodingContext context;
        const char* output;
    };
    // A missing or null values list reads as empty and is written as []. The property name is read
    // but not written. In the import form propertyId is not looked at, so the number 5 causes no
    // type error, and the identifier is left out of the output.
    const Case cases[] = {
        {"no values", R"({})", {}, R"({"values":[]})"},
        {"null values", R"({"values":null})", {}, R"({"values":[]})"},
        {"plain",
         R"({"values":[{"propertyId":"p","propertyName":"Size","value":"L"}]})",
         {},
         R"({"values":[{"propertyId":"p","value":"L"}]})"},
        {"import form ignores the identifier", R"({"values":[{"propertyId":5,"propertyName":"Size","value":"L"}]})",
         importForm, R"({"values":[{"value":"L"}]})"},
        {"import form without an identifier", R"({"values":[{"value":"L"}]})", importForm,
         R"({"values":[{"value":"L"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto variant = decodeText<std::shared_ptr<Component::Variant>>(c.variant, c.context);
        EXPECT_EQ(encodeToText(variant, c.context), c.output);
    }
    auto first = decodeText<std::shared_ptr<Component::Variant>>(R"({"values":[{"value":"L"}]})", importForm);
    auto second = decodeText<std::shared_ptr<Component::Variant>>(R"({"values":[{"value":"L"}]})", importForm);
    // In the import form each entry gets a fresh identifier, so the same text decoded twice gives
    // entries that differ.
    EXPECT_NE(first->properties()[0]->identifier, second->properties()[0]->identifier);
    EXPECT_EQ(first->properties()[0]->variant.lock(), first);
}

TEST(Component, RejectsMissingOrUnreadableKeys) {
    struct Case {
        const char* name;
        std::string input;
    };
    // A variant entry without propertyId is rejected here because the default context applies; the
    // import form accepts the same entry.
    const Case cases[] = {
        {"no latest version", R"({"_id":"c1","name":"Button"})"},
        {"variant entry without a value", componentWith(R"(,"variant":{"values":[{"propertyId":"p"}]})")},
        {"variant entry without an identifier", componentWith(R"(,"variant":{"values":[{"value":"L"}]})")},
        {"variant values not a list", componentWith(R"(,"variant":{"values":{}})")},
        {"source key not a string", componentWith(R"(,"sourceKey":1)")},
        {"property without source identifiers", componentWith(R"(,"properties":[{"name":"N","value":"V"}])")},
        {"properties not a list", componentWith(R"(,"properties":{})")},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(decodeComponent(c.input), DecodingError) << c.name;
    }
}

TEST(Component, VariantsPointBackToTheirOwners) {
    auto component = decodeComponent(componentWith(R"(,"variant":{"values":[{"propertyId":"p","value":"L"}]})"));
    auto variant = component->variant();
    EXPECT_EQ(variant->component.lock(), component);
    EXPECT_EQ(variant->properties()[0]->variant.lock(), variant);

    auto other = decodeComponent(componentWith(""));
    // A variant has one owner pointer, so handing it to another component moves that pointer, and
    // the first component is no longer reported as owner.
    other->setVariant(variant);
    EXPECT_EQ(variant->component.lock(), other);
    other->setVariant(nullptr);
    // Clearing the variant does not reset its back pointer. It still leads to the last component
    // that received it, for as long as that component lives.
    EXPECT_EQ(variant->component.lock(), other);

    auto entry = Component::Variant::Property::make(Identifier("q"), std::nullopt, "M");
    // The new entry starts without an owner; setProperties is what links it to the variant.
    variant->setProperties({entry});
    EXPECT_EQ(entry->variant.lock(), variant);

    // The factory links like the setters do: it takes over both the variant and the latest
    // version, which until now pointed to other components.
    auto made = Component::make({.identifier = Identifier("c2"),
                                 .name = "Made",
                                 .description = "",
                                 .latestVersion = component->latestVersion(),
                                 .variant = variant});
    EXPECT_EQ(variant->component.lock(), made);
    EXPECT_EQ(made->latestVersion()->collection.lock(), made);
}

TEST(Component, ServicePathsFollowTheSectionChainAndTheContainer) {
    auto component = decodeComponent(componentWith(""));
    auto inner = ComponentSection::make(
        {.identifier = Identifier("S2"), .name = "Inner", .components = std::vector{component}});
    auto outer = ComponentSection::make({.identifier = Identifier("S1"), .name = "Outer", .sections = std::vector{inner}});
    // Making the section is enough to link the component to it; no call on the component is
    // needed.
    EXPECT_EQ(component->section.lock(), inner);
    // The path walks up the chain of sections but lists it from the outermost down, S1 before S2,
    // and needs no container.
    EXPECT_EQ(component->pathComponent(), "componentSections/S1/S2/components/c1");

    auto styleguide = workspace::styleguide("G");
    // Setting the container on the outer section passes it down through the inner one to the
    // component, two levels below.
    outer->setBarrel(styleguide);
    EXPECT_EQ(component->barrel.lock(), styleguide);
    EXPECT_EQ(component->versionsPath(), "styleguides/G/componentSections/S1/S2/components/c1/versions");

    auto project = workspace::project("P");
    // A second call replaces the container all the way down, so the prefix changes from
    // styleguides/G to projects/P.
    outer->setBarrel(project);
    EXPECT_EQ(component->versionsPath(), "projects/P/componentSections/S1/S2/components/c1/versions");

    auto top = ComponentSection::make({.identifier = Identifier("T"), .name = "Top"});
    // Moving the component to another section replaces its link, so S1 and S2 disappear from the
    // path.
    top->setComponents(std::vector{component});
    EXPECT_EQ(component->pathComponent(), "componentSections/T/components/c1");
}

TEST(ComponentDeathTest, PathsWithoutSectionOrContainerStop) {
    auto component = decodeComponent(componentWith(""));
    // The container is checked before the section: both are missing here, and the message names
    // the project.
    EXPECT_DEATH(component->versionsPath(), "VersionCollection should have project\\.");
    EXPECT_DEATH(component->pathComponent(), "Component should have section\\.");
    // The local variable keeps the project alive, since the component's barrel is only a weak
    // pointer.
    auto project = workspace::project("P");
    // Setting the field directly gives a container without a section, which gets past the first
    // check and reaches the second.
    component->barrel = project;
    EXPECT_DEATH(component->versionsPath(), "Component should have section\\.");
}
