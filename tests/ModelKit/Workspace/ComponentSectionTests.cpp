#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using ModelKit::Component;
using ModelKit::ComponentSection;
using ModelKit::Identifier;

namespace {

std::shared_ptr<Component> component(const char* identifier) {
    return platform::json::decodeText<std::shared_ptr<Component>>(
        std::string(R"({"_id":")") + identifier +
        R"(","name":"C","latestVersion":{"_id":"v","snapshot":{"_id":"s","width":1,"height":1}}})");
}

} // namespace

TEST(ComponentSection, ContainerReachesEverySectionAndComponentBelow) {
    auto deep = component("deep");
    auto shallow = component("shallow");
    auto leaf = ComponentSection::make(Identifier("L"), "Leaf", std::nullopt, std::vector{deep});
    auto middle = ComponentSection::make(Identifier("M"), "Middle", std::vector{leaf}, std::nullopt);
    auto top = ComponentSection::make(Identifier("T"), "Top", std::vector{middle}, std::vector{shallow});
    EXPECT_TRUE(deep->barrel.expired());
    EXPECT_EQ(leaf->parent.lock(), middle);
    EXPECT_EQ(leaf->identifierPathComponent(), "T/M/L");
    EXPECT_EQ(top->identifierPathComponent(), "T");

    auto project = ModelKit::Project::make(Identifier("P"), {});
    top->setBarrel(project);
    EXPECT_EQ(leaf->barrel().lock(), project);
    EXPECT_EQ(deep->barrel.lock(), project);
    EXPECT_EQ(shallow->barrel.lock(), project);
    EXPECT_TRUE(top->parent.expired());
}

TEST(ComponentSection, AssigningChildrenPassesTheCurrentContainer) {
    auto project = ModelKit::Project::make(Identifier("P"), {});
    auto top = ComponentSection::make(Identifier("T"), "Top", std::nullopt, std::nullopt);
    top->setBarrel(project);
    auto added = component("added");
    auto child = ComponentSection::make(Identifier("C"), "Child", std::nullopt, std::vector{added});
    top->modifySections([&](auto& sections) { sections = std::vector{child}; });
    EXPECT_EQ(child->parent.lock(), top);
    EXPECT_EQ(added->barrel.lock(), project);

    auto detached = ComponentSection::make(Identifier("D"), "Detached", std::nullopt, std::nullopt);
    detached->setSections(std::vector{child});
    EXPECT_TRUE(added->barrel.expired());
    EXPECT_EQ(child->parent.lock(), detached);
}
