/*
 * Runs one shared set of checks against the partials of variable collections and variable groups,
 * both of which read nothing but the description.
 */
#include "ModelKit/Partial/VariableCollectionPartial.hpp"
#include "ModelKit/Partial/VariableGroupPartial.hpp"

#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

using ModelKit::VariableCollection;
using ModelKit::VariableGroup;
using partialtesting::decode;

namespace {

// Needs a Partial with description() and setDescription(), so the same expectations hold for both
// types.
template <class Partial> void expectReadsOnlyTheDescription() {
    EXPECT_FALSE(decode<Partial>("{}").description());
    EXPECT_FALSE(decode<Partial>(R"({"_id":"c1","name":"Theme","description":null})").description());
    // Every other key has a number where text or a list would be natural. Decoding must succeed,
    // which shows that those keys are not looked at.
    EXPECT_FALSE(decode<Partial>(R"({"_id":1,"name":2,"modes":3,"variables":4,"parent":5})").description());
    auto partial = decode<Partial>(R"({"_id":"c1","description":"Colours"})");
    EXPECT_EQ(partial.description(), "Colours");
    partial.setDescription("Sizes");
    EXPECT_EQ(partial.description(), "Sizes");
    const partialtesting::FailureCase cases[] = {{R"({"description":3})", "description"}};
    partialtesting::expectFailures<Partial>(cases);
}

} // namespace

TEST(VariableCollectionPartial, ReadsOnlyTheDescription) {
    expectReadsOnlyTheDescription<VariableCollection::Partial>();
}

TEST(VariableGroupPartial, ReadsOnlyTheDescription) {
    expectReadsOnlyTheDescription<VariableGroup::Partial>();
}
