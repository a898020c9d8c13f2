/*
 * Decodes annotations from small JSON texts, checks the resulting fields, and encodes them again
 * to pin the exact output. Reading and writing are deliberately not symmetric: identifier, dates
 * and creator are required or accepted on input but do not appear in the output. Most cases pass
 * extra members through one helper, which supplies the keys a decode cannot do without, while the
 * failure cases spell out whole objects so that one key can be missing. The component variant runs
 * through the same helper with its own source key added.
 */
#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Collaboration/ComponentAnnotation.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Annotation;
using ModelKit::ComponentAnnotation;
using ModelKit::Identifier;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The keys every annotation needs, to which a case adds its own.
std::string annotationWith(const std::string& members) {
    // The object is left open so that members can be spliced in before the closing brace. A
    // non-empty argument must therefore start with a comma: `,"type":"k1"` gives
    // `..."y":20,"type":"k1"}`, and an empty string gives the bare required keys.
    return R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10,"y":20)" + members + "}";
}

} // namespace

TEST(Annotation, DecodesItsKeysAndTheNoteKeys) {
    // Every value differs from its neighbours, so two swapped fields, such as x and y or the two
    // dates, would fail a check.
    auto annotation =
        decodeText<std::shared_ptr<Annotation>>(annotationWith(R"(,"type":"k1","node":"n1","creator":{"_id":"u1"})"));
    EXPECT_EQ(annotation->identifier, Identifier("a1"));
    EXPECT_EQ(annotation->kindIdentifier, Identifier("k1"));
    EXPECT_EQ(annotation->text, "Note");
    EXPECT_EQ(annotation->createDate.timeIntervalSinceReferenceDate(), 1);
    EXPECT_EQ(annotation->updateDate.timeIntervalSinceReferenceDate(), 2);
    EXPECT_EQ(annotation->x, 10);
    EXPECT_EQ(annotation->y, 20);
    EXPECT_EQ(annotation->nodeIdentifier, Identifier("n1"));
    EXPECT_EQ(annotation->creator->identifier, Identifier("u1"));
    // The links to the owners are weak and nothing in the JSON sets them, so an annotation decoded
    // by itself has neither.
    EXPECT_TRUE(annotation->screen.expired());
    EXPECT_TRUE(annotation->flow.expired());
}

TEST(Annotation, CreatorFallsBackToCreatedByOnlyWhenAbsentOrNull) {
    struct Case {
        const char* members;
        const char* creator;
    };
    // In the fourth row `createdBy` holds a string, which could not decode as a user. The row
    // passes because that key is not looked at once `creator` has given a value. The last row
    // shows that having neither key is allowed and leaves the creator null.
    const Case cases[] = {
        {R"(,"creator":null,"createdBy":{"_id":"u2"})", "u2"},
        {R"(,"createdBy":{"_id":"u2"})", "u2"},
        {R"(,"creator":{"_id":"u1"},"createdBy":{"_id":"u2"})", "u1"},
        {R"(,"creator":{"_id":"u1"},"createdBy":"not read")", "u1"},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto annotation = decodeText<std::shared_ptr<Annotation>>(annotationWith(c.members));
        if (c.creator == nullptr) {
            EXPECT_EQ(annotation->creator, nullptr) << c.members;
        } else {
            // ASSERT ends the test here, as the next check dereferences the pointer.
            ASSERT_NE(annotation->creator, nullptr) << c.members;
            EXPECT_EQ(annotation->creator->identifier, Identifier(c.creator)) << c.members;
        }
    }
}

TEST(Annotation, RejectsMissingOrUnreadableKeys) {
    // The first six rows each drop one required key. The last three hold a present key of the
    // wrong type; the final one has a readable `createdBy` as well, so an unreadable `creator`
    // must throw instead of falling back.
    const char* inputs[] = {
        R"({"text":"Note","created":1,"updated":2,"x":10,"y":20})",
        R"({"_id":"a1","created":1,"updated":2,"x":10,"y":20})",
        R"({"_id":"a1","text":"Note","updated":2,"x":10,"y":20})",
        R"({"_id":"a1","text":"Note","created":1,"x":10,"y":20})",
        R"({"_id":"a1","text":"Note","created":1,"updated":2,"y":20})",
        R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10})",
        R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10,"y":20,"type":5})",
        R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10,"y":20,"node":5})",
        R"({"_id":"a1","text":"Note","created":1,"updated":2,"x":10,"y":20,"creator":"u1","createdBy":{"_id":"u2"}})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Annotation>>(input), DecodingError) << input;
    }
}

