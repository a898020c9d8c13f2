/*
 * Checks what a styleguide adds to the JSON of its container, and the small linked-project type
 * beside it. The parent is read leniently and written first, while ancestors are read strictly and
 * never written, so they do not survive a write and a read. Written text also lacks keys that
 * decoding requires, which the re-reading test has to put back. Making a styleguide in code must
 * link its members and flows to it through weak pointers.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "ModelKit/Workspace/StyleguideLinkedProject.hpp"
#include "ModelKit/WorkspaceTesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Barrel;
using ModelKit::Identifier;
using ModelKit::Styleguide;

namespace {

// The keys are added inside an existing container object, so they start with a comma unless the
// string is empty.
std::shared_ptr<Styleguide> decodeStyleguide(std::string_view keys) {
    return designmodel::decode<Styleguide>(workspace::containerJson("G", keys));
}

} // namespace

TEST(Styleguide, ReadsItsParentLenientlyAndItsAncestorsStrictly) {
    struct Case {
        const char* keys;
        std::optional<Identifier> parent;
        std::vector<Identifier> ancestors;
    };
    // A parent of 5 counts as no parent, and null ancestors count as an empty list. The local
    // identifier MACOS-1 is kept when read as an ancestor.
    const Case cases[] = {
        {"", std::nullopt, {}},
        {R"(,"parent":"P","ancestors":["A","MACOS-1"])", Identifier("P"), {Identifier("A"), Identifier("MACOS-1")}},
        {R"(,"parent":5,"ancestors":null)", std::nullopt, {}},
        {R"(,"parent":null,"ancestors":[])", std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.keys);
        auto styleguide = decodeStyleguide(testCase.keys);
        EXPECT_EQ(styleguide->parentIdentifier, testCase.parent);
        EXPECT_EQ(styleguide->ancestorIdentifiers, testCase.ancestors);
        EXPECT_EQ(styleguide->name, "N");
        EXPECT_EQ(styleguide->updateDate, styleguide->createDate);
    }

    const std::string ancestorsAsText = workspace::containerJson("G", R"(,"ancestors":"x")");
    const std::string ancestorAsNumber = workspace::containerJson("G", R"(,"ancestors":[1])");
    // Null ancestors were accepted above, but a string or a list holding a number is an error. The
    // last case shows that a readable parent does not excuse a missing container key.
    const DecodingFailureCase failures[] = {
        {"ancestors as text", ancestorsAsText.c_str(), Kind::typeMismatch},
        {"ancestor as number", ancestorAsNumber.c_str(), Kind::typeMismatch},
        {"container without users", R"({"_id":"G","name":"N","created":0,"parent":"P"})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Styleguide>(failures);
}

TEST(Styleguide, WritesItsParentBesideTheContainersKeys) {
    const std::string withParent = workspace::containerJson("G", R"(,"parent":"P","ancestors":["A"],"type":"web")");
    const std::string localParent = workspace::containerJson("G", R"(,"parent":"MACOS-1","type":"web")");
    // Besides the ancestors, the output lacks _id although G is not a local identifier. A parent,
    // by contrast, is left out only when it is local.
    const RoundTripCase cases[] = {
        {"parent first, never ancestors", withParent.c_str(), R"({"parent":"P","name":"N","type":"web"})"},
        {"local parent is left out", localParent.c_str(), R"({"name":"N","type":"web"})"},
    };
    designmodel::expectRoundTrips<Styleguide>(cases);

    auto reread = designmodel::decode<Styleguide>(workspace::containerJson("G", R"(,"parent":"P","ancestors":["A"])"));
    auto written = platform::json::encodeToText(reread);
    // The written text has no _id, created or users, and decoding needs them. Cutting off the
    // closing brace lets them be appended: {"parent":"P","name":"N"} becomes
    // {"parent":"P","name":"N","_id":"G","created":0,"users":[]}.
    auto readBack = designmodel::decode<Styleguide>(written.substr(0, written.size() - 1) +
                                                    R"(,"_id":"G","created":0,"users":[]})");
    EXPECT_TRUE(readBack->ancestorIdentifiers.empty());
    EXPECT_EQ(readBack->parentIdentifier, Identifier("P"));

    platform::json::CodingContext forExtension;
    // The extension option must not remove the parent. The colour is expected without its
    // identifier C.
    forExtension.userInfo.set("forExtension", true);
    auto withColours = decodeStyleguide(R"(,"parent":"P","colors":[{"_id":"C","name":"Red","r":1,"g":2,"b":3,"a":1}])");
    EXPECT_EQ(platform::json::encodeToText(withColours, forExtension),
              R"({"parent":"P","name":"N","colors":[{"name":"Red","r":1,"g":2,"b":3,"a":1}]})");
}

TEST(Styleguide, MadeStyleguideLinksItsChildrenAndHasNoMetadata) {
    // The member and the flow are decoded on their own, before any styleguide exists, so the back
    // pointers checked below can only come from make.
    auto member = platform::json::decodeText<std::shared_ptr<ModelKit::BarrelMember>>(R"({"user":{"_id":"u1"}})");
    auto flow = designmodel::decode<ModelKit::Flow>(R"({"_id":"f1","name":"F"})");
    auto styleguide = Styleguide::make({.identifier = Identifier("G"),
                                        .name = "Kit",
                                        .status = Barrel::Status::active,
                                        .densityScale = 2.0,
                                        .members = {member},
                                        .parentIdentifier = Identifier("P"),
                                        .ancestorIdentifiers = {Identifier("A")},
                                        .maxMemberCount = 10,
                                        .flows = Barrel::Flows{flow}});
    EXPECT_EQ(member->barrel.lock(), styleguide);
    EXPECT_EQ(flow->barrel.lock(), styleguide);
    EXPECT_FALSE(styleguide->metadata || styleguide->variableCollections());
    EXPECT_EQ(styleguide->maxMemberCount, 10);
    // Much of what was passed in is missing here: the identifier, status, members, ancestors,
    // member limit and flows are not written. The density scale 2.0 appears as 2.
    EXPECT_EQ(platform::json::encodeToText(styleguide), R"({"parent":"P","name":"Kit","densityScale":2})");
}

TEST(Styleguide, LinkedProjectRoundTrips) {
    // The kind is lenient and case-sensitive: iOS or the number 1 reads as no kind, and the key is
    // then absent from the output. Unlike the styleguide itself, a linked project does write its
    // _id unless it is local.
    const RoundTripCase cases[] = {
        {"every key", R"({"_id":"P","name":"App","updated":5,"type":"ios"})"},
        {"without kind", R"({"_id":"P","name":"App","updated":5})"},
        {"kind in another case", R"({"_id":"P","name":"App","updated":5,"type":"iOS"})",
         R"({"_id":"P","name":"App","updated":5})"},
        {"kind as number", R"({"_id":"P","name":"App","updated":5,"type":1})",
         R"({"_id":"P","name":"App","updated":5})"},
        {"local identifier is left out", R"({"_id":"MACOS-1","name":"App","updated":5,"type":"web"})",
         R"({"name":"App","updated":5,"type":"web"})"},
    };
    designmodel::expectRoundTrips<Styleguide::LinkedProject>(cases);
    // The round trip would pass whichever enumerator "ios" produced, so the mapping is checked
    // separately.
    EXPECT_EQ(
        designmodel::decode<Styleguide::LinkedProject>(R"({"_id":"P","name":"App","updated":5,"type":"ios"})")->kind,
        Barrel::Kind::iOS);

    // With dates read as text, "5 May" has the right JSON type but cannot be parsed, hence
    // dataCorrupted and not typeMismatch. The first two cases keep the numeric date 5, which does
    // not suit this strategy, so the missing key has to be reported before the date is read.
    platform::json::CodingContext textDates;
    textDates.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    const DecodingFailureCase failures[] = {
        {"without _id", R"({"name":"App","updated":5})", Kind::keyNotFound},
        {"without name", R"({"_id":"P","updated":5})", Kind::keyNotFound},
        {"without update date", R"({"_id":"P","name":"App"})", Kind::keyNotFound},
        {"update date the coder cannot read", R"({"_id":"P","name":"App","updated":"5 May"})", Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<Styleguide::LinkedProject>(failures, textDates);
}
