/*
 * Exercises the container at the root of the model: reading its JSON, writing it in a narrow or a
 * wide form, and keeping the back links of its children right. Reading is strict for most keys but
 * lenient for status, type and density scale. Children hold weak links to the container, set when
 * it is decoded or made and again when one of its lists is assigned or modified. The link tests
 * therefore keep their own pointers to children and watch what happens to the links as lists
 * change or the container goes away.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "ModelKit/Workspace/ConnectedComponent.hpp"
#include "ModelKit/Workspace/Metadata.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/VariableCollection.hpp"
#include "ModelKit/WorkspaceTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Barrel;
using ModelKit::Identifier;

TEST(Barrel, KindTexts) {
    struct Case {
        Barrel::Kind kind;
        const char* text;
    };
    // The texts don't follow from the enumerator names: macOS is written as osx, and iOS in lower
    // case.
    const Case cases[] = {{Barrel::Kind::android, "android"},
                          {Barrel::Kind::iOS, "ios"},
                          {Barrel::Kind::web, "web"},
                          {Barrel::Kind::macOS, "osx"},
                          {Barrel::Kind::base, "base"}};
    for (const auto& testCase : cases) {
        auto json = std::string("\"") + testCase.text + "\"";
        EXPECT_EQ(platform::json::encodeToText(testCase.kind), json);
        EXPECT_EQ(designmodel::decode<Barrel::Kind>(json), testCase.kind);
    }
    // These are near misses: the enumerators' own spelling, a plausible alias and an empty text.
    // Each must throw instead of falling back to some kind.
    for (const char* text : {R"("iOS")", R"("macos")", R"("macOS")", R"("")"}) {
        EXPECT_THROW(designmodel::decode<Barrel::Kind>(text), platform::json::DecodingError) << text;
        EXPECT_FALSE(platform::json::fromRawValue<Barrel::Kind>(std::string_view(text)));
    }
    EXPECT_THROW(designmodel::decode<Barrel::Kind>("1"), platform::json::DecodingError);
}

TEST(Barrel, CandidateTextStyleRoundTrips) {
    const RoundTripCase cases[] = {
        {"flat object", R"({"name":"Body","sourceId":"S","fontFace":"Inter","fontSize":14,"textAlign":"left"})"},
        {"without source", R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
        {"null source", R"({"name":"Body","sourceId":null,"fontFace":"Inter","fontSize":14})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
        {"local source is left out", R"({"name":"Body","sourceId":"MACOS-1","fontFace":"Inter","fontSize":14})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
    };
    // The same results are expected with and without the import context, so it must not change
    // what is written.
    designmodel::expectRoundTrips<Barrel::CandidateTextStyle>(cases);
    designmodel::expectRoundTrips<Barrel::CandidateTextStyle>(cases, designmodel::importContext());

    // A local source is dropped on writing, not on reading: the decoded value still carries
    // MACOS-1.
    auto candidate = designmodel::decode<Barrel::CandidateTextStyle>(
        R"({"name":"Body","sourceId":"MACOS-1","fontFace":"Inter","fontSize":14})");
    EXPECT_EQ(candidate.sourceIdentifier, Identifier("MACOS-1"));
    EXPECT_EQ(candidate.textStyle->fontName(), "Inter");
    // Copying the candidate copies the pointer to its text style, not the style itself. Setting
    // the size to 20 through the copy therefore shows in the original, which was read with 14.
    auto copy = candidate;
    copy.textStyle->setFontSize(20);
    EXPECT_EQ(candidate.textStyle->fontSize(), 20);
}

TEST(Barrel, CandidateTextStyleFailures) {
    // The typography keys sit beside name in one object, so a missing fontSize fails the candidate
    // just as a missing name does.
    const DecodingFailureCase cases[] = {
        {"missing name", R"({"fontFace":"Inter","fontSize":14})", Kind::keyNotFound},
        {"name as number", R"({"name":1,"fontFace":"Inter","fontSize":14})", Kind::typeMismatch},
        {"source as number", R"({"name":"Body","sourceId":2,"fontFace":"Inter","fontSize":14})", Kind::typeMismatch},
        {"missing text style key", R"({"name":"Body","fontFace":"Inter"})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Barrel::CandidateTextStyle>(cases);
}

TEST(Barrel, IsWrittenAsTheKindOfContainerItIs) {
    // The pointer's static type is deliberately the base type. The encoder has to go by the
    // object's real type, or the parent key would be lost.
    std::shared_ptr<Barrel> barrel =
        ModelKit::Styleguide::make({.identifier = Identifier("G"), .name = "Kit", .parentIdentifier = Identifier("P")});
    EXPECT_EQ(platform::json::encodeToText(barrel), R"({"parent":"P","name":"Kit"})");
}

namespace {

constexpr const char* member = R"({"user":{"_id":"u1","email":"a@b.c"}})";
// Used both as input and as part of the expected wide output, so its keys must stay in the order
// in which they are written.
constexpr const char* spacingSection = R"({"_id":"P","name":"S","description":"","spacingTokens":[]})";
constexpr const char* component = R"({"_id":"c1","name":"C","latestVersion":{"_id":"v","snapshot":)"
                                  R"({"_id":"s","width":1,"height":1}}})";
constexpr const char* flow = R"({"_id":"f1","name":"F","nodes":[]})";
constexpr const char* variableCollection = R"({"_id":"V","name":"Theme","modes":[],"groups":[],"order":"b"})";
constexpr const char* connectedComponent = R"({"componentId":"c1","links":[]})";

// A component three section levels down, a spacing section, a member, a connected component, a flow and a
// variable collection.
std::string containerWithChildren() {
    // The second argument is spliced in after the container's own keys, so it has to begin with a
    // comma; the third is the list of users. The three section levels T, M and L are there to
    // prove that links and paths reach past the first level.
    return workspace::containerJson(
        "B",
        std::string(R"(,"componentSections":[{"_id":"T","name":"Top","componentSections":[{"_id":"M",)"
                    R"("name":"Middle","componentSections":[{"_id":"L","name":"Leaf","components":[)") +
            component + R"(]}]}]}],"spacingSections":[)" + spacingSection + R"(],"connectedComponents":[)" +
            connectedComponent + R"(],"flows":[)" + flow + R"(],"variableCollections":[)" + variableCollection + "]",
        std::string("[") + member + "]");
}

std::shared_ptr<Barrel> decodeBarrel(const std::string& json) {
    return designmodel::decode<Barrel>(json);
}

// Each call decodes a new object, so tests can tell one member from another by its pointer
// although the contents are equal.
std::shared_ptr<ModelKit::BarrelMember> makeMember() {
    return platform::json::decodeText<std::shared_ptr<ModelKit::BarrelMember>>(member);
}

// Takes a value of any kind the user info can hold, not just a boolean, so that tests can store a
// text or a number under the same key.
platform::json::CodingContext withExtensionOption(platform::json::UserInfo::Value value) {
    platform::json::CodingContext context;
    context.userInfo.set("forExtension", std::move(value));
    return context;
}

} // namespace

TEST(Barrel, RequiredKeysAloneGiveAnEmptyContainer) {
    // These four keys are the minimum. Without an update date the creation date stands in for it,
    // so both are 100 here, and a missing description becomes an empty text instead of an absent
    // value.
    auto barrel = decodeBarrel(R"({"_id":"B","name":"Web","created":100,"users":[]})");
    EXPECT_EQ(barrel->identifier, Identifier("B"));
    EXPECT_EQ(barrel->name, "Web");
    EXPECT_EQ(barrel->description, "");
    EXPECT_EQ(barrel->createDate.timeIntervalSinceReferenceDate(), 100);
    EXPECT_EQ(barrel->updateDate, barrel->createDate);
    EXPECT_TRUE(barrel->members().empty());
    // Every operand is an optional or a pointer tested for presence, so a list that was read as
    // empty instead of absent would fail this check as well.
    EXPECT_FALSE(barrel->status || barrel->kind || barrel->densityScale || barrel->colors || barrel->textStyles ||
                 barrel->spacingSections() || barrel->componentSections() || barrel->remPreferences ||
                 barrel->thumbnailURL || barrel->integration || barrel->extensions || barrel->candidateColors ||
                 barrel->candidateTextStyles || barrel->organization || barrel->localExtensions || barrel->emojis ||
                 barrel->jiraIntegrationWorkspace || barrel->connectedComponents() || barrel->workflowStatus ||
                 barrel->maxMemberCount || barrel->metadata || barrel->connectedComponentLatestSource ||
                 barrel->flows() || barrel->variableCollections());

    // An explicit null acts like a missing key for these two: the same fallback to the creation
    // date and to an empty description.
    auto nullUpdate = decodeBarrel(workspace::containerJson("B", R"(,"updated":null,"description":null)"));
    EXPECT_EQ(nullUpdate->updateDate, nullUpdate->createDate);
    EXPECT_EQ(nullUpdate->description, "");
    auto dated = decodeBarrel(workspace::containerJson("B", R"(,"updated":5,"description":"D","maxUserLimit":3)"));
    EXPECT_EQ(dated->updateDate.timeIntervalSinceReferenceDate(), 5);
    EXPECT_EQ(dated->description, "D");
    EXPECT_EQ(dated->maxMemberCount, 3);
}

TEST(Barrel, StatusKindAndDensityScaleAreLenient) {
    struct Case {
        const char* members;
        std::optional<Barrel::Status> status;
        std::optional<Barrel::Kind> kind;
        std::optional<double> densityScale;
    };
    // A value that is unknown, null or of the wrong type leaves its own field empty and lets the
    // rest of the container through. In the second row "iOS" fails on its case and "2" because it
    // is text, not a number.
    const Case cases[] = {
        {R"(,"status":"archived","type":"ios","densityScale":2)", Barrel::Status::archived, Barrel::Kind::iOS, 2.0},
        {R"(,"status":"deleted","type":"iOS","densityScale":"2")", std::nullopt, std::nullopt, std::nullopt},
        {R"(,"status":1,"type":null,"densityScale":null)", std::nullopt, std::nullopt, std::nullopt},
        {R"(,"status":"active","type":"osx","densityScale":1.5)", Barrel::Status::active, Barrel::Kind::macOS, 1.5},
        {R"(,"latestSource":"cli")", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.members);
        auto barrel = decodeBarrel(workspace::containerJson("B", testCase.members));
        EXPECT_EQ(barrel->status, testCase.status);
        EXPECT_EQ(barrel->kind, testCase.kind);
        EXPECT_EQ(barrel->densityScale, testCase.densityScale);
        // Holds for the last row too: a latestSource key in the input doesn't fill this field.
        EXPECT_FALSE(barrel->connectedComponentLatestSource);
    }
}

TEST(Barrel, OtherKeysFailTheContainer) {
    // The first colour is valid and the second lacks r. A bad element isn't skipped; it fails the
    // list, and with it the container.
    const std::string colourWithoutRed = workspace::containerJson(
        "B",
        R"(,"colors":[{"_id":"C1","name":"Red","r":255,"g":0,"b":0,"a":1},{"_id":"C2","name":"X","g":0,"b":0,"a":1}])");
    const std::string memberWithoutUser = workspace::containerJson("B", "", R"([{"role":"admin"}])");
    const std::string descriptionAsNumber = workspace::containerJson("B", R"(,"description":5)");
    const std::string updatedAsText = workspace::containerJson("B", R"(,"updated":"yesterday")");
    const std::string thumbnailNoAddress = workspace::containerJson("B", R"(,"thumbnail":"")");
    // The value is a number but not a whole one, so it is reported as corrupted data, not as a
    // type mismatch.
    const std::string fractionalLimit = workspace::containerJson("B", R"(,"maxUserLimit":2.5)");
    const std::string failingFlow = workspace::containerJson("B", R"(,"flows":[{"nodes":{}}])");
    // The faulty component sits two sections down, which shows that errors inside nested sections
    // travel up to the container.
    const std::string deepComponentWithoutName = workspace::containerJson(
        "B", R"(,"componentSections":[{"_id":"T","name":"T","componentSections":[{"_id":"M","name":"M",)"
             R"("components":[{"_id":"c"}]}]}])");
    const std::string remWithoutFontSize = workspace::containerJson("B", R"(,"remPreferences":{"status":"on"})");
    // The composed texts are named locals because the cases receive pointers into them through
    // c_str; a temporary string would be gone before the helper reads its case.
    const DecodingFailureCase cases[] = {
        {"without users", R"({"_id":"B","name":"N","created":0})", Kind::keyNotFound},
        {"null users", R"({"_id":"B","name":"N","created":0,"users":null})", Kind::valueNotFound},
        {"without _id", R"({"name":"N","created":0,"users":[]})", Kind::keyNotFound},
        {"without created", R"({"_id":"B","name":"N","users":[]})", Kind::keyNotFound},
        {"one colour without r", colourWithoutRed.c_str(), Kind::keyNotFound},
        {"member without user", memberWithoutUser.c_str(), Kind::keyNotFound},
        {"description as number", descriptionAsNumber.c_str(), Kind::typeMismatch},
        {"update date as text", updatedAsText.c_str(), Kind::typeMismatch},
        {"thumbnail that is no address", thumbnailNoAddress.c_str(), Kind::dataCorrupted},
        {"fractional member limit", fractionalLimit.c_str(), Kind::dataCorrupted},
        {"failing flow", failingFlow.c_str(), Kind::typeMismatch},
        {"component without name two sections down", deepComponentWithoutName.c_str(), Kind::keyNotFound},
        {"rem settings without font size", remWithoutFontSize.c_str(), Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Barrel>(cases);
}

TEST(Barrel, WritesTheNarrowFormUnlessTheExtensionOptionIsTrue) {
    // The input fills far more keys than either output has, so that a key written by mistake shows
    // up in the exact comparison.
    const std::string container = workspace::containerJson(
        "B",
        R"(,"description":"D","status":"active","updated":3,"type":"ios","densityScale":2,)"
        R"("thumbnail":"https://example.com/t.png","colors":[{"_id":"C","name":"Red","r":255,"g":0,"b":0,"a":1}],)"
        R"("textStyles":[{"_id":"T","name":"Body","fontFace":"Inter","fontSize":14}],"spacingSections":[)" +
            std::string(spacingSection) +
            R"(],"componentSections":[{"_id":"S","name":"Top"}],"remPreferences":{"status":"on","useForMeasurements":true,)"
            R"("useForFontSizes":false,"remRootFontSize":16},"maxUserLimit":3,"metadata":{},"flows":[)" +
            flow + R"(],"variableCollections":[)" + variableCollection + R"(],"connectedComponents":[)" +
            connectedComponent + "]");
    // Description, status, dates, members and the child lists are left out, as is the identifier.
    const std::string narrow = R"({"name":"N","type":"ios","densityScale":2,"thumbnail":"https://example.com/t.png"})";
    // The wide form adds just four lists: colours, text styles, spacing sections and component
    // sections. Colours and text styles lose their identifiers, whereas both kinds of section keep
    // theirs. Flows, variable collections, connected components, metadata and the member limit
    // stay out here too.
    const std::string wide =
        R"({"name":"N","type":"ios","densityScale":2,"thumbnail":"https://example.com/t.png",)"
        R"("colors":[{"name":"Red","r":255,"g":0,"b":0,"a":1}],"textStyles":[{"name":"Body","fontFace":"Inter",)"
        R"("fontSize":14}],"spacingSections":[)" +
        std::string(spacingSection) + R"(],"componentSections":[{"_id":"S","name":"Top"}]})";
    auto barrel = decodeBarrel(container);
    EXPECT_EQ(platform::json::encodeToText(barrel), narrow);
    EXPECT_EQ(platform::json::encodeToText(barrel, withExtensionOption(true)), wide);
    // The option counts only as a boolean true. False, the text "true" and the number 1.0 all
    // leave the narrow form in place, so there is no conversion by truthiness.
    for (const auto& notSet : {platform::json::UserInfo::Value(false), platform::json::UserInfo::Value("true"),
                               platform::json::UserInfo::Value(1.0)}) {
        EXPECT_EQ(platform::json::encodeToText(barrel, withExtensionOption(notSet)), narrow);
    }

    // The wide form adds lists that exist; it doesn't invent empty ones for a container that has
    // none.
    auto bare = decodeBarrel(workspace::containerJson("MACOS-1"));
    EXPECT_EQ(platform::json::encodeToText(bare, withExtensionOption(true)), R"({"name":"N"})");
}

TEST(Barrel, DecodedChildrenPointBackToTheContainer) {
    auto barrel = decodeBarrel(containerWithChildren());
    auto top = barrel->componentSections()->front();
    auto middle = top->sections()->front();
    auto leaf = middle->sections()->front();
    auto deepComponent = leaf->components()->front();
    // A nested section must find the container as well, not just its parent section, since each
    // level is asked directly.
    for (const auto& section : {top, middle, leaf}) {
        EXPECT_EQ(section->barrel().lock(), barrel) << section->name;
    }
    EXPECT_EQ(deepComponent->barrel.lock(), barrel);
    // The path is built from the links upwards: the component's section, that section's parents T
    // and M, then the container B. A missing link at one of these levels would break it.
    EXPECT_EQ(deepComponent->versionsPath(), "projects/B/componentSections/T/M/L/components/c1/versions");
    EXPECT_EQ(barrel->spacingSections()->front()->barrel.lock(), barrel);
    EXPECT_EQ(barrel->members().front()->barrel.lock(), barrel);
    EXPECT_EQ(barrel->connectedComponents()->front()->barrel.lock(), barrel);
    EXPECT_EQ(barrel->flows()->front()->barrel.lock(), barrel);
    EXPECT_EQ(barrel->variableCollections()->front()->barrel.lock(), barrel);

    // These pointers keep the children alive past the container, so the checks below read live
    // objects whose links have expired. The sections and the deep component are held from above in
    // the same way.
    auto flowHeldElsewhere = barrel->flows()->front();
    auto memberHeldElsewhere = barrel->members().front();
    barrel.reset();
    EXPECT_TRUE(flowHeldElsewhere->barrel.expired());
    EXPECT_TRUE(memberHeldElsewhere->barrel.expired());
    EXPECT_TRUE(deepComponent->barrel.expired());
}

TEST(Barrel, AssigningAListRelinksThatListOnly) {
    auto barrel = decodeBarrel(containerWithChildren());
    auto dropped = barrel->members().front();
    auto flow = barrel->flows()->front();
    // Clearing the link by hand turns the flow into a probe: if a later assignment relinked the
    // flows as well, the link would come back.
    flow->barrel.reset();

    auto added = makeMember();
    barrel->setMembers({added});
    EXPECT_EQ(added->barrel.lock(), barrel);
    // Replacing a list doesn't clean up after it. The dropped member keeps its link to the
    // container, so a set link doesn't prove membership.
    EXPECT_EQ(dropped->barrel.lock(), barrel);
    EXPECT_TRUE(flow->barrel.expired());

    auto appended = makeMember();
    // The callback edits the list in place, and the links are set afterwards; otherwise the member
    // pushed here would remain unlinked.
    barrel->modifyMembers([&](auto& members) { members.push_back(appended); });
    EXPECT_EQ(appended->barrel.lock(), barrel);
    EXPECT_TRUE(flow->barrel.expired());

    // Even an edit that changes nothing relinks the list, which restores the link cleared above.
    barrel->modifyFlows([](auto&) {});
    EXPECT_EQ(flow->barrel.lock(), barrel);

    // The section is decoded on its own, so its component has no container yet. Assigning the
    // section must carry the link down to that component.
    auto section = designmodel::decode<ModelKit::ComponentSection>(
        std::string(R"({"_id":"X","name":"X","components":[)") + component + "]}");
    barrel->setComponentSections(Barrel::ComponentSections{section});
    EXPECT_EQ(section->components()->front()->barrel.lock(), barrel);

    // Removing the list altogether behaves like replacing it: the flow is no longer listed, yet
    // its link stays.
    barrel->setFlows(std::nullopt);
    EXPECT_FALSE(barrel->flows());
    EXPECT_EQ(flow->barrel.lock(), barrel);
}

TEST(Barrel, MadeContainerLinksWhatItIsGiven) {
    auto member = makeMember();
    auto spacing = designmodel::decode<ModelKit::SpacingSection>(spacingSection);
    auto collection = designmodel::decode<ModelKit::VariableCollection>(variableCollection);
    auto metadata = designmodel::decode<ModelKit::Metadata>("{}");
    // Links can be set only once a shared pointer to the container exists, so making it through
    // this function, not filling fields by hand, is what ties the given children to it.
    auto barrel = Barrel::make({.identifier = Identifier("B"),
                                .name = "Made",
                                .kind = Barrel::Kind::web,
                                .spacingSections = Barrel::SpacingSections{spacing},
                                .members = {member},
                                .metadata = metadata,
                                .variableCollections = Barrel::VariableCollections{collection}});
    EXPECT_EQ(member->barrel.lock(), barrel);
    EXPECT_EQ(spacing->barrel.lock(), barrel);
    EXPECT_EQ(collection->barrel.lock(), barrel);
    // The metadata is stored as the very object passed in, compared here by pointer.
    EXPECT_EQ(barrel->metadata, metadata);
    EXPECT_FALSE(barrel->organization || barrel->extensions || barrel->connectedComponentLatestSource);
    // The spacing section and variable collection were given but aren't written, because the
    // extension option isn't set.
    EXPECT_EQ(platform::json::encodeToText(barrel), R"({"name":"Made","type":"web"})");
}
