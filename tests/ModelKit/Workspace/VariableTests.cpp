/*
 * Checks how variables, their values, modes and kinds are read from JSON and written back. A
 * round-trip row with one text expects that text back after decoding and encoding; a row with two
 * expects the second, which shows what is dropped. Failure rows name the kind of decoding error an
 * input must raise. Remaining checks decode single objects to look at fields that the written text
 * cannot tell apart.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/Variable.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Identifier;
using ModelKit::Variable;
using ModelKit::VariableMode;

TEST(Variable, ValueRoundTrips) {
    const RoundTripCase cases[] = {
        {"mode identifier and name", R"({"modeId":"m1","modeName":"Light","type":"number","value":4})"},
        {"mode identifier alone names the mode's identifier", R"({"modeId":"m1","type":"text","content":"Hi"})"},
        {"local mode identifier is left out", R"({"modeId":"MACOS-1","type":"text","content":"Hi"})",
         R"({"type":"text","content":"Hi"})"},
        {"mode name alone names no mode", R"({"modeName":"Light","type":"text","content":"Hi"})",
         R"({"type":"text","content":"Hi"})"},
        {"colour payload", R"({"type":"color","color":{"r":1,"g":2,"b":3,"a":1}})"},
        {"alias", R"({"type":"variable","variableSourceId":"V2"})"},
        {"local alias keeps its type", R"({"type":"variable","variableSourceId":"MACOS-1"})", R"({"type":"variable"})"},
        {"unknown type keeps the mode", R"({"modeId":"m1","type":"boolean","value":true})", R"({"modeId":"m1"})"},
        {"type as number", R"({"type":1,"value":1})", "{}"},
        {"only the kind's own payload is read", R"({"type":"number","value":2,"content":"x"})",
         R"({"type":"number","value":2})"},
    };
    designmodel::expectRoundTrips<Variable::Value>(cases);

    // The written key modeId can come from two fields of a mode, so a round trip does not show
    // where the text was stored. This looks directly: it lands in identifier, and modeIdentifier
    // stays empty.
    auto value = designmodel::decode<Variable::Value>(R"({"modeId":"m1"})");
    EXPECT_EQ(value->mode->identifier, Identifier("m1"));
    EXPECT_FALSE(value->mode->modeIdentifier || value->mode->name || value->kind);
}

// When a mode has both identities, modeIdentifier wins: "mode-2" is written and "id" is not.
TEST(Variable, ValueWritesTheModeByItsBestIdentity) {
    auto value = designmodel::decode<Variable::Value>(R"({"type":"number","value":1})");
    value->mode = VariableMode::make({.identifier = Identifier("id"), .name = "Dark", .modeIdentifier = "mode-2"});
    EXPECT_EQ(platform::json::encodeToText(value),
              R"({"modeId":"mode-2","modeName":"Dark","type":"number","value":1})");
    // Without an identifier of its own the mode is left out entirely, even though modeIdentifier
    // is set.
    value->mode = VariableMode::make({.modeIdentifier = "mode-2"});
    EXPECT_EQ(platform::json::encodeToText(value), R"({"type":"number","value":1})");
}

TEST(Variable, RoundTripsAndFailures) {
    const RoundTripCase cases[] = {
        {"every key",
         R"({"_id":"I","sourceId":"V","name":"Spacing/S","values":[{"modeId":"m","type":"number","value":4}],)"
         R"("description":"Small","variableId":"v-1","collectionSourceId":"C","collectionName":"Tokens"})"},
        {"without identifier and with empty values", R"({"sourceId":"V","name":"N","values":[]})"},
        {"local identifiers are left out",
         R"({"_id":"MACOS-1","sourceId":"MACOS-2","name":"N","values":[],"collectionSourceId":"MACOS-3"})",
         R"({"name":"N","values":[]})"},
    };
    designmodel::expectRoundTrips<Variable>(cases);
    // A mode standing alone keeps its two identities under separate keys, _id and modeId, while
    // inside a value they share modeId.
    designmodel::expectRoundTrips<VariableMode>(
        {{"empty mode", "{}"}, {"full mode", R"({"_id":"M","name":"Light","modeId":"m1"})"}});

    // Errors inside a nested value fail the whole variable. A known type needs its payload, so
    // "text" without content fails, whereas an unknown type is tolerated above.
    const DecodingFailureCase failures[] = {
        {"missing values", R"({"sourceId":"V","name":"N"})", Kind::keyNotFound},
        {"missing name", R"({"sourceId":"V","values":[]})", Kind::keyNotFound},
        {"text value without content", R"({"sourceId":"V","name":"N","values":[{"type":"text"}]})", Kind::keyNotFound},
        {"number value as text", R"({"sourceId":"V","name":"N","values":[{"type":"number","value":"4"}]})",
         Kind::typeMismatch},
        {"mode identifier as number", R"({"sourceId":"V","name":"N","values":[{"modeId":1}]})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Variable>(failures);
}

// Standing alone, a kind is an object keyed by its case name with the payload under _0, not the
// flat type and payload of a value. Unrecognised keys such as "other" do not count as cases.
TEST(Variable, KindReadsItsStandaloneForm) {
    using ValueKind = Variable::Value::Kind;
    auto color = designmodel::decode<ValueKind>(R"({"color":{"_0":{"r":1,"g":2,"b":3,"a":1}},"other":1})");
    ASSERT_EQ(color.key(), ValueKind::Key::color);
    EXPECT_EQ(std::get<std::shared_ptr<ModelKit::Color>>(color.payload)->blue, 3);
    EXPECT_EQ(std::get<double>(designmodel::decode<ValueKind>(R"({"number":{"_0":4}})").payload), 4);
    EXPECT_EQ(std::get<std::string>(designmodel::decode<ValueKind>(R"({"text":{"_0":"Hi"}})").payload), "Hi");
    EXPECT_EQ(std::get<Identifier>(designmodel::decode<ValueKind>(R"({"variable":{"_0":"V2"}})").payload),
              Identifier("V2"));

    // These hold zero, two and zero case keys. The last is the flat form, whose "type" is no case
    // name, so it fails like the empty object.
    for (const char* input : {"{}", R"({"text":{"_0":"a"},"number":{"_0":1}})", R"({"type":"text"})"}) {
        SCOPED_TRACE(input);
        const auto error = testsupport::expectDecodingFailure<ValueKind>(input, Kind::typeMismatch);
        if (error) {
            EXPECT_EQ(error->debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    // A repeated case key counts once and its first value is read, also when the later one would fail.
    auto repeated = designmodel::decode<ValueKind>(R"({"text":{"_0":"first"},"other":1,"text":{"_0":2}})");
    EXPECT_EQ(std::get<std::string>(repeated.payload), "first");
    // The repeated text counts once, but number is a second distinct case, so the total is two and
    // decoding fails.
    EXPECT_THROW(designmodel::decode<ValueKind>(R"({"text":{"_0":"a"},"text":{"_0":"b"},"number":{"_0":1}})"),
                 platform::json::DecodingError);

    // Here exactly one case key is found, so the failures come from reading its payload.
    const DecodingFailureCase failures[] = {
        {"payload without _0", R"({"text":{}})", Kind::keyNotFound},
        {"payload of the wrong type", R"({"number":{"_0":"4"}})", Kind::typeMismatch},
        {"case holding no object", R"({"text":"Hi"})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<ValueKind>(failures);
}
