/*
 * Tests the tree of component sections: its JSON form, the weak links between its nodes, and how a
 * container reaches every level. A section links to its parent, components and variants link to
 * their section, and a variant's properties link to the variant. These inner links are set on
 * decoding and making, while the container arrives later from the top or from a parent that
 * already has one. Assigning children sets their links anew, but children taken out keep the old
 * ones.
 */
#include "ModelKit/CollectionTesting.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/WorkspaceTesting.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using collectiontesting::contextWith;
using ModelKit::Component;
using ModelKit::ComponentSection;
using ModelKit::Identifier;
using platform::json::CodingContext;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;
using Variant = ComponentSection::Variant;

namespace {

// The extra members are pasted in directly after the last fixed key, so a non-empty argument must
// start with a comma.
std::string componentText(const std::string& identifier, const std::string& members = "") {
    return R"({"_id":")" + identifier +
           R"(","name":"C","latestVersion":{"_id":"v","snapshot":{"_id":"s","width":1,"height":1}})" + members + "}";
}

std::shared_ptr<Component> component(const std::string& identifier) {
    return decodeText<std::shared_ptr<Component>>(componentText(identifier));
}

std::shared_ptr<ComponentSection> decodeSection(const std::string& text, const CodingContext& context = {}) {
    return decodeText<std::shared_ptr<ComponentSection>>(text, context);
}

// The identifier doubles as the name, which keeps the trees built in these tests short. Absent
// lists stay absent instead of becoming empty.
std::shared_ptr<ComponentSection> section(const char* identifier,
                                          std::optional<ComponentSection::Sections> sections = {},
                                          std::optional<ComponentSection::Components> components = {}) {
    return ComponentSection::make({.identifier = Identifier(identifier),
                                   .name = identifier,
                                   .sections = std::move(sections),
                                   .components = std::move(components)});
}

// Top "T" holds component "c1" and section "M"; "M" holds section "L" with a variant of two properties and
// component "c2".
const std::string threeLevels =
    R"({"_id":"T","name":"Top","componentSections":[{"_id":"M","name":"Middle","componentSections":[)"
    R"({"_id":"L","name":"Leaf","components":[)" +
    componentText("c2") +
    R"(],"variant":{"properties":[{"_id":"p1","name":"Size","values":["S","L"]},)"
    R"({"_id":"p2","name":"State","values":[]}]}}]}],"components":[)" +
    componentText("c1") + "]}";

} // namespace

TEST(ComponentSection, IdentifierAndNameAloneRoundTrip) {
    auto decoded = decodeSection(R"({"_id":"a","name":"N"})");
    EXPECT_FALSE(decoded->description || decoded->sections() || decoded->components() || decoded->sourceIdentifier);
    EXPECT_EQ(decoded->variant(), nullptr);
    EXPECT_EQ(encodeToText(decoded), R"({"_id":"a","name":"N"})");
}

TEST(ComponentSection, EmptyListsStayPresentAndEveryKeyRoundTrips) {
    // An empty list is different from a missing one and has to be written again, unlike in the
    // test above, where no list key appears.
    const std::string text = R"({"_id":"a","name":"N","description":"D","componentSections":[],"components":[],)"
                             R"("variant":{"properties":[]},"sourceId":"src"})";
    auto decoded = decodeSection(text);
    ASSERT_TRUE(decoded->sections());
    EXPECT_TRUE(decoded->sections()->empty());
    EXPECT_EQ(encodeToText(decoded), text);
}

TEST(ComponentSection, LocalIdentifiersAreLeftOut) {
    // The identifiers of the section, its source and the property are all local, so the check
    // covers each place where one could leak into the text.
    auto property = Variant::Property::make(Identifier::local(), "Size", {"S"});
    auto local = ComponentSection::make({.identifier = Identifier::local(),
                                         .name = "N",
                                         .variant = Variant::make({property}),
                                         .sourceIdentifier = Identifier::local()});
    EXPECT_EQ(encodeToText(local), R"({"name":"N","variant":{"properties":[{"name":"Size","values":["S"]}]}})");
}

