#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ModelKit::ComponentSection;
using ModelKit::Identifier;
using ModelKit::Layer;

std::shared_ptr<ModelKit::Component> aComponent() {
    return ModelKit::Component::make({.identifier = Identifier("c1"),
                                      .latestVersion = ModelKit::Version::make(
                                          {.identifier = Identifier("v1"),
                                           .snapshot = ModelKit::Snapshot::make({.identifier = Identifier("s1")})})});
}

Layer::Kind groupOf(std::vector<std::shared_ptr<Layer>> layers) {
    Layer::Kind::Group group;
    group.layers = std::move(layers);
    return group;
}

// What a change that lets go of the last reference to its owner finds of the owner while it still runs: ends the
// child process at once when the owner is gone, before the change reaches what is left of it.
void exitUnlessAlive(const std::weak_ptr<const void>& owner) {
    if (owner.expired()) {
        std::_Exit(2);
    }
}

} // namespace

// A change may let go of the last reference to the owner whose list it changes, as when the parent that holds the
// owner drops it: the owner lasts until its change ends, links what the change brought, and goes afterwards. Whether
// the owner still exists is asked within the change, after its last reference is gone; each case runs in a child
// process, which ends there if it does not, before the change would reach a freed owner.
TEST(ChildListOwnerLifetime, AnOwnerItsOwnChangeLetsGoOfLastsUntilTheChangeEnds) {
    EXPECT_EXIT(
        {
            auto parent = ComponentSection::make({.identifier = Identifier("parent")});
            parent->setSections(std::vector{ComponentSection::make({.identifier = Identifier("child")})});
            std::weak_ptr<ComponentSection> child = parent->sections()->front();
            auto component = aComponent();
            parent->sections()->front()->modifyComponents([&](auto& components) {
                components = std::vector{component};
                parent->setSections(std::nullopt);
                exitUnlessAlive(child);
            });
            std::exit(child.expired() && component->section.expired() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            auto group = Layer::make({.identifier = Identifier("group"), .kind = Layer::Kind::Group{}});
            group->setKind(groupOf({Layer::make({.identifier = Identifier("child")})}));
            std::weak_ptr<Layer> child = group->kind()->asGroup()->layers.front();
            auto grandchild = Layer::make({.identifier = Identifier("grandchild")});
            group->kind()->asGroup()->layers.front()->modifyKind([&](auto& kind) {
                kind = groupOf({grandchild});
                group->setKind(Layer::Kind::Group{});
                exitUnlessAlive(child);
            });
            std::exit(child.expired() && grandchild->parent.expired() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
