/*
 * Checks the decoding of partial styleguides, which combine general container fields with a
 * parent, a list of ancestors and a member limit. Accepted payloads are read through optional
 * getters, and rejected ones are compared by coding path, which also shows that the limit is read
 * after the ancestry.
 */
#include "ModelKit/Partial/StyleguidePartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <vector>

using ModelKit::Identifier;
using ModelKit::Styleguide;
using partialtesting::decode;

TEST(StyleguidePartial, AbsentKeysLeaveEveryFieldEmpty) {
    for (const auto* input : {"{}", R"({"parent":null,"ancestors":null,"maxUserLimit":null,"noteTypes":1})"}) {
        auto styleguide = decode<Styleguide::Partial>(input);
        EXPECT_FALSE(styleguide.identifier() || styleguide.name() || styleguide.description() || styleguide.status() ||
                     styleguide.createDate() || styleguide.updateDate() || styleguide.densityScale() ||
                     styleguide.members() || styleguide.thumbnailURL() || styleguide.parentIdentifier() ||
                     styleguide.ancestorIdentifiers() || styleguide.maxMemberCount())
            << input;
    }
}

TEST(StyleguidePartial, ReadsTheContainerFieldsAndItsAncestry) {
    auto styleguide = decode<Styleguide::Partial>(
        R"({"_id":"sg2","name":"Brand","status":"active","parent":"sg1","ancestors":["sg0","sg1"],"maxUserLimit":10})");
    EXPECT_EQ(styleguide.identifier(), Identifier("sg2"));
    EXPECT_EQ(styleguide.name(), "Brand");
    EXPECT_EQ(styleguide.parentIdentifier(), Identifier("sg1"));
    // Vector comparison covers order as well as content, so the ancestors must come out in the
    // order they were sent.
    EXPECT_EQ(styleguide.ancestorIdentifiers(), (std::vector<Identifier>{Identifier("sg0"), Identifier("sg1")}));
    EXPECT_EQ(styleguide.maxMemberCount(), 10);
}

// Neither 10.5 nor the text "10" is accepted as a limit. When ancestors holds a number as well,
// ancestors[0] is reported, although maxUserLimit comes first in the JSON.
TEST(StyleguidePartial, AMemberLimitThatIsNoWholeNumberFailsAfterTheStyleguideKeys) {
    const partialtesting::FailureCase cases[] = {
        {R"({"maxUserLimit":10.5})", "maxUserLimit"},
        {R"({"maxUserLimit":"10"})", "maxUserLimit"},
        {R"({"maxUserLimit":10.5,"ancestors":[1]})", "ancestors[0]"},
        {R"({"ancestors":[],"parent":5})", "parent"},
    };
    partialtesting::expectFailures<Styleguide::Partial>(cases);
}