TEST(ComponentSection, VariantReadFromAnEmptyObjectWritesAnEmptyPropertyList) {
    // A missing and a null list both become an empty one, and the output always has the key. The
    // round trip is therefore not exact for these two texts.
    for (const auto* text : {"{}", R"({"properties":null})"}) {
        auto variant = decodeText<std::shared_ptr<Variant>>(text);
        EXPECT_TRUE(variant->properties().empty()) << text;
        EXPECT_EQ(encodeToText(variant), R"({"properties":[]})") << text;
    }
}

TEST(ComponentSection, AnyUnreadableNodeFailsTheWholeSection) {
    // Apart from the first five inputs, the fault lies in a child: a property, a section or a
    // component. None is skipped, even when it sits two levels down, as in the property without
    // keys inside section b.
    const char* inputs[] = {
        R"({"name":"N"})",
        R"({"_id":"a"})",
        R"({"_id":1,"name":"N"})",
        R"({"_id":"a","name":"N","description":2})",
        R"({"_id":"a","name":"N","sourceId":2})",
        R"({"_id":"a","name":"N","variant":{"properties":[{"_id":"p","name":"Size"}]}})",
        R"({"_id":"a","name":"N","variant":{"properties":[{"_id":"p","name":"Size","values":[1]}]}})",
        R"({"_id":"a","name":"N","variant":{"properties":[{"name":"Size","values":[]}]}})",
        R"({"_id":"a","name":"N","componentSections":[{"_id":"b"}]})",
        R"({"_id":"a","name":"N","componentSections":[{"_id":"b","name":"B","variant":{"properties":[{}]}}]})",
        R"({"_id":"a","name":"N","components":[{"_id":"c","name":"C"}]})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeSection(input), DecodingError) << input;
    }
}

TEST(ComponentSection, ThreeLevelTreeIsWiredInsideAndAttachedFromTheTop) {
    auto top = decodeSection(threeLevels);
    auto middle = top->sections()->at(0);
    auto leaf = middle->sections()->at(0);
    auto shallow = top->components()->at(0);
    auto deep = leaf->components()->at(0);
    // This refers to the list held by the variant, which stays valid because leaf keeps the
    // variant alive.
    const auto& properties = leaf->variant()->properties();

    // The inner links exist before there is any container, and the top node is the one without a
    // parent.
    EXPECT_TRUE(top->parent.expired());
    EXPECT_EQ(middle->parent.lock(), top);
    EXPECT_EQ(leaf->parent.lock(), middle);
    EXPECT_EQ(shallow->section.lock(), top);
    EXPECT_EQ(deep->section.lock(), leaf);
    EXPECT_EQ(leaf->variant()->section.lock(), leaf);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]->values, (std::vector<std::string>{"S", "L"}));
    for (const auto& property : properties) {
        EXPECT_EQ(property->variant.lock(), leaf->variant());
    }
    for (const auto& node : {top, middle, leaf}) {
        EXPECT_TRUE(node->barrel().expired());
    }
    EXPECT_TRUE(deep->barrel.expired());
    EXPECT_EQ(top->identifierPathComponent(), "T");
    // Walking up the parent links gives T, M and L in that order, with no container needed; the
    // component's path below builds on the same walk.
    EXPECT_EQ(leaf->identifierPathComponent(), "T/M/L");
    EXPECT_EQ(deep->pathComponent(), "componentSections/T/M/L/components/c2");

    // Must stay in a local variable: the tree holds only weak links to it, so a temporary would be
    // gone before the checks.
    auto project = workspace::project("P");
    // One call on the top is enough to reach the nested sections and the components at both
    // depths.
    top->setBarrel(project);
    for (const auto& node : {top, middle, leaf}) {
        EXPECT_EQ(node->barrel().lock(), project);
    }
    EXPECT_EQ(shallow->barrel.lock(), project);
    EXPECT_EQ(deep->barrel.lock(), project);
    // Attaching a container sets the container link only; the top section doesn't gain a parent
    // from it.
    EXPECT_TRUE(top->parent.expired());
}

