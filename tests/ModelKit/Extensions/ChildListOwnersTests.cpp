/*
 * Runs one suite of typed tests over a table of lists, so that a rule about owners and children is
 * written once and tried on many classes. A shape tells how children are added to and removed from
 * a holder, a case joins a shape to an owner's functions, and the fixture builds on both. The
 * tests show that a change works on a holder apart from the stored one, and that the list and the
 * back-references are updated when it returns, so a throw or a refused null undoes everything.
 * Tests outside the suite cover owners that no shared_ptr holds.
 */
#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Collaboration/Approval.hpp"
#include "ModelKit/Collaboration/Comment.hpp"
#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Collaboration/FlowNode.hpp"
#include "ModelKit/Collaboration/PendingApprovalProject.hpp"
#include "ModelKit/Collaboration/PendingApprovalScreen.hpp"
#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Commit.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Grid.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/UsageData.hpp"
#include "ModelKit/Service/User.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/ConnectedComponent.hpp"
#include "ModelKit/Workspace/Organization.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/Section.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "ModelKit/Workspace/Tag.hpp"
#include "ModelKit/Workspace/TagGroup.hpp"
#include "ModelKit/Workspace/VariableCollection.hpp"
#include "ModelKit/Workspace/VariableGroup.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Every child list of the model, through its owner's own factory, getter, setter and change: the promises of a list
// hold on each, whatever the shape of its holder.
namespace {

namespace mk = ModelKit;
using mk::Identifier;

// Joins prefix and number, so v and 1 give v1. Children made with different numbers get different
// identifiers, which the lists keyed by identifier depend on.
Identifier numbered(const char* prefix, int number) {
    return Identifier(prefix + std::to_string(number));
}

std::shared_ptr<mk::Color> aColor() {
    return mk::Color::make({.identifier = Identifier("c"), .alpha = 1});
}

// The snapshot gets the version's number as well, so version 3 is v3 with snapshot sn3. A version
// made here as an owner therefore already has a snapshot before a test assigns one.
std::shared_ptr<mk::Version> aVersion(int number) {
    return mk::Version::make(
        {.identifier = numbered("v", number), .snapshot = mk::Snapshot::make({.identifier = numbered("sn", number)})});
}

// Returns a new point on each call, so the two ends of a connector are separate objects even
// though they hold the same values.
std::shared_ptr<mk::Flow::Connector::Point> aPoint() {
    return mk::Flow::Connector::Point::make(Identifier("n1"),
                                            mk::Flow::Connector::Point::NodePosition::make({1, 2}, std::nullopt, 0));
}

// The shapes of holder, and how a change adds, removes and leaves a null in each. A single child is the list of at
// most one: adding replaces it.
template <class ChildType> struct Many {
    using Child = ChildType;
    using Holder = std::vector<std::shared_ptr<Child>>;
    // Tells the tests whether two children can be listed together. Where it is false they begin
    // with one child, expect an added one to replace it, and leave out the refusal of nulls.
    static constexpr bool holdsMany = true;
    static void add(Holder& holder, std::shared_ptr<Child> child) { holder.push_back(std::move(child)); }
    // Compares pointers, not contents, and does nothing when the child is not in the list.
    static void remove(Holder& holder, const std::shared_ptr<Child>& child) { std::erase(holder, child); }
    // The null goes in front here and at the end in OptionalMany, so the refusals are tried with
    // good children both after and before it.
    static void addNull(Holder& holder) { holder.insert(holder.begin(), nullptr); }
};

template <class ChildType> struct OptionalMany {
    using Child = ChildType;
    using Holder = std::optional<std::vector<std::shared_ptr<Child>>>;
    static constexpr bool holdsMany = true;
    // A new holder of this shape has no list at all, and an empty optional must not be
    // dereferenced, so the first child creates the list.
    static void add(Holder& holder, std::shared_ptr<Child> child) {
        if (!holder) {
            holder.emplace();
        }
        holder->push_back(std::move(child));
    }
    // Removing from an absent list leaves it absent, while removing the last child leaves a list
    // that is present and empty. The comparisons go by the children found, so the tests do not
    // tell these two apart.
    static void remove(Holder& holder, const std::shared_ptr<Child>& child) {
        if (holder) {
            std::erase(*holder, child);
        }
    }
    static void addNull(Holder& holder) {
        if (!holder) {
            holder.emplace();
        }
        holder->push_back(nullptr);
    }
};

template <class ChildType> struct ByIdentifier {
    using Child = ChildType;
    using Holder = std::optional<std::unordered_map<Identifier, std::shared_ptr<Child>>>;
    static constexpr bool holdsMany = true;
    // The child is filed under its own identifier. A second child with the same identifier would
    // take the first one's place, so a test must give its children different numbers.
    static void add(Holder& holder, std::shared_ptr<Child> child) {
        if (!holder) {
            holder.emplace();
        }
        auto key = child->identifier;
        holder->insert_or_assign(std::move(key), std::move(child));
    }
    // Removes whatever is filed under the child's identifier, without checking that it is the same
    // object.
    static void remove(Holder& holder, const std::shared_ptr<Child>& child) {
        if (holder) {
            holder->erase(child->identifier);
        }
    }
    static void addNull(Holder& holder) {
        if (!holder) {
            holder.emplace();
        }
        // A null child has no identifier to file it under, so it gets a fixed key, one that
        // numbered does not produce for the children in these tests.
        holder->insert_or_assign(Identifier("no-child"), nullptr);
    }
};

template <class ChildType> struct One {
    using Child = ChildType;
    using Holder = std::shared_ptr<Child>;
    // This shape has no addNull, because a null pointer here simply means that there is no child.
    // The test that refuses nulls is therefore compiled only for the shapes that hold many.
    static constexpr bool holdsMany = false;
    static void add(Holder& holder, std::shared_ptr<Child> child) { holder = std::move(child); }
    // There is one place to clear, so the child asked for is not looked at: the holder is emptied
    // whichever child it had.
    static void remove(Holder& holder, const std::shared_ptr<Child>&) { holder = nullptr; }
};

// A layer's children are those of its group kind.
struct LayerGroup {
    using Child = mk::Layer;
    using Holder = std::optional<mk::Layer::Kind>;
    static constexpr bool holdsMany = true;
    // An absent kind, or one that is not a group, is first replaced by an empty group, so even a
    // removal leaves a group behind. The reference returned points into the holder and is good
    // only until the holder is assigned again.
    static std::vector<std::shared_ptr<mk::Layer>>& layers(Holder& holder) {
        if (!holder || !holder->asGroup()) {
            holder = mk::Layer::Kind(mk::Layer::Kind::Group{});
        }
        return holder->asGroup()->layers;
    }
    static void add(Holder& holder, std::shared_ptr<mk::Layer> child) { layers(holder).push_back(std::move(child)); }
    static void remove(Holder& holder, const std::shared_ptr<mk::Layer>& child) { std::erase(layers(holder), child); }
    static void addNull(Holder& holder) { layers(holder).push_back(nullptr); }
};

// Supplies the types and defaults that a case inherits. A case that differs declares a member of
// the same name, which hides the one here. The tests reach these members through the case type
// itself, so no virtual calls are involved.
template <class OwnerType, class TargetType, class ShapeType> struct ListCase {
    using Owner = OwnerType;
    using Shape = ShapeType;
    using Child = typename ShapeType::Child;
    using Holder = typename ShapeType::Holder;
    using Change = std::function<void(Holder&)>;
    // False for a list whose owner offers a setter and no change. Such a case needs no modify
    // function, and the tests that are about changes skip it.
    static constexpr bool canModify = true;
    // False when the children keep no reference to the owner. The fixture's checks of
    // back-references then hold for any child, and the rest of each test still counts.
    static constexpr bool pointsBack = true;
    // The owner as the class its children's back-reference names.
    static const void* self(const Owner& owner) { return static_cast<const TargetType*>(&owner); }
};

// One row of the table: the list's name, its owner and the class the children point back to, the holder's shape,
// how an owner and a child are made, the owner's getter, setter and change, and the owner a child points back to.
#define CHILD_LIST(Case, listName, OwnerType, TargetType, ShapeType, makeOwner_, makeChild_, getter, setter, modifier, \
                   back_)                                                                                              \
    struct Case : ListCase<OwnerType, TargetType, ShapeType> {                                                         \
        static constexpr const char* name = listName;                                                                  \
        static constexpr const char* caseName = #Case;                                                                 \
        static std::shared_ptr<Owner> makeOwner() { return makeOwner_; }                                               \
        static std::shared_ptr<Child> makeChild([[maybe_unused]] int n) { return makeChild_; }                         \
        static const Holder& get(const Owner& owner) { return owner.getter(); }                                        \
        static void set(Owner& owner, Holder holder) { owner.setter(std::move(holder)); }                              \
        static void modify(Owner& owner, const Change& change) { owner.modifier(change); }                             \
        static const void* backReference(const Child& child) { return (back_).get(); }                                 \
    }

