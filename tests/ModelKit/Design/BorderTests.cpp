/*
 * Checks how Border reads and writes JSON, above all how it shares one JSON object with its fill.
 * Tables of text go through the shared round-trip and failure helpers, while borders decoded or
 * built in place show which of the two owns the variable references. Expected texts are compared
 * exactly, so the order in which keys are written counts as behaviour.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Border.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Border;
using ModelKit::Fill;

TEST(Border, RoundTrips) {
    // Unknown enumeration texts cost only their own key. In the lenient row "middle",
    // "arrow-lines" (hyphen instead of underscore) and "square" vanish, yet the dash pattern
    // around the bad cap survives with dash 1 and gap 1.
    const RoundTripCase cases[] = {
        {"inside colour border",
         R"({"position":"inside","thickness":1,"fillType":"color","color":{"r":0,"g":0,"b":0,"a":1}})"},
        {"thickness only", R"({"thickness":2})"},
        {"everything",
         R"({"position":"outside","thickness":3,"individualThickness":{"top":1,"right":2,"bottom":3,"left":4},)"
         R"("fillType":"color","color":{"r":0,"g":0,"b":0,"a":1},"opacity":0.5,"blendMode":"screen",)"
         R"("variableReferences":[{"variableSourceId":"V"}],"dashPattern":{"dash":4,"gap":2,"cap":"arrow_lines"},)"
         R"("join":"bevel","miterLimit":10})"},
        {"lenient enumerations drop",
         R"({"position":"middle","thickness":1,"dashPattern":{"dash":1,"gap":1,"cap":"arrow-lines"},"join":"square"})",
         R"({"thickness":1,"dashPattern":{"dash":1,"gap":1}})"},
        {"null optionals", R"({"thickness":1,"individualThickness":null,"dashPattern":null,"miterLimit":null})",
         R"({"thickness":1})"},
    };
    designmodel::expectRoundTrips<Border>(cases);
}

TEST(Border, FillReadsTheSharedVariableReferences) {
    auto border = designmodel::decode<Border>(
        R"({"thickness":1,"variableReferences":[{"variableSourceId":"V","propertyName":"color"}]})");
    // An assertion rather than an expectation, because the lines below dereference both lists.
    ASSERT_TRUE(border->variableReferences && border->fill->variableReferences);
    EXPECT_EQ(border->variableReferences->size(), 1u);
    EXPECT_EQ(border->fill->variableReferences->front()->variableSourceIdentifier, ModelKit::Identifier("V"));
    // Border and fill each decode the list for themselves, so the entries come from the same text
    // but are separate objects; changing one does not change the other.
    EXPECT_NE(border->variableReferences->front(), border->fill->variableReferences->front());
    // Without a fillType the border still gets a fill object, only one with no kind.
    EXPECT_FALSE(border->fill->kind);
}

// The border and its fill share one object and one "variableReferences" key, written once: where the fill writes it
// when the fill has references, else where the border does, and with the border's list whenever it has one.
TEST(Border, TheSharedVariableReferencesAreWrittenOnceWithTheBordersListFirst) {
    auto reference = [](const char* source) {
        return designmodel::decode<ModelKit::VariableReference>(std::string(R"({"variableSourceId":")") + source +
                                                                "\"}");
    };
    using References = std::optional<std::vector<std::shared_ptr<ModelKit::VariableReference>>>;
    // The position of the key tells who wrote it: opacity comes from the fill and miterLimit from
    // the border. A list between them was written in the fill's place, a list after miterLimit in
    // the border's own.
    struct Case {
        References fillReferences;
        References borderReferences;
        const char* json;
    };
    // The last row pairs an empty but present fill list with a border list. Empty still counts as
    // present, so the key stays in the fill's place, before miterLimit, while its content is the
    // border's.
    const Case cases[] = {
        {std::vector{reference("fill")}, std::vector{reference("border")},
         R"({"thickness":2,"opacity":1,"variableReferences":[{"variableSourceId":"border"}],"miterLimit":4})"},
        {std::vector{reference("fill")}, std::nullopt,
         R"({"thickness":2,"opacity":1,"variableReferences":[{"variableSourceId":"fill"}],"miterLimit":4})"},
        {std::nullopt, std::vector{reference("border")},
         R"({"thickness":2,"opacity":1,"miterLimit":4,"variableReferences":[{"variableSourceId":"border"}]})"},
        {std::nullopt, std::nullopt, R"({"thickness":2,"opacity":1,"miterLimit":4})"},
        {std::vector<std::shared_ptr<ModelKit::VariableReference>>{}, std::vector{reference("border")},
         R"({"thickness":2,"opacity":1,"variableReferences":[{"variableSourceId":"border"}],"miterLimit":4})"},
    };
    for (const auto& c : cases) {
        auto fill = Fill::make(std::nullopt, 1, std::nullopt, c.fillReferences);
        auto border =
            Border::make({.thickness = 2, .fill = fill, .miterLimit = 4, .variableReferences = c.borderReferences});
        EXPECT_EQ(platform::json::encodeToText(border), c.json);
    }
    // With no fill there is no opacity and nobody else to write the list, so the border writes it
    // after thickness.
    auto withoutFill = Border::make({.thickness = 2, .variableReferences = std::vector{reference("border")}});
    EXPECT_EQ(platform::json::encodeToText(withoutFill),
              R"({"thickness":2,"variableReferences":[{"variableSourceId":"border"}]})");
}

TEST(Border, DecodingFailures) {
    // Leniency stops at enumerations. A known fillType without its payload, a side missing from
    // individualThickness or a bad reference makes the whole border fail, and the inner error kind
    // comes through unchanged.
    const DecodingFailureCase cases[] = {
        {"missing thickness", R"({"position":"inside"})", Kind::keyNotFound},
        {"failing fill", R"({"thickness":1,"fillType":"color"})", Kind::keyNotFound},
        {"three sides", R"({"thickness":1,"individualThickness":{"top":1,"right":1,"bottom":1}})", Kind::keyNotFound},
        {"dash pattern without gap", R"({"thickness":1,"dashPattern":{"dash":1}})", Kind::keyNotFound},
        {"miter limit as text", R"({"thickness":1,"miterLimit":"4"})", Kind::typeMismatch},
        {"failing reference", R"({"thickness":1,"variableReferences":[{}]})", Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<Border>(cases);
}
