/*
 * Checks that WorkflowStatus::Partial reads an identifier, a name and a colour, leaves them empty
 * when absent or null, and fails when a colour or name cannot be read.
 */
#include "ModelKit/Partial/WorkflowStatusPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::WorkflowStatus;
using partialtesting::decode;

TEST(WorkflowStatusPartial, ReadsItsThreeFields) {
    for (const auto* input : {"{}", R"({"_id":null,"name":null,"color":null})"}) {
        auto status = decode<WorkflowStatus::Partial>(input);
        EXPECT_FALSE(status.identifier() || status.name() || status.color()) << input;
    }
    auto status = decode<WorkflowStatus::Partial>(R"({"_id":"w1","name":"Review","color":{"r":1,"g":1,"b":0,"a":1}})");
    EXPECT_EQ(status.identifier(), Identifier("w1"));
    EXPECT_EQ(status.name(), "Review");
    EXPECT_EQ(status.color()->blue, 0);
}

TEST(WorkflowStatusPartial, AColourWithoutAlphaFails) {
    // The colour has r, g and b but no a. There is no default for alpha, so the error is reported
    // at color.
    const partialtesting::FailureCase cases[] = {{R"({"color":{"r":1,"g":1,"b":0}})", "color"},
                                                 {R"({"name":{}})", "name"}};
    partialtesting::expectFailures<WorkflowStatus::Partial>(cases);
}
