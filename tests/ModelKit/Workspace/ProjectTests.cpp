/*
 * Tests how a project is decoded and how it wires its parts together: sections, screens,
 * annotations and tag groups point back to the project, screens to their variant group and tags to
 * their tag group. Lists from JSON become maps keyed by identifier, and groups are then matched to
 * the screens and tags they name. Setters redo only some of these links, so the order of
 * assignments matters, and one test walks through that order step by step. Little of this is
 * written back: the encoded project holds just a few container keys. The helpers at the top build
 * the JSON fragments that the tests join.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "ModelKit/Collaboration/NoteKind.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Service/ComponentUsageStatistics.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/ProjectStyleguideLink.hpp"
#include "ModelKit/Workspace/Section.hpp"
#include "ModelKit/Workspace/Tag.hpp"
#include "ModelKit/Workspace/TagGroup.hpp"
#include "ModelKit/WorkspaceTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Barrel;
using ModelKit::Identifier;
using ModelKit::Project;

namespace {

// Extra keys are spliced in before the closing brace and must start with a comma.
std::string screen(const std::string& identifier, const std::string& keys = "") {
    return R"({"_id":")" + identifier +
           R"(","name":"Home","latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":1,"height":2}})" + keys + "}";
}

std::string section(const std::string& identifier, const std::string& name) {
    return R"({"_id":")" + identifier + R"(","name":")" + name + R"(","screens":[]})";
}

std::string tag(const std::string& identifier, const std::string& name) {
    return R"({"_id":")" + identifier + R"(","name":")" + name + R"("})";
}

// Each character of screenIdentifiers stands for one screen, so "21" lists s2 and then s1. This
// lets a test state the order of the entries in a short string, but limits it to one-character
// suffixes.
std::string variantGroup(const std::string& identifier, const std::string& screenIdentifiers) {
    std::string entries;
    for (char screenIdentifier : screenIdentifiers) {
        // The comma goes in front of each entry but the first, which is recognised by the text
        // still being empty.
        entries +=
            std::string(entries.empty() ? "" : ",") + R"({"id":"s)" + screenIdentifier + R"(","variantName":"V"})";
    }
    return R"({"_id":")" + identifier + R"(","name":"G","screens":[)" + entries + "]}";
}

// The tag identifiers are passed as a finished JSON array, brackets and quotes included, because
// they are inserted as they are.
std::string tagGroup(const std::string& identifier, const std::string& tagIdentifiers) {
    return R"({"_id":")" + identifier + R"(","name":"Status","order":"a","tags":)" + tagIdentifiers + "}";
}

constexpr const char* componentAnnotation =
    R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10,"y":20,"componentSourceId":"c1"})";

// Keys must start with a comma, or be empty for a project with nothing beyond the container's own
// keys.
std::shared_ptr<Project> decodeProject(const std::string& keys) {
    return designmodel::decode<Project>(workspace::containerJson("P", keys));
}

} // namespace

TEST(Project, ContainerKeysAloneGiveAnEmptyProject) {
    auto project = decodeProject("");
    EXPECT_EQ(project->projectKind, Project::ProjectKind::normal);
    // Absent collections stay unset, which is distinct from empty. The three maps by source
    // identifier checked below are not optional and start out empty instead.
    EXPECT_FALSE(project->isPublic || project->noteKinds || project->sectionsByIdentifier() ||
                 project->rootSectionIdentifiers || project->screensByIdentifier() || project->styleguideLink ||
                 project->variantGroups() || project->componentAnnotations() || project->tagsByIdentifier() ||
                 project->tagGroups() || project->screensPendingApproval);
    EXPECT_TRUE(project->componentUsageStatisticsBySourceIdentifiers.empty());
    EXPECT_TRUE(project->virtualComponentUsageStatisticsBySourceIdentifiers.empty());
    EXPECT_TRUE(project->virtualComponentsBySourceIdentifiers.empty());
    EXPECT_EQ(project->description, "");
    EXPECT_EQ(project->updateDate, project->createDate);
}

TEST(Project, KindAndStyleguideLinkNeverFail) {
    struct Case {
        const char* keys;
        Project::ProjectKind kind;
    };
    // Only the exact text "onboarding" changes the kind. Null, a number or a different case falls
    // back to normal, just like "default".
    const Case kinds[] = {
        {R"(,"kind":"onboarding")", Project::ProjectKind::onboarding},
        {R"(,"kind":"default")", Project::ProjectKind::normal},
        {R"(,"kind":null)", Project::ProjectKind::normal},
        {R"(,"kind":3)", Project::ProjectKind::normal},
        {R"(,"kind":"Onboarding")", Project::ProjectKind::normal},
    };
    for (const auto& testCase : kinds) {
        EXPECT_EQ(decodeProject(testCase.keys)->projectKind, testCase.kind) << testCase.keys;
    }

    // These are links that fail when decoded on their own, for instance because _id is not inside
    // "styleguide". Within a project the failure is swallowed and the link is simply absent.
    for (const char* link : {R"({"styleguide":{"ancestors":[]},"status":"active"})", R"("x")",
                             R"({"_id":"G","status":"active"})", "null"}) {
        EXPECT_FALSE(decodeProject(std::string(R"(,"styleguideLink":)") + link)->styleguideLink) << link;
    }
    // A bad status alone does not cost the link: the identifier and ancestors survive, and only
    // the status is unset.
    auto linked = decodeProject(R"(,"styleguideLink":{"styleguide":{"_id":"G","ancestors":["A"]},"status":"bad"})");
    ASSERT_TRUE(linked->styleguideLink);
    EXPECT_EQ(linked->styleguideLink->styleguideIdentifier, Identifier("G"));
    EXPECT_FALSE(linked->styleguideLink->status);
    EXPECT_EQ(linked->styleguideLink->ancestorStyleguideIdentifiers, std::vector<Identifier>{Identifier("A")});
}

// In contrast to the kind and the styleguide link, an error in one of these keys, or in a single
// element of its list, fails the whole project.
TEST(Project, OwnKeysFailTheProject) {
    const std::string publicAsText = workspace::containerJson("P", R"(,"public":"yes")");
    const std::string sectionWithoutScreens = workspace::containerJson("P", R"(,"sections":[{"_id":"x","name":"N"}])");
    const std::string screensAsObject = workspace::containerJson("P", R"(,"screens":{})");
    const std::string screenWithoutName =
        workspace::containerJson("P", R"(,"screens":[{"_id":"s1","latestVersion":{"_id":"v"}}])");
    const std::string noteKindWithoutColour = workspace::containerJson("P", R"(,"noteTypes":[{"_id":"k","name":"K"}])");
    const std::string annotationWithoutComponent =
        workspace::containerJson("P", R"(,"componentAnnotations":[{"_id":"a1","text":"N","created":1,"updated":2,)"
                                      R"("x":1,"y":2}])");
    const std::string tagWithoutName = workspace::containerJson("P", R"(,"tags":[{"_id":"t"}])");
    const std::string tagGroupsAsText = workspace::containerJson("P", R"(,"tagGroups":"g")");
    const std::string variantGroupWithoutName = workspace::containerJson("P", R"(,"variantGroups":[{"_id":"g"}])");
    // The first row shows that the container's required keys are enforced as well: without its
    // users the project is rejected, although its kind is valid.
    const DecodingFailureCase cases[] = {
        {"container without users", R"({"_id":"P","name":"N","created":0,"kind":"onboarding"})", Kind::keyNotFound},
        {"public as text", publicAsText.c_str(), Kind::typeMismatch},
        {"section without screens", sectionWithoutScreens.c_str(), Kind::keyNotFound},
        {"screens as object", screensAsObject.c_str(), Kind::typeMismatch},
        {"screen without name", screenWithoutName.c_str(), Kind::keyNotFound},
        {"note kind without colour", noteKindWithoutColour.c_str(), Kind::keyNotFound},
        {"annotation without component", annotationWithoutComponent.c_str(), Kind::keyNotFound},
        {"tag without name", tagWithoutName.c_str(), Kind::keyNotFound},
        {"tag groups as text", tagGroupsAsText.c_str(), Kind::typeMismatch},
        {"variant group without name", variantGroupWithoutName.c_str(), Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Project>(cases);
}

// Sections, screens and tags are keyed by identifier, so a repeated identifier leaves one entry,
// the later one. The kept section and screen must also be the objects that received the back
// pointer.
TEST(Project, LaterDuplicatesWinAndAreWired) {
    auto project =
        decodeProject(R"(,"sections":[)" + section("x", "First") + "," + section("x", "Second") + R"(],"screens":[)" +
                      screen("s1", R"(,"description":"first")") + "," + screen("s1", R"(,"description":"second")") +
                      R"(],"tags":[)" + tag("t", "First") + "," + tag("t", "Second") + "]");
    ASSERT_EQ(project->sectionsByIdentifier()->size(), 1u);
    const auto& keptSection = project->sectionsByIdentifier()->at(Identifier("x"));
    EXPECT_EQ(keptSection->name, "Second");
    EXPECT_EQ(keptSection->project.lock(), project);
    ASSERT_EQ(project->screensByIdentifier()->size(), 1u);
    const auto& keptScreen = project->screensByIdentifier()->at(Identifier("s1"));
    EXPECT_EQ(keptScreen->description, "second");
    EXPECT_EQ(keptScreen->barrel.lock(), project);
    // The path contains the project's identifier, which the screen's own JSON does not hold, so it
    // also shows that the screen can reach its project.
    EXPECT_EQ(keptScreen->versionsPath(), "v2/projects/P/screens/s1/versions");
    EXPECT_EQ(project->tagsByIdentifier()->at(Identifier("t"))->name, "Second");
}

TEST(Project, EachScreenTakesTheFirstVariantGroupThatListsIt) {
    // Both groups list both screens, in opposite orders. The order of the groups decides, not the
    // position within a group: s1 comes second in g1 and first in g2, yet takes g1.
    auto project =
        decodeProject(R"(,"screens":[)" + screen("s1") + "," + screen("s2") + "," +
                      screen("s3", R"(,"variantGroup":{"_id":"own","name":"Own"})") + R"(],"variantGroups":[)" +
                      variantGroup("g1", "21") + "," + variantGroup("g2", "12") + "]");
    const auto& screens = *project->screensByIdentifier();
    EXPECT_EQ(screens.at(Identifier("s1"))->variantGroup->identifier, Identifier("g1"));
    EXPECT_EQ(screens.at(Identifier("s2"))->variantGroup->identifier, Identifier("g1"));
    // No group lists s3, so the variant group from its own JSON is removed as well. After
    // decoding, the project's groups are the only source.
    EXPECT_FALSE(screens.at(Identifier("s3"))->variantGroup);

    // The same holds when the project has no variantGroups key at all: the screen's own group is
    // still cleared.
    auto withoutGroups =
        decodeProject(R"(,"screens":[)" + screen("s1", R"(,"variantGroup":{"_id":"own","name":"Own"})") + "]");
    EXPECT_FALSE(withoutGroups->screensByIdentifier()->at(Identifier("s1"))->variantGroup);
}

TEST(Project, EachTagTakesTheFirstTagGroupThatListsIt) {
    // Tag t1 is listed by both groups and goes to g1, while t2 is listed by none and gets no
    // group. "MACOS-9" matches no tag of the project and is passed over without an error.
    auto project = decodeProject(R"(,"tags":[)" + tag("t1", "A") + "," + tag("t2", "B") + R"(],"tagGroups":[)" +
                                 tagGroup("g1", R"(["t1"])") + "," + tagGroup("g2", R"(["t1","MACOS-9"])") + "]");
    const auto& tags = *project->tagsByIdentifier();
    EXPECT_EQ(tags.at(Identifier("t1"))->tagGroup.lock()->identifier, Identifier("g1"));
    EXPECT_TRUE(tags.at(Identifier("t2"))->tagGroup.expired());
    for (const auto& group : *project->tagGroups()) {
        EXPECT_EQ(group->project.lock(), project);
    }
}

// Each setter refreshes a different set of links. Variant groups reach the screens at once,
// whereas tag groups reach the tags only when the tags are assigned again. The steps build on each
// other, so their order matters.
TEST(Project, AssignmentsRelinkWhatTheirSetterNames) {
    auto project =
        decodeProject(R"(,"screens":[)" + screen("s1") + R"(],"variantGroups":[)" + variantGroup("g1", "1") +
                      R"(],"tags":[)" + tag("t1", "A") + R"(],"tagGroups":[)" + tagGroup("g1", R"(["t1"])") + "]");
    auto screenOne = project->screensByIdentifier()->at(Identifier("s1"));
    auto firstGroup = screenOne->variantGroup;

    auto replacement = designmodel::decode<ModelKit::VariantGroup>(variantGroup("g2", "1"));
    project->setVariantGroups(Project::VariantGroups{replacement});
    // Setting the groups relinks a screen that was already in the project, without assigning the
    // screens again.
    EXPECT_EQ(screenOne->variantGroup, replacement);

    // This screen brings its own variant group, to see whether adding it to a project touches that
    // group.
    auto screenTwo = designmodel::decode<ModelKit::Screen>(screen("s2", R"(,"variantGroup":{"_id":"own","name":"O"})"));
    auto ownGroup = screenTwo->variantGroup;
    project->modifyScreensByIdentifier([&](auto& screens) { screens->insert_or_assign(Identifier("s2"), screenTwo); });
    EXPECT_EQ(screenTwo->barrel.lock(), project);
    // Changing the screens sets the back pointer but leaves variant groups alone, unlike decoding,
    // which would have cleared this one.
    EXPECT_EQ(screenTwo->variantGroup, ownGroup);

    project->setVariantGroups(std::nullopt);
    // Removing the groups clears the variant group on every screen in the project, including the
    // one that screenTwo brought along and that never was among the project's groups.
    EXPECT_FALSE(screenOne->variantGroup || screenTwo->variantGroup);

    auto tagOne = project->tagsByIdentifier()->at(Identifier("t1"));
    // Keeps the old group alive. A tag refers to its group weakly, so without this owner the
    // pointer could expire when the list is replaced, and the check below would have nothing to
    // compare.
    auto oldGroup = project->tagGroups()->front();
    auto newGroup = designmodel::decode<ModelKit::TagGroup>(tagGroup("g9", R"(["t1"])"));
    project->setTagGroups(Project::TagGroups{newGroup});
    EXPECT_EQ(newGroup->project.lock(), project);
    // The new group already knows its project, but the tag still points to the old one.
    EXPECT_EQ(tagOne->tagGroup.lock(), oldGroup);
    // Assigning the same map again is enough to match the tags against the current groups, and t1
    // now takes g9.
    project->setTagsByIdentifier(project->tagsByIdentifier());
    EXPECT_EQ(tagOne->tagGroup.lock(), newGroup);

    auto annotation = designmodel::decode<ModelKit::ComponentAnnotation>(componentAnnotation);
    project->setComponentAnnotations(Project::ComponentAnnotations{annotation});
    EXPECT_EQ(annotation->project.lock(), project);

    auto newSection = designmodel::decode<ModelKit::Section>(section("n", "New"));
    project->setSectionsByIdentifier(Project::ByIdentifier<ModelKit::Section>{{Identifier("n"), newSection}});
    EXPECT_EQ(newSection->project.lock(), project);

    // Releases the project while the section and the screen are still held here. Their expired
    // pointers show that neither keeps the project alive.
    project.reset();
    EXPECT_TRUE(newSection->project.expired());
    EXPECT_TRUE(screenOne->barrel.expired());
}

// Building a project directly must set the same links as decoding: back pointers on the section,
// the screen and the annotation, and the variant group on the screen it lists.
TEST(Project, MadeProjectWiresWhatItIsGiven) {
    auto givenSection = designmodel::decode<ModelKit::Section>(section("x", "S"));
    auto givenScreen = designmodel::decode<ModelKit::Screen>(screen("s1"));
    auto givenGroup = designmodel::decode<ModelKit::VariantGroup>(variantGroup("g1", "1"));
    auto annotation = designmodel::decode<ModelKit::ComponentAnnotation>(componentAnnotation);
    auto statistics = designmodel::decode<ModelKit::ComponentUsageStatistics>(
        R"({"_id":"c","sourceId":"S","usedIn":{"projectCount":1,"screenCount":2}})");
    // Designated initialisers have to follow the order in which the members are declared, so a new
    // entry cannot be put just anywhere in this list.
    auto project = Project::make(
        {.identifier = Identifier("P"),
         .name = "App",
         .kind = Barrel::Kind::android,
         .isPublic = true,
         .sectionsByIdentifier = Project::ByIdentifier<ModelKit::Section>{{Identifier("x"), givenSection}},
         .screensByIdentifier = Project::ByIdentifier<ModelKit::Screen>{{Identifier("s1"), givenScreen}},
         .variantGroups = Project::VariantGroups{givenGroup},
         .componentAnnotations = Project::ComponentAnnotations{annotation},
         .projectKind = Project::ProjectKind::onboarding,
         .componentUsageStatisticsBySourceIdentifiers = {{Identifier("S"), statistics}}});
    // Compares shared pointers, so the project must hold the very object it was given and not an
    // equal copy.
    EXPECT_EQ(project->sectionsByIdentifier()->at(Identifier("x")), givenSection);
    EXPECT_EQ(givenSection->project.lock(), project);
    EXPECT_EQ(givenScreen->barrel.lock(), project);
    EXPECT_EQ(givenScreen->variantGroup, givenGroup);
    EXPECT_EQ(annotation->project.lock(), project);
    EXPECT_EQ(project->componentUsageStatisticsBySourceIdentifiers.at(Identifier("S")), statistics);
    EXPECT_FALSE(project->metadata || project->variableCollections());
    // Although sections, screens, groups and the public flag are set, only the name and type are
    // written; the identifier is left out too.
    EXPECT_EQ(platform::json::encodeToText(project), R"({"name":"App","type":"android"})");
}

// Keys that were read successfully, such as kind, public and noteTypes, must still not be written.
// Encoding a project and decoding it again therefore does not restore it.
TEST(Project, IsWrittenAsAContainer) {
    auto project = decodeProject(
        R"(,"kind":"onboarding","public":true,"type":"web","noteTypes":[{"_id":"k","name":"K","color":)"
        R"({"r":1,"g":2,"b":3,"a":1}}],"sections":[{"_id":"x","name":"S","screens":[],"parent":"y"}],"screens":[)" +
        screen("s1") + R"(],"tags":[)" + tag("t", "T") + "]");
    // The flag is optional, so comparing it with true also fails when it is unset.
    EXPECT_EQ(project->isPublic, true);
    EXPECT_EQ(project->noteKinds->size(), 1u);
    // Section x names y as its parent, yet neither the project's root list nor the section's child
    // list gets filled. Decoding does not work out the section tree from the parent keys.
    EXPECT_FALSE(project->rootSectionIdentifiers);
    EXPECT_FALSE(project->sectionsByIdentifier()->at(Identifier("x"))->sectionIdentifiers);
    EXPECT_EQ(platform::json::encodeToText(project), R"({"name":"N","type":"web"})");
}
