/*
 * Decodes JSON payloads into a partial annotation and checks which fields end up filled, what they
 * hold, and which key a failed decode names. An absent or null key leaves its field empty, while a
 * value of the wrong type in a key that is read fails the decode.
 */
#include "ModelKit/Partial/AnnotationPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Annotation;
using ModelKit::Identifier;
using partialtesting::decode;

namespace {

bool isEmpty(const Annotation::Partial& annotation) {
    return !annotation.identifier() && !annotation.kindIdentifier() && !annotation.text() && !annotation.x() &&
           !annotation.y() && !annotation.creator() && !annotation.createDate() && !annotation.updateDate();
}

} // namespace

TEST(AnnotationPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    // The last payload shows that the creator comes from "creator" alone: a well-formed
    // "createdBy" fills nothing, and a number under "node" causes no failure.
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"type":null,"text":null,"x":null,"y":null,"creator":null,"created":null,"updated":null})",
        R"({"createdBy":{"_id":"u1"},"node":5})",
    };
    for (const auto* input : inputs) {
        EXPECT_TRUE(isEmpty(decode<Annotation::Partial>(input))) << input;
    }
}

TEST(AnnotationPartial, ReadsTheNoteKeysAndTheAnnotationKeys) {
    auto annotation = decode<Annotation::Partial>(
        R"({"_id":"a1","type":"k1","text":"Hi","x":1.5,"y":-2,"creator":{"_id":"u1"},"created":3,"updated":4})");
    EXPECT_EQ(annotation.identifier(), Identifier("a1"));
    EXPECT_EQ(annotation.kindIdentifier(), Identifier("k1"));
    EXPECT_EQ(annotation.text(), "Hi");
    EXPECT_EQ(annotation.x(), 1.5);
    EXPECT_EQ(annotation.y(), -2);
    EXPECT_EQ(annotation.creator()->identifier(), Identifier("u1"));
    EXPECT_EQ(annotation.createDate(), platform::Date::sinceReferenceDate(3));
    EXPECT_EQ(annotation.updateDate(), platform::Date::sinceReferenceDate(4));
}

TEST(AnnotationPartial, FailsAtTheFirstValueInReadingOrder) {
    // Each case pairs a payload with the path of the value that fails. A bad value inside the
    // creator is reported with its parent key, as in "creator.email".
    const partialtesting::FailureCase cases[] = {
        {R"({"creator":{"email":5}})", "creator.email"},
        {R"({"x":"left"})", "x"},
        {R"({"created":"yesterday"})", "created"},
        // the note's keys are read before the annotation's
        {R"({"text":1,"y":"top"})", "y"},
    };
    partialtesting::expectFailures<Annotation::Partial>(cases);
}
