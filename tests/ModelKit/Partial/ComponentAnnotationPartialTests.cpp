/*
 * Decodes JSON payloads into a partial component annotation, which adds a component source
 * identifier to the keys of an annotation, themselves built on those of a note. The three levels
 * fill one object from one flat payload. Their reading order shows only when several values are
 * bad, since the first failure is the one reported.
 */
#include "ModelKit/Partial/ComponentAnnotationPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::ComponentAnnotation;
using ModelKit::Identifier;
using partialtesting::decode;

TEST(ComponentAnnotationPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The second payload also carries "createdBy" and "node", which are not read at this level
    // either: the creator stays empty although a user object was sent.
    for (const auto* input : {"{}", R"({"componentSourceId":null,"createdBy":{"_id":"u1"},"node":"n"})"}) {
        auto annotation = decode<ComponentAnnotation::Partial>(input);
        EXPECT_FALSE(annotation.identifier() || annotation.kindIdentifier() || annotation.componentSourceIdentifier() ||
                     annotation.text() || annotation.x() || annotation.y() || annotation.creator() ||
                     annotation.createDate() || annotation.updateDate())
            << input;
    }
}

TEST(ComponentAnnotationPartial, ReadsAllThreeLevels) {
    auto annotation = decode<ComponentAnnotation::Partial>(
        R"({"_id":"a1","x":1,"creator":{},"type":"k1","updated":2,"componentSourceId":"c1"})");
    EXPECT_EQ(annotation.identifier(), Identifier("a1"));
    EXPECT_EQ(annotation.x(), 1);
    // An empty object is enough for a creator to be present, as a partial user requires no keys.
    EXPECT_TRUE(annotation.creator());
    EXPECT_EQ(annotation.kindIdentifier(), Identifier("k1"));
    EXPECT_EQ(annotation.updateDate(), platform::Date::sinceReferenceDate(2));
    EXPECT_EQ(annotation.componentSourceIdentifier(), Identifier("c1"));
}

TEST(ComponentAnnotationPartial, ReadsItsOwnKeyAfterTheAnnotationLevels) {
    // The component source is a bad number in all three cases. It is reported only when nothing
    // else is wrong; a bad "text" or "_id" comes first because the annotation levels are read
    // earlier.
    const partialtesting::FailureCase cases[] = {
        {R"({"componentSourceId":3})", "componentSourceId"},
        {R"({"componentSourceId":3,"text":false})", "text"},
        {R"({"componentSourceId":3,"_id":false})", "_id"},
    };
    partialtesting::expectFailures<ComponentAnnotation::Partial>(cases);
}
