/*
 * Decodes Tag::Partial from short JSON texts and checks reading, clearing and failing. Absent and
 * null keys give empty fields, and the setters can both replace a value and empty it again.
 */
#include "ModelKit/Partial/TagPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::Tag;
using partialtesting::decode;

TEST(TagPartial, AbsentAndNullKeysLeaveEveryFieldEmpty) {
    for (const auto* input : {"{}", R"({"_id":null,"name":null,"order":null,"color":null})"}) {
        auto tag = decode<Tag::Partial>(input);
        EXPECT_FALSE(tag.identifier() || tag.name() || tag.order() || tag.color()) << input;
    }
}

TEST(TagPartial, ReadsEveryFieldAndEveryFieldCanBeSet) {
    auto tag = decode<Tag::Partial>(R"({"_id":"t1","name":"Done","order":"b","color":{"r":0,"g":1,"b":0,"a":1}})");
    EXPECT_EQ(tag.identifier(), Identifier("t1"));
    EXPECT_EQ(tag.name(), "Done");
    EXPECT_EQ(tag.order(), "b");
    EXPECT_EQ(tag.color()->green, 1);
    tag.setIdentifier(Identifier("t2"));
    tag.setName(std::nullopt);
    tag.setOrder("a");
    // The colour is emptied with a null pointer, whereas the name above takes std::nullopt.
    tag.setColor(nullptr);
    EXPECT_EQ(tag.identifier(), Identifier("t2"));
    EXPECT_FALSE(tag.name());
    EXPECT_EQ(tag.order(), "a");
    EXPECT_FALSE(tag.color());
}

TEST(TagPartial, ANumericOrderFails) {
    // The second colour has no "a" member. The expected path stops at color, the key whose value
    // could not be built, and does not name the absent component.
    const partialtesting::FailureCase cases[] = {{R"({"order":1})", "order"},
                                                 {R"({"color":{"r":0,"g":1,"b":0}})", "color"}};
    partialtesting::expectFailures<Tag::Partial>(cases);
}