TEST(Annotation, ReportsItsOwnKeysBeforeTheNoteKeys) {
    try {
        // Both `_id` and `text` are absent, so whichever key the error names is the one that was
        // read first. Changing the decoding order would change the reported key and break this
        // test.
        decodeText<std::shared_ptr<Annotation>>(R"({"x":1,"y":2,"created":1,"updated":2})");
        // FAIL records the failure and returns from the test, so a decode that wrongly succeeds
        // does not run into the handler below.
        FAIL() << "expected a failure";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_NE(error.debugDescription().find("\"text\""), std::string::npos) << error.debugDescription();
    }
}

TEST(Annotation, WritesKindTextAndPositionOnly) {
    struct Case {
        std::string members;
        const char* output;
    };
    // The second row's identifiers are read without complaint but are left out when written, as is
    // a null type in the third. The expected texts also fix the key order, because the comparison
    // is between whole strings.
    const Case cases[] = {
        {R"(,"type":"k1","node":"n1","creator":{"_id":"u1"})",
         R"({"type":"k1","text":"Note","x":10,"y":20,"node":"n1"})"},
        {R"(,"type":"MACOS-k","node":"MACOS-n")", R"({"text":"Note","x":10,"y":20})"},
        {R"(,"type":null)", R"({"text":"Note","x":10,"y":20})"},
    };
    for (const auto& c : cases) {
        auto annotation = decodeText<std::shared_ptr<Annotation>>(annotationWith(c.members));
        EXPECT_EQ(encodeToText(annotation), c.output) << c.members;
    }
}

TEST(Annotation, ListsDecodeEachElementAsAPlainAnnotation) {
    auto annotations = decodeText<std::vector<std::shared_ptr<Annotation>>>(
        "[" + annotationWith(R"(,"componentSourceId":"c1")") + "]");
    ASSERT_EQ(annotations.size(), 1u);
    // The element type alone decides the class: a `componentSourceId` in the input does not turn
    // the element into a component annotation, and the key is lost on writing.
    EXPECT_EQ(dynamic_cast<ComponentAnnotation*>(annotations.front().get()), nullptr);
    EXPECT_EQ(encodeToText(annotations), R"([{"text":"Note","x":10,"y":20}])");
}

TEST(ComponentAnnotation, ReadsTheComponentSourceFirst) {
    auto annotation =
        decodeText<std::shared_ptr<ComponentAnnotation>>(annotationWith(R"(,"componentSourceId":"c1","type":"k")"));
    EXPECT_EQ(annotation->componentSourceIdentifier, Identifier("c1"));
    EXPECT_EQ(annotation->text, "Note");
    EXPECT_TRUE(annotation->project.expired());
    EXPECT_EQ(encodeToText(annotation), R"({"componentSourceId":"c1","type":"k","text":"Note","x":10,"y":20})");

    try {
        // With an empty object every required key is missing, so an error that names
        // `componentSourceId` proves it is read ahead of the inherited ones.
        decodeText<std::shared_ptr<ComponentAnnotation>>(R"({})");
        FAIL() << "expected a failure";
    } catch (const DecodingError& error) {
        EXPECT_NE(error.debugDescription().find("componentSourceId"), std::string::npos);
    }
}

TEST(ComponentAnnotation, LeavesOutALocalComponentSource) {
    // Dates and creator are not given here, which does not matter to the comparison since they are
    // not written.
    auto annotation = ComponentAnnotation::make({.identifier = Identifier("a1"),
                                                 .componentSourceIdentifier = Identifier::local(),
                                                 .text = "Note",
                                                 .x = 1,
                                                 .y = 2});
    EXPECT_EQ(encodeToText(annotation), R"({"text":"Note","x":1,"y":2})");
    // Encoding through a pointer to the base class has to give the same text as encoding through
    // the derived one.
    std::shared_ptr<Annotation> asAnnotation = annotation;
    EXPECT_EQ(encodeToText(asAnnotation), R"({"text":"Note","x":1,"y":2})");
}