TEST(ComponentSection, ComponentsAreWrittenUnderTheCodersOptions) {
    const std::string text = R"({"_id":"a","name":"N","components":[)" +
                             componentText("c1", R"(,"properties":[{"name":"Label","type":"text","value":"OK","sourceIds":["s"]}])") +
                             "]}";
    auto decoded = decodeSection(text);
    // Without the option the component's properties are written. The search is for a key name
    // anywhere in the text, which works because this section has no variant, whose own list uses
    // the same key.
    EXPECT_NE(encodeToText(decoded).find(R"("properties")"), std::string::npos);
    // The option is given to the outermost call, so its effect shows that the section hands the
    // context on to its components.
    auto forExtension = contextWith({ModelKit::CodingUserInfoKey::forExtension});
    EXPECT_EQ(encodeToText(decoded, forExtension).find(R"("properties")"), std::string::npos);
}

TEST(ComponentSection, MemberwiseLinksChildrenButNoContainer) {
    auto made = component("c");
    auto child = section("C");
    auto variant = Variant::make({Variant::Property::make(Identifier("p"), "Size", {"S"})});
    // Making a section links its direct children at once, but there is no container to pass on, so
    // the component's container link stays empty.
    auto parent = ComponentSection::make({.identifier = Identifier("P"),
                                          .name = "Parent",
                                          .description = "D",
                                          .sections = std::vector{child},
                                          .components = std::vector{made},
                                          .variant = variant,
                                          .sourceIdentifier = Identifier("src")});
    EXPECT_EQ(child->parent.lock(), parent);
    EXPECT_EQ(made->section.lock(), parent);
    EXPECT_EQ(variant->section.lock(), parent);
    EXPECT_EQ(variant->properties().front()->variant.lock(), variant);
    EXPECT_TRUE(made->barrel.expired());
}

TEST(ComponentSection, AssigningChildrenPassesTheCurrentContainer) {
    auto project = workspace::project("P");
    auto top = section("T");
    top->setBarrel(project);
    auto added = component("added");
    // The new subtree is two sections deep, so passing the container to the direct child alone
    // would leave the component "deep" without one.
    auto grandchild = section("G", std::nullopt, std::vector{component("deep")});
    auto child = section("C", std::vector{grandchild}, std::vector{added});
    // The whole list is replaced inside the callback, and linking afterwards has to see the new
    // list, not the one it started from.
    top->modifySections([&](auto& sections) { sections = std::vector{child}; });
    EXPECT_EQ(child->parent.lock(), top);
    EXPECT_EQ(added->barrel.lock(), project);
    EXPECT_EQ(grandchild->components()->front()->barrel.lock(), project);

    // This section has no container. Moving the child here must clear the old link through the
    // whole subtree, or its nodes would go on pointing to a container they no longer hang under.
    auto detached = section("D");
    detached->setSections(std::vector{child});
    EXPECT_EQ(child->parent.lock(), detached);
    EXPECT_TRUE(child->barrel().expired());
    EXPECT_TRUE(added->barrel.expired());
    EXPECT_TRUE(grandchild->barrel().expired());
    EXPECT_TRUE(grandchild->components()->front()->barrel.expired());
}

TEST(ComponentSection, AssigningComponentsAndVariantLinksThem) {
    auto project = workspace::project("P");
    auto top = section("T");
    // The container is set before the component is assigned, so that the assignment itself has to
    // hand it on.
    top->setBarrel(project);
    auto added = component("added");
    top->setComponents(std::vector{added});
    EXPECT_EQ(added->section.lock(), top);
    EXPECT_EQ(added->barrel.lock(), project);

    auto variant = Variant::make({});
    top->setVariant(variant);
    EXPECT_EQ(variant->section.lock(), top);
    auto property = Variant::Property::make(Identifier("p"), "Size", {});
    // Adding a property through the callback relinks the list, so the property finds its variant
    // without a separate call.
    variant->modifyProperties([&](auto& properties) { properties.push_back(property); });
    EXPECT_EQ(property->variant.lock(), variant);

    // Clearing the variant and the components doesn't reset their links. Both still point to the
    // section, as it is alive, so a caller that needs them detached can't rely on removal alone.
    top->setVariant(nullptr);
    top->setComponents(std::nullopt);
    EXPECT_EQ(variant->section.lock(), top);
    EXPECT_EQ(added->section.lock(), top);
}
