/*
 * Checks reading and writing of a workflow status, an object with an identifier, a name and a
 * nested colour. Round trips show which identifiers the writer drops, and failure rows show which
 * keys the reader insists on.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/WorkflowStatus.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::WorkflowStatus;

TEST(WorkflowStatus, RoundTrips) {
    const RoundTripCase cases[] = {
        {"colour identifier is never written",
         R"({"_id":"W","name":"Done","color":{"_id":"C","r":0,"g":255,"b":0,"a":1}})",
         R"({"_id":"W","name":"Done","color":{"r":0,"g":255,"b":0,"a":1}})"},
        {"colour without identifier", R"({"_id":"W","name":"Done","color":{"r":0,"g":255,"b":0,"a":1}})"},
        {"local identifier is left out", R"({"_id":"MACOS-1","name":"Done","color":{"r":0,"g":255,"b":0,"a":1}})",
         R"({"name":"Done","color":{"r":0,"g":255,"b":0,"a":1}})"},
    };
    designmodel::expectRoundTrips<WorkflowStatus>(cases);

    // A colour without _id still gets an identifier, a local one, so code using the colour always
    // finds one after decoding.
    auto status = designmodel::decode<WorkflowStatus>(R"({"_id":"W","name":"Done","color":{"r":0,"g":0,"b":0,"a":1}})");
    EXPECT_TRUE(status->color->identifier.isLocal());
}

// Reading is stricter than writing: a status with a local identifier is written without _id, and
// text without _id is refused here. A null colour is told apart from a missing one by its error
// kind, and a fault inside the colour fails the status.
TEST(WorkflowStatus, RequiresEveryKey) {
    const DecodingFailureCase failures[] = {
        {"without identifier", R"({"name":"Done","color":{"r":0,"g":0,"b":0,"a":1}})", Kind::keyNotFound},
        {"without colour", R"({"_id":"W","name":"Done"})", Kind::keyNotFound},
        {"null colour", R"({"_id":"W","name":"Done","color":null})", Kind::valueNotFound},
        {"colour without alpha", R"({"_id":"W","name":"Done","color":{"r":0,"g":0,"b":0}})", Kind::keyNotFound},
        {"name as number", R"({"_id":"W","name":1,"color":{"r":0,"g":0,"b":0,"a":1}})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<WorkflowStatus>(failures);
}