using UsageProject = mk::UsageData::Project;

// Decoded from a text with an empty list of screens, so the owner starts out without children as
// the tests expect.
std::shared_ptr<UsageProject> usageProject() {
    return platform::json::decodeText<std::shared_ptr<UsageProject>>(R"({"id":"p","name":"P","screens":[]})");
}

// The number goes into the identifier alone, so 2 gives s2. The address and size of the snapshot
// are the same for each screen.
std::shared_ptr<UsageProject::Screen> usageScreen(int n) {
    return platform::json::decodeText<std::shared_ptr<UsageProject::Screen>>(
        R"({"id":"s)" + std::to_string(n) + R"(","snapshot":{"url":"https://a.test/s.png","width":1,"height":1}})");
}

// The screen carries one approval because its case finds the project through the first approval.
// With an empty list, that lookup would have nothing to read.
std::shared_ptr<mk::PendingApprovalScreen> pendingScreen(int n) {
    return mk::PendingApprovalScreen::make(numbered("ps", n), std::nullopt,
                                           {mk::Approval::make({.identifier = numbered("a", n)})});
}

std::shared_ptr<mk::Dot> aDot(int n) {
    return mk::Dot::make({.identifier = numbered("d", n), .color = aColor()});
}

// The same number names the screen and its version. As an owner, screen 0 already has version v0
// as its latest, and the first assignment in a test replaces it.
std::shared_ptr<mk::Screen> aScreen(int n) {
    return mk::Screen::make({.identifier = numbered("s", n), .latestVersion = aVersion(n)});
}

std::shared_ptr<mk::Component> aComponent(int n) {
    return mk::Component::make({.identifier = numbered("c", n), .latestVersion = aVersion(n)});
}

std::shared_ptr<mk::Asset> anAsset(int n) {
    return mk::Asset::make(numbered("as", n), "A", "L", std::nullopt, false, {}, false);
}

// The expression that makes a child may use n, and the one that finds the back-reference may use
// child; both names come from the functions in the macro. A comma outside parentheses would end a
// macro argument, so brace lists with several fields have to stand inside a call.
CHILD_LIST(UsageProjectScreens, "UsageData.Project.screens", UsageProject, UsageProject, Many<UsageProject::Screen>,
           usageProject(), usageScreen(n), screens, setScreens, modifyScreens, child.project.lock());
CHILD_LIST(FlowNodes, "Flow.nodes", mk::Flow, mk::Flow, OptionalMany<mk::Flow::Node>,
           mk::Flow::make(Identifier("f"), "F"),
           mk::Flow::Node::make(numbered("n", n), std::nullopt, platform::Point{}), nodes, setNodes, modifyNodes,
           child.flow.lock());
// Each connector gets two points of its own, since aPoint is called once for the start and once
// for the end.
CHILD_LIST(FlowConnectors, "Flow.connectors", mk::Flow, mk::Flow, OptionalMany<mk::Flow::Connector>,
           mk::Flow::make(Identifier("f"), "F"),
           mk::Flow::Connector::make({.identifier = numbered("c", n), .startPoint = aPoint(), .endPoint = aPoint()}),
           connectors, setConnectors, modifyConnectors, child.flow.lock());
CHILD_LIST(FlowGroups, "Flow.groups", mk::Flow, mk::Flow, OptionalMany<mk::Flow::Group>,
           mk::Flow::make(Identifier("f"), "F"), mk::Flow::Group::make(numbered("g", n), "G", aColor()), groups,
           setGroups, modifyGroups, child.flow.lock());
CHILD_LIST(FlowDots, "Flow.dots", mk::Flow, mk::Flow, OptionalMany<mk::Dot>, mk::Flow::make(Identifier("f"), "F"),
           aDot(n), dots, setDots, modifyDots, child.flow.lock());
CHILD_LIST(PendingScreenApprovals, "PendingApprovalScreen.approvals", mk::PendingApprovalScreen,
           mk::PendingApprovalScreen, Many<mk::Approval>,
           mk::PendingApprovalScreen::make(Identifier("ps"), std::nullopt, {}),
           mk::Approval::make({.identifier = numbered("a", n)}), approvals, setApprovals, modifyApprovals,
           child.screen.lock());
// The project is read from the screen's first approval, not from the screen. This case passes only
// if linking a screen to a project also reaches the approvals below it.
CHILD_LIST(PendingProjectScreens, "PendingApprovalProject.screens", mk::PendingApprovalProject,
           mk::PendingApprovalProject, Many<mk::PendingApprovalScreen>,
           mk::PendingApprovalProject::make(Identifier("pp"), std::nullopt, {}), pendingScreen(n), screens, setScreens,
           modifyScreens, child.approvals().front()->project.lock());
CHILD_LIST(DotComments, "Dot.comments", mk::Dot, mk::Dot, Many<mk::Comment>, aDot(0),
           mk::Comment::make(numbered("cm", n), "note", nullptr, {}, {}), comments, setComments, modifyComments,
           child.dot.lock());

// The container's lists, on each kind of container.
#define BARREL_LISTS(Prefix, makeBarrel)                                                                               \
    CHILD_LIST(Prefix##SpacingSections, "Barrel.spacingSections", mk::Barrel, mk::Barrel,                              \
               OptionalMany<mk::SpacingSection>, makeBarrel,                                                           \
               mk::SpacingSection::make(numbered("ss", n), "S", "", std::nullopt, {}), spacingSections,                \
               setSpacingSections, modifySpacingSections, child.barrel.lock());                                        \
    CHILD_LIST(Prefix##ComponentSections, "Barrel.componentSections", mk::Barrel, mk::Barrel,                          \
               OptionalMany<mk::ComponentSection>, makeBarrel,                                                         \
               mk::ComponentSection::make({.identifier = numbered("cs", n)}), componentSections, setComponentSections, \
               modifyComponentSections, child.barrel().lock());                                                        \
    CHILD_LIST(Prefix##Members, "Barrel.members", mk::Barrel, mk::Barrel, Many<mk::BarrelMember>, makeBarrel,          \
               mk::BarrelMember::make(mk::User::make(numbered("u", n), "a@b.c")), members, setMembers, modifyMembers,  \
               child.barrel.lock());                                                                                   \
    CHILD_LIST(Prefix##ConnectedComponents, "Barrel.connectedComponents", mk::Barrel, mk::Barrel,                      \
               OptionalMany<mk::ConnectedComponent>, makeBarrel,                                                       \
               mk::ConnectedComponent::make({.identifier = numbered("cc", n), .pattern = "p"}), connectedComponents,   \
               setConnectedComponents, modifyConnectedComponents, child.barrel.lock());                                \
    CHILD_LIST(Prefix##Flows, "Barrel.flows", mk::Barrel, mk::Barrel, OptionalMany<mk::Flow>, makeBarrel,              \
               mk::Flow::make(numbered("f", n), "F"), flows, setFlows, modifyFlows, child.barrel.lock());              \
    CHILD_LIST(Prefix##VariableCollections, "Barrel.variableCollections", mk::Barrel, mk::Barrel,                      \
               OptionalMany<mk::VariableCollection>, makeBarrel,                                                       \
               mk::VariableCollection::make({.identifier = numbered("vc", n)}), variableCollections,                   \
               setVariableCollections, modifyVariableCollections, child.barrel.lock())

// The macro's six lists are tried on three classes. The project and the style guide are held as
// pointers to Barrel, so the lists are also used through the base class while the object behind it
// is a derived one. The prefix becomes part of each case's type name and must keep those names
// distinct.
BARREL_LISTS(Barrel, mk::Barrel::make({}));
BARREL_LISTS(Project, std::shared_ptr<mk::Barrel>(mk::Project::make({})));
BARREL_LISTS(Styleguide, std::shared_ptr<mk::Barrel>(mk::Styleguide::make({})));

CHILD_LIST(OrganizationSections, "Organization.sections", mk::Organization, mk::Organization,
           OptionalMany<mk::Organization::Section>, mk::Organization::make({}),
           mk::Organization::Section::make(numbered("os", n), "S", std::nullopt, {}, {}), sections, setSections,
           modifySections, child.organization.lock());
CHILD_LIST(SectionVariantProperties, "ComponentSection.Variant.properties", mk::ComponentSection::Variant,
           mk::ComponentSection::Variant, Many<mk::ComponentSection::Variant::Property>,
           mk::ComponentSection::Variant::make({}),
           mk::ComponentSection::Variant::Property::make(numbered("p", n), "P", {}), properties, setProperties,
           modifyProperties, child.variant.lock());
// Owner and child are of the same class here, so the back-reference checked is the nested
// section's parent, not one to a containing barrel.
CHILD_LIST(SectionSections, "ComponentSection.sections", mk::ComponentSection, mk::ComponentSection,
           OptionalMany<mk::ComponentSection>, mk::ComponentSection::make({}),
           mk::ComponentSection::make({.identifier = numbered("cs", n)}), sections, setSections, modifySections,
           child.parent.lock());
CHILD_LIST(SectionComponents, "ComponentSection.components", mk::ComponentSection, mk::ComponentSection,
           OptionalMany<mk::Component>, mk::ComponentSection::make({}), aComponent(n), components, setComponents,
           modifyComponents, child.section.lock());

// A section's variant is only ever assigned.
struct SectionVariant : ListCase<mk::ComponentSection, mk::ComponentSection, One<mk::ComponentSection::Variant>> {
    static constexpr const char* name = "ComponentSection.variant";
    static constexpr const char* caseName = "SectionVariant";
    // No modify function follows. The fixture calls it under if constexpr, so the call is not
    // compiled for this case and its absence is no error.
    static constexpr bool canModify = false;
    static std::shared_ptr<Owner> makeOwner() { return mk::ComponentSection::make({}); }
    static std::shared_ptr<Child> makeChild(int) { return mk::ComponentSection::Variant::make({}); }
    static const Holder& get(const Owner& owner) { return owner.variant(); }
    static void set(Owner& owner, Holder holder) { owner.setVariant(std::move(holder)); }
    // Locking gives a temporary shared pointer, and the raw address is used only for comparison.
    // It does not keep the section alive.
    static const void* backReference(const Child& child) { return child.section.lock().get(); }
};

CHILD_LIST(ProjectSections, "Project.sections", mk::Project, mk::Project, ByIdentifier<mk::Section>,
           mk::Project::make({}),
           mk::Section::make(numbered("sec", n), "S", std::nullopt, {}, std::nullopt, std::nullopt),
           sectionsByIdentifier, setSectionsByIdentifier, modifySectionsByIdentifier, child.project.lock());
// The owner is a project but a screen refers to it as a barrel, so the target class is Barrel. The
// owner's address is converted to that class before it is compared as an untyped pointer, because
// an object and its base part need not share an address.
CHILD_LIST(ProjectScreens, "Project.screens", mk::Project, mk::Barrel, ByIdentifier<mk::Screen>, mk::Project::make({}),
           aScreen(n), screensByIdentifier, setScreensByIdentifier, modifyScreensByIdentifier, child.barrel.lock());
CHILD_LIST(ProjectComponentAnnotations, "Project.componentAnnotations", mk::Project, mk::Project,
           OptionalMany<mk::ComponentAnnotation>, mk::Project::make({}),
           mk::ComponentAnnotation::make({.identifier = numbered("ca", n)}), componentAnnotations,
           setComponentAnnotations, modifyComponentAnnotations, child.project.lock());
CHILD_LIST(ProjectTagGroups, "Project.tagGroups", mk::Project, mk::Project, OptionalMany<mk::TagGroup>,
           mk::Project::make({}), mk::TagGroup::make({.identifier = numbered("tg", n)}), tagGroups, setTagGroups,
           modifyTagGroups, child.project.lock());

// Lists whose children keep no reference to the project.
struct ProjectVariantGroups : ListCase<mk::Project, mk::Project, OptionalMany<mk::VariantGroup>> {
    static constexpr const char* name = "Project.variantGroups";
    static constexpr const char* caseName = "ProjectVariantGroups";
    // This turns the fixture's checks of back-references into plain agreement. What the tests say
    // about contents, lifetimes, throws and nulls still applies to the list.
    static constexpr bool pointsBack = false;
    static std::shared_ptr<Owner> makeOwner() { return mk::Project::make({}); }
    static std::shared_ptr<Child> makeChild(int n) { return mk::VariantGroup::make(numbered("vg", n), "V", {}); }
    static const Holder& get(const Owner& owner) { return owner.variantGroups(); }
    static void set(Owner& owner, Holder holder) { owner.setVariantGroups(std::move(holder)); }
    static void modify(Owner& owner, const Change& change) { owner.modifyVariantGroups(change); }
    // Gives the tests something to compile against. Its result is not used, since pointsBack is
    // tested first and settles the answer.
    static const void* backReference(const Child&) { return nullptr; }
};

// Tags differ from variant groups in being filed by identifier, so this case also tries a map
// whose children hold no reference to the owner.
struct ProjectTags : ListCase<mk::Project, mk::Project, ByIdentifier<mk::Tag>> {
    static constexpr const char* name = "Project.tags";
    static constexpr const char* caseName = "ProjectTags";
    static constexpr bool pointsBack = false;
    static std::shared_ptr<Owner> makeOwner() { return mk::Project::make({}); }
    static std::shared_ptr<Child> makeChild(int n) { return mk::Tag::make(numbered("t", n), "T"); }
    static const Holder& get(const Owner& owner) { return owner.tagsByIdentifier(); }
    static void set(Owner& owner, Holder holder) { owner.setTagsByIdentifier(std::move(holder)); }
    static void modify(Owner& owner, const Change& change) { owner.modifyTagsByIdentifier(change); }
    static const void* backReference(const Child&) { return nullptr; }
};

CHILD_LIST(CollectionGroups, "VariableCollection.groups", mk::VariableCollection, mk::VariableCollection,
           Many<mk::VariableGroup>, mk::VariableCollection::make({}),
           mk::VariableGroup::make(numbered("vg", n), "G", std::nullopt, {}, "", std::nullopt, false), groups,
           setGroups, modifyGroups, child.collection.lock());
// The colour is made anew for each token, so no two tokens share one.
CHILD_LIST(SpacingSectionTokens, "SpacingSection.tokens", mk::SpacingSection, mk::SpacingSection,
           Many<mk::SpacingToken>, mk::SpacingSection::make(Identifier("ss"), "S", "", std::nullopt, {}),
           mk::SpacingToken::make(numbered("t", n), "T", aColor(), 4), tokens, setTokens, modifyTokens,
           child.section.lock());

// A version collection's lists, on screens and on components.
#define VERSION_COLLECTION_LISTS(Prefix, OwnerType, makeCollection)                                                    \
    CHILD_LIST(Prefix##LatestVersion, "VersionCollection.latestVersion", OwnerType, mk::VersionCollection,             \
               One<mk::Version>, makeCollection, aVersion(n), latestVersion, setLatestVersion, modifyLatestVersion,    \
               child.collection.lock());                                                                               \
    CHILD_LIST(Prefix##Versions, "VersionCollection.versions", OwnerType, mk::VersionCollection,                       \
               OptionalMany<mk::Version>, makeCollection, aVersion(n), versions, setVersions, modifyVersions,          \
               child.collection.lock())

// The lists belong to VersionCollection, and a version points back to it under that class, while
// the owner made is a screen or a component. The list name in an error is the base class's for
// both, so only the case name tells the two apart in a test report.
VERSION_COLLECTION_LISTS(Screen, mk::Screen, aScreen(0));
VERSION_COLLECTION_LISTS(Component, mk::Component, aComponent(0));

// The holder is the layer's whole optional kind, not a vector. Finding the children means looking
// inside the group, and a kind that is absent has none.
CHILD_LIST(LayerKindLayers, "Layer.kind.layers", mk::Layer, mk::Layer, LayerGroup, mk::Layer::make({}),
           mk::Layer::make({.identifier = numbered("l", n)}), kind, setKind, modifyKind, child.parent.lock());
CHILD_LIST(ComponentVariantProperties, "Component.Variant.properties", mk::Component::Variant, mk::Component::Variant,
           Many<mk::Component::Variant::Property>, mk::Component::Variant::make({}),
           mk::Component::Variant::Property::make(numbered("p", n), std::nullopt, "v"), properties, setProperties,
           modifyProperties, child.variant.lock());
CHILD_LIST(ComponentVariant, "Component.variant", mk::Component, mk::Component, One<mk::Component::Variant>,
           aComponent(0), mk::Component::Variant::make({}), variant, setVariant, modifyVariant, child.component.lock());
CHILD_LIST(AssetContents, "Asset.contents", mk::Asset, mk::Asset, Many<mk::Asset::Content>, anAsset(0),
           mk::Asset::Content::make(std::nullopt, n, std::nullopt), contents, setContents, modifyContents,
           child.asset.lock());
// A commit is told apart by its message in this case: 1 gives m1. The comparisons go by pointer,
// so the message serves a reader of the values and not the checks.
CHILD_LIST(VersionCommit, "Version.commit", mk::Version, mk::Version, One<mk::Commit>, aVersion(0),
           mk::Commit::make(nullptr, "m" + std::to_string(n), nullptr), commit, setCommit, modifyCommit,
           child.version.lock());
// The version made as owner already has snapshot sn0, so the first assignment here is a
// replacement and not a first fill.
CHILD_LIST(VersionSnapshot, "Version.snapshot", mk::Version, mk::Version, One<mk::Snapshot>, aVersion(0),
           mk::Snapshot::make({.identifier = numbered("sn", n)}), snapshot, setSnapshot, modifySnapshot,
           child.version.lock());
CHILD_LIST(ScreenAnnotations, "Screen.annotations", mk::Screen, mk::Screen, OptionalMany<mk::Annotation>, aScreen(0),
           mk::Annotation::make({.identifier = numbered("an", n)}), annotations, setAnnotations, modifyAnnotations,
           child.screen.lock());
CHILD_LIST(ScreenDots, "Screen.dots", mk::Screen, mk::Screen, OptionalMany<mk::Dot>, aScreen(0), aDot(n), dots, setDots,
           modifyDots, child.screen.lock());
CHILD_LIST(SnapshotGrid, "Snapshot.grid", mk::Snapshot, mk::Snapshot, One<mk::Grid>,
           mk::Snapshot::make({.identifier = Identifier("sn")}), mk::Grid::make(nullptr, n, nullptr, 0), grid, setGrid,
           modifyGrid, child.snapshot.lock());
CHILD_LIST(SnapshotAssets, "Snapshot.assets", mk::Snapshot, mk::Snapshot, OptionalMany<mk::Asset>,
           mk::Snapshot::make({.identifier = Identifier("sn")}), anAsset(n), assets, setAssets, modifyAssets,
           child.snapshot.lock());
// This row has no lock call, unlike its neighbours: the child's snapshot function already returns
// something on which the macro can call get.
CHILD_LIST(SnapshotLayers, "Snapshot.layers", mk::Snapshot, mk::Snapshot, OptionalMany<mk::Layer>,
           mk::Snapshot::make({.identifier = Identifier("sn")}), mk::Layer::make({.identifier = numbered("l", n)}),
           layers, setLayers, modifyLayers, child.snapshot());

// googletest builds a new fixture for each test, so each starts with a fresh owner and none sees
// what another left. The helpers are static and take the owner or holder as an argument, which
// lets a test use them on a second owner too.
template <class Case> class EveryChildList : public testing::Test {
protected:
    using Owner = typename Case::Owner;
    using Child = typename Case::Child;
    using Holder = typename Case::Holder;
    using Shape = typename Case::Shape;
    using ChildPointer = std::shared_ptr<Child>;

    // Adds the children in order to a value-initialised holder. A holder for a single child keeps
    // the last one, so the tests give it one child. With no children an optional holder stays
    // absent.
    static Holder holding(std::initializer_list<ChildPointer> children) {
        Holder holder{};
        for (const auto& child : children) {
            Shape::add(holder, child);
        }
        return holder;
    }

    // Copies strong pointers to the children, which gives the different shapes one form to
    // compare. While such a vector lives it keeps the children alive, so a test about lifetimes
    // must let it go first. For a map the order is that of its iteration, so tests compare either
    // one child or two readings of the same contents.
    static std::vector<ChildPointer> children(const Holder& holder) {
        std::vector<ChildPointer> found;
        mk::forEachChild(holder, [&](const ChildPointer& child) { found.push_back(child); });
        return found;
    }

    static std::vector<ChildPointer> children(const Owner& owner) { return children(Case::get(owner)); }

    // Whether the child points back at the owner; a list whose children keep no reference says yes.
    static bool pointsAt(const ChildPointer& child, const Owner& owner) {
        return !Case::pointsBack || Case::backReference(*child) == Case::self(owner);
    }

    // A weak reference whose owner has been destroyed also gives null. The owner therefore has to
    // be alive when this is asked, or the answer says nothing about whether the child was linked.
    static bool pointsNowhere(const ChildPointer& child) {
        return !Case::pointsBack || Case::backReference(*child) == nullptr;
    }

    // For a list without a change this does nothing and reports nothing, so a test that relies on
    // the change having run must skip such a list beforehand.
    static void modify(Owner& owner, const typename Case::Change& change) {
        if constexpr (Case::canModify) {
            Case::modify(owner, change);
        }
    }

    // The fixture's one strong reference. Tests bind a plain reference to the object and do not
    // copy the pointer, so that resetting this destroys the owner and lets them check what goes
    // with it. That plain reference must not be used afterwards.
    std::shared_ptr<Owner> owner = Case::makeOwner();
};

using Cases =
    testing::Types<UsageProjectScreens, FlowNodes, FlowConnectors, FlowGroups, FlowDots, PendingScreenApprovals,
                   PendingProjectScreens, DotComments, BarrelSpacingSections, BarrelComponentSections, BarrelMembers,
                   BarrelConnectedComponents, BarrelFlows, BarrelVariableCollections, ProjectSpacingSections,
                   ProjectComponentSections, ProjectMembers, ProjectConnectedComponents, ProjectFlows,
                   ProjectVariableCollections, StyleguideSpacingSections, StyleguideComponentSections,
                   StyleguideMembers, StyleguideConnectedComponents, StyleguideFlows, StyleguideVariableCollections,
                   OrganizationSections, SectionVariantProperties, SectionSections, SectionComponents, SectionVariant,
                   ProjectSections, ProjectScreens, ProjectComponentAnnotations, ProjectTagGroups, ProjectVariantGroups,
                   ProjectTags, CollectionGroups, SpacingSectionTokens, ScreenLatestVersion, ScreenVersions,
                   ComponentLatestVersion, ComponentVersions, LayerKindLayers, ComponentVariantProperties,
                   ComponentVariant, AssetContents, VersionCommit, VersionSnapshot, ScreenAnnotations, ScreenDots,
                   SnapshotGrid, SnapshotAssets, SnapshotLayers>;

class CaseNames {
public:
    // Replaces the running number that googletest would put in the test's name. The list name
    // would not do: it contains dots, and the container's lists repeat it for each prefix.
    template <class Case> static std::string GetName(int) { return Case::caseName; }
};

// A case runs only once it is listed in Cases. A struct that is defined and left out of that list
// compiles without being tested.
TYPED_TEST_SUITE(EveryChildList, Cases, CaseNames);

// GTEST_SKIP returns from the function it stands in, so this has to be a macro: in a helper
// function it would leave the helper and the test would go on. The condition is an ordinary if, so
// the rest of the test must still compile for the lists it skips.
#define SKIP_A_LIST_ONLY_EVER_ASSIGNED()                                                                               \
    if (!TypeParam::canModify) {                                                                                       \
        GTEST_SKIP() << TypeParam::name << " is only ever assigned";                                                   \
    }

TYPED_TEST(EveryChildList, AssigningPointsEveryChildBackAndLeaversKeepTheirReference) {
    auto& owner = *this->owner;
    auto first = TypeParam::makeChild(1);
    auto second = TypeParam::makeChild(2);
    TypeParam::set(owner, this->holding({first}));
    EXPECT_TRUE(this->pointsAt(first, owner));
    TypeParam::set(owner, this->holding({second}));
    EXPECT_EQ(this->children(owner), std::vector{second});
    EXPECT_TRUE(this->pointsAt(second, owner));
    // The first child has left the list but still refers to the owner. A back-reference tells who
    // linked a child last, not whether that owner still lists it.
    EXPECT_TRUE(this->pointsAt(first, owner));
}

// A weak reference taken from a child within a change lasts while the child stays in the list, and no longer.
TYPED_TEST(EveryChildList, AWeakReferenceTakenWithinAChangeLastsWhileTheChildIsListed) {
    SKIP_A_LIST_ONLY_EVER_ASSIGNED();
    auto& owner = *this->owner;
    auto kept = TypeParam::makeChild(1);
    TypeParam::set(owner, this->holding({kept}));
    auto added = TypeParam::makeChild(2);
    std::weak_ptr<typename TypeParam::Child> watchedKept;
    std::weak_ptr<typename TypeParam::Child> watchedAdded;
    // The child is looked up again in the holder passed to the change, so the weak reference comes
    // from what a caller sees there. The vector of strong pointers is local to the change and is
    // gone before the expiry checks.
    this->modify(owner, [&](auto& holder) {
        auto listed = this->children(holder);
        watchedKept = *std::ranges::find(listed, kept);
        TypeParam::Shape::add(holder, added);
        // The earlier reading was made before the addition and does not contain the new child, so
        // the holder is read again. Without this the search would reach the end and the result
        // could not be dereferenced.
        listed = this->children(holder);
        watchedAdded = *std::ranges::find(listed, added);
    });
    // With the test's own references gone, only the list can keep the two children alive.
    kept.reset();
    added.reset();
    EXPECT_FALSE(watchedAdded.expired()) << "a weak reference to a listed child expired";
    // Adding to a holder for many leaves the first child in place. In a single holder it takes the
    // first child's place, and with no strong reference left that child must be gone.
    if (TypeParam::Shape::holdsMany) {
        EXPECT_FALSE(watchedKept.expired()) << "a weak reference to a listed child expired";
    } else {
        EXPECT_TRUE(watchedKept.expired()) << "the replaced single child outlived its list";
    }
    for (const auto& child : this->children(owner)) {
        EXPECT_TRUE(this->pointsAt(child, owner));
    }
    // Destroys the owner. Nothing else holds the children now, so both weak references must have
    // expired; one that has not means something besides the list kept a strong reference.
    this->owner.reset();
    EXPECT_TRUE(watchedAdded.expired()) << "a child outlived its owner";
    EXPECT_TRUE(watchedKept.expired()) << "a child outlived its owner";
}

// A change that hands a child on to a second owner leaves the first owner's other children its own: one it drops
// later goes when its last strong reference goes, whatever the second owner holds.
TYPED_TEST(EveryChildList, AChildDroppedAfterAnotherWasHandedOnIsFreed) {
    SKIP_A_LIST_ONLY_EVER_ASSIGNED();
    auto& owner = *this->owner;
    auto other = TypeParam::makeOwner();
    auto moved = TypeParam::makeChild(1);
    auto stays = TypeParam::makeChild(2);
    // A list for many starts with both children. A single holder has room for the one to be moved,
    // and the other is put in after it has left.
    TypeParam::set(owner, TypeParam::Shape::holdsMany ? this->holding({moved, stays}) : this->holding({moved}));
    this->modify(owner, [&](auto& holder) {
        auto listed = this->children(holder);
        auto taken = *std::ranges::find(listed, moved);
        // A change to the same kind of list on another owner is allowed inside this one. It ends
        // first, so the moved child already points at the other owner while the outer change is
        // still running.
        this->modify(*other, [&](auto& receiving) { TypeParam::Shape::add(receiving, taken); });
        TypeParam::Shape::remove(holder, taken);
        if (!TypeParam::Shape::holdsMany) {
            TypeParam::Shape::add(holder, stays);
        }
    });
    EXPECT_EQ(this->children(*other), std::vector{moved});
    EXPECT_EQ(this->children(owner), std::vector{stays});
    // The outer change ends last and must not link the moved child again, although that child was
    // in its list when the change began.
    EXPECT_TRUE(this->pointsAt(moved, *other));
    EXPECT_TRUE(this->pointsAt(stays, owner));

    // From here on the two lists hold the only strong references, so each child should live
    // exactly as long as the list it ended up in.
    std::weak_ptr<typename TypeParam::Child> dropped = stays;
    std::weak_ptr<typename TypeParam::Child> handedOn = moved;
    stays.reset();
    moved.reset();
    // An empty pair of braces clears each shape: an empty vector, an absent optional or a null
    // pointer.
    this->modify(owner, [](auto& holder) { holder = {}; });
    EXPECT_TRUE(dropped.expired()) << "a dropped child outlived its strong references";
    EXPECT_FALSE(handedOn.expired());
    other.reset();
    EXPECT_TRUE(handedOn.expired()) << "a handed-on child outlived its second owner";
}

// An inner change of another owner's list is its own: it stays when the outer change throws, and what the outer
// change brought points at neither owner.
TYPED_TEST(EveryChildList, AnInnerChangeOfAnotherListStaysAndWhatAThrowUndidPointsNowhere) {
    SKIP_A_LIST_ONLY_EVER_ASSIGNED();
    auto& owner = *this->owner;
    auto other = TypeParam::makeOwner();
    auto kept = TypeParam::makeChild(1);
    TypeParam::set(owner, this->holding({kept}));
    auto brought = TypeParam::makeChild(2);
    auto shared = TypeParam::makeChild(3);
    // The order matters: the shared child is linked to the other owner by the inner change before
    // the outer holder receives it, and then the outer change throws. Undoing must leave the
    // brought child unlinked, yet must not clear the reference that the completed inner change
    // gave the shared one.
    EXPECT_THROW(this->modify(owner,
                              [&](auto& holder) {
                                  TypeParam::Shape::add(holder, brought);
                                  this->modify(*other, [&](auto& inner) { TypeParam::Shape::add(inner, shared); });
                                  TypeParam::Shape::add(holder, shared);
                                  throw std::runtime_error("undone");
                              }),
                 std::runtime_error);
    EXPECT_EQ(this->children(owner), std::vector{kept});
    EXPECT_TRUE(this->pointsAt(kept, owner));
    EXPECT_TRUE(this->pointsNowhere(brought)) << "a child the undone change brought points at an owner";
    EXPECT_EQ(this->children(*other), std::vector{shared});
    EXPECT_TRUE(this->pointsAt(shared, *other)) << "the inner change's child lost its owner";
}

// Wherever a change throws, or a null is refused, the list and every back-reference stay as they were.
TYPED_TEST(EveryChildList, AThrowAnywhereLeavesTheListAndEveryBackReferenceAsTheyWere) {
    using Holder = typename TypeParam::Holder;
    using Shape = typename TypeParam::Shape;
    auto& owner = *this->owner;
    auto other = TypeParam::makeOwner();
    auto first = TypeParam::makeChild(1);
    auto second = TypeParam::makeChild(2);
    auto elsewhere = TypeParam::makeChild(3);
    // The list is filled to what its shape can hold, so that removing the first child leaves
    // another behind where that is possible.
    TypeParam::set(owner, Shape::holdsMany ? this->holding({first, second}) : this->holding({first}));
    TypeParam::set(*other, this->holding({elsewhere}));
    // A copy of the pointers, so later comparisons ask for the same objects in the same order and
    // not merely for equal contents.
    const auto before = this->children(owner);

    // The function receives the holder and the step's fresh child, and a step with no use for the
    // child ignores it. The throw comes after it has run, outside the step itself.
    struct Step {
        const char* name;
        std::function<void(Holder&, const std::shared_ptr<typename TypeParam::Child>&)> apply;
    };
    // The steps differ in what has to be undone: nothing, a newcomer, a leaver, the whole list, a
    // child that belongs to another owner, or an addition made alongside a change that has already
    // ended elsewhere.
    const Step steps[] = {
        {"nothing", [](Holder&, const auto&) {}},
        {"adding", [](Holder& holder, const auto& fresh) { Shape::add(holder, fresh); }},
        {"removing", [&](Holder& holder, const auto&) { Shape::remove(holder, first); }},
        {"clearing", [](Holder& holder, const auto&) { holder = {}; }},
        {"taking another owner's child", [&](Holder& holder, const auto&) { Shape::add(holder, elsewhere); }},
        {"after an inner change elsewhere",
         [&](Holder& holder, const auto& fresh) {
             Shape::add(holder, fresh);
             // This inner change lasts, so the other owner's list differs afterwards; a single
             // holder even loses its former child to the new one. That child keeps its reference
             // all the same, which is why the checks ask where it points and not what the other
             // list contains.
             this->modify(*other, [&](Holder& inner) { Shape::add(inner, TypeParam::makeChild(9)); });
         }},
    };
    for (const auto& step : steps) {
        // Without a change there is nowhere to throw from, so the steps are left out for a list
        // that is only assigned.
        if (!TypeParam::canModify) {
            break;
        }
        SCOPED_TRACE(step.name);
        // Made anew for each step, because the end of the step gives the child up to see whether
        // it is freed.
        auto fresh = TypeParam::makeChild(4);
        std::weak_ptr<typename TypeParam::Child> watched = fresh;
        EXPECT_THROW(this->modify(owner,
                                  [&](Holder& holder) {
                                      step.apply(holder, fresh);
                                      throw std::runtime_error("undone");
                                  }),
                     std::runtime_error);
        EXPECT_EQ(this->children(owner), before);
        for (const auto& child : before) {
            EXPECT_TRUE(this->pointsAt(child, owner));
        }
        EXPECT_TRUE(this->pointsNowhere(fresh));
        EXPECT_TRUE(this->pointsAt(elsewhere, *other));
        // Gives up the test's own reference. If the undone holder, or any record of the change,
        // still held the child, the weak reference would not expire.
        fresh.reset();
        EXPECT_TRUE(watched.expired()) << "the undone change kept a child it brought";
    }

    // The branch must be discarded at compile time, since the shape for a single child has no
    // addNull and a plain if would not compile for it.
    if constexpr (Shape::holdsMany) {
        auto fresh = TypeParam::makeChild(5);
        // A null is offered once through a change and once through an assignment. The good
        // children come along in both: a fresh one must stay unlinked and the other owner's must
        // keep its link, so the null has to be found before any reference is altered or the
        // alterations have to be undone.
        const std::function<void()> refusals[] = {
            [&] {
                this->modify(owner, [&](Holder& holder) {
                    Shape::remove(holder, first);
                    Shape::add(holder, fresh);
                    Shape::add(holder, elsewhere);
                    Shape::addNull(holder);
                });
            },
            [&] {
                auto holder = this->holding({fresh, elsewhere});
                Shape::addNull(holder);
                TypeParam::set(owner, std::move(holder));
            },
        };
        for (const auto& refuse : refusals) {
            // Caught by hand because the error's list name is checked as well as its type.
            // ADD_FAILURE records the failure without leaving the loop, so the state after it is
            // still examined.
            try {
                refuse();
                ADD_FAILURE() << "a null child was taken";
            } catch (const mk::NullChildError& error) {
                EXPECT_EQ(error.listName(), TypeParam::name);
            }
            EXPECT_EQ(this->children(owner), before);
            // Both refusals use the same fresh child, so a link left behind by the first would
            // show up again in the second.
            EXPECT_TRUE(this->pointsNowhere(fresh));
            EXPECT_TRUE(this->pointsAt(elsewhere, *other));
            for (const auto& child : before) {
                EXPECT_TRUE(this->pointsAt(child, owner));
            }
        }
    }
}

// Within a change the list reads as it was, and its children point where they did; afterwards it reads as changed.
TYPED_TEST(EveryChildList, TheListReadsAsItWasUntilTheChangeReturns) {
    SKIP_A_LIST_ONLY_EVER_ASSIGNED();
    auto& owner = *this->owner;
    auto kept = TypeParam::makeChild(1);
    TypeParam::set(owner, this->holding({kept}));
    auto added = TypeParam::makeChild(2);
    std::vector<std::shared_ptr<typename TypeParam::Child>> changed;
    this->modify(owner, [&](auto& holder) {
        // The holder given to the change is a separate object from the one the getter returns.
        // That is what lets the owner's list be read unaltered while the change is running.
        EXPECT_NE(static_cast<const void*>(&holder), static_cast<const void*>(&TypeParam::get(owner)));
        TypeParam::Shape::add(holder, added);
        EXPECT_EQ(this->children(owner), std::vector{kept}) << "the list showed the change before its end";
        EXPECT_TRUE(this->pointsNowhere(added)) << "a child pointed back before the change ended";
        // Recorded inside the change because the expected contents depend on the shape: both
        // children in a list for many, the added one alone in a single holder. For a map it also
        // records the iteration order.
        changed = this->children(holder);
    });
    EXPECT_EQ(this->children(owner), changed);
    EXPECT_TRUE(this->pointsAt(added, owner));
}

TYPED_TEST(EveryChildList, ChangingTheListFromWithinItsOwnChangeEndsTheProgramNamingIt) {
    SKIP_A_LIST_ONLY_EVER_ASSIGNED();
    auto& owner = *this->owner;
    // EXPECT_DEATH treats this text as a regular expression and searches for it in the error
    // output. The dots in a list name then match any character, which makes the check slightly
    // looser than a plain comparison.
    const auto report = std::string(TypeParam::name) + " was changed from within a change of itself";
    // The statement runs in a child process, so the end of the program there leaves this owner
    // untouched and the next line can use it again. A nested change and a nested assignment are
    // both refused, even though the inner change does nothing.
    EXPECT_DEATH(this->modify(owner, [&](auto&) { this->modify(owner, [](auto&) {}); }), report);
    EXPECT_DEATH(this->modify(owner, [&](auto&) { TypeParam::set(owner, this->holding({TypeParam::makeChild(1)})); }),
                 report);
}

// Owners that a subclass, or a key made of a byte, builds outside their factories: linking their children from one
// that no shared_ptr holds ends the program naming the list, whichever list and however it is changed.
struct StackBarrel : mk::Barrel {};

// Gives the overridden functions fixed or empty bodies, as the tests below look only at how
// versions are linked. Nothing here depends on what they return.
struct StackCollection : mk::VersionCollection {
    std::string pathComponent() const override { return "stack"; }
    std::string versionsPath() const override { return "stack"; }
    void encode(platform::json::Encoder&) const override {}
};

// Links its members while it is built, before any shared_ptr holds it.
struct EagerBarrel : mk::Barrel {
    EagerBarrel() { setMembers({mk::BarrelMember::make(mk::User::make(Identifier("u"), "a@b.c"))}); }
};

// std::bit_cast compiles only while the key is trivially copyable and one byte in size, so a key
// that grew would stop this from building. The key is static because the function returns a
// reference to it.
template <class Class> const mk::ConstructionKey<Class>& keyMadeOfAByte() {
    static const auto key = std::bit_cast<mk::ConstructionKey<Class>>(char{});
    return key;
}

// The wording must stay in step with the message the program prints as it ends. The list name is
// the part that tells one failure from another.
std::string unsharedReport(const char* listName) {
    return std::string(listName) + " was linked by an owner that no shared_ptr holds";
}

TEST(ChildListOwnersDeathTest, AnOwnerBuiltOutsideItsFactoriesEndsTheProgramWhenItLinksNamingTheList) {
    // Lives on the stack, so no shared_ptr holds it. Each EXPECT_DEATH runs in a child process,
    // which lets this one object serve for all six lists.
    StackBarrel barrel;
    // An assignment without children and a change that does nothing both end the program, so the
    // owner is checked whether or not there is a child to link.
    EXPECT_DEATH(barrel.setSpacingSections({}), unsharedReport("Barrel.spacingSections"));
    EXPECT_DEATH(barrel.modifyComponentSections([](auto&) {}), unsharedReport("Barrel.componentSections"));
    EXPECT_DEATH(barrel.setMembers({}), unsharedReport("Barrel.members"));
    EXPECT_DEATH(barrel.modifyConnectedComponents([](auto&) {}), unsharedReport("Barrel.connectedComponents"));
    EXPECT_DEATH(barrel.setFlows({}), unsharedReport("Barrel.flows"));
    EXPECT_DEATH(barrel.modifyVariableCollections([](auto&) {}), unsharedReport("Barrel.variableCollections"));
    // Using make_shared does not help here: the members are set in the constructor, and the shared
    // pointer takes hold of the object only after that has returned.
    EXPECT_DEATH(std::make_shared<EagerBarrel>(), unsharedReport("Barrel.members"));

    StackCollection collection;
    EXPECT_DEATH(collection.setLatestVersion(aVersion(1)), unsharedReport("VersionCollection.latestVersion"));
    EXPECT_DEATH(collection.modifyVersions([](auto&) {}), unsharedReport("VersionCollection.versions"));

    // These classes ask for a key in their constructors, which is what normally leads callers to
    // the factories. The key made from a byte puts such an object on the stack.
    mk::Layer layer(keyMadeOfAByte<mk::Layer>(), mk::Layer::Fields{});
    EXPECT_DEATH(layer.setKind(mk::Layer::Kind::Group{}), unsharedReport("Layer.kind.layers"));
    mk::Snapshot snapshot(keyMadeOfAByte<mk::Snapshot>());
    // Even a null grid, which leaves nothing to link, is reported when the owner is not shared.
    EXPECT_DEATH(snapshot.setGrid(nullptr), unsharedReport("Snapshot.grid"));
    EXPECT_DEATH(snapshot.modifyAssets([](auto&) {}), unsharedReport("Snapshot.assets"));
    EXPECT_DEATH(snapshot.setLayers({}), unsharedReport("Snapshot.layers"));
    mk::Asset asset(keyMadeOfAByte<mk::Asset>());
    EXPECT_DEATH(asset.setContents({}), unsharedReport("Asset.contents"));
}

TEST(ChildListOwners, ASubclassOfAnOwnerThatASharedPtrHoldsLinksItsChildren) {
    // Made without any of Barrel's own factories. What counts is that a shared_ptr holds the owner
    // when it links, not which function built it.
    auto barrel = std::make_shared<StackBarrel>();
    auto member = mk::BarrelMember::make(mk::User::make(Identifier("u"), "a@b.c"));
    barrel->setMembers({member});
    EXPECT_EQ(member->barrel.lock(), barrel);

    auto collection = std::make_shared<StackCollection>();
    auto version = aVersion(1);
    collection->setLatestVersion(version);
    // The version's reference is to the collection's base class, and locking it gives back the
    // same object that the test holds as a subclass.
    EXPECT_EQ(version->collection.lock(), collection);
}

} // namespace
