/*
 * Covers the subscription plan record: its JSON form, its tolerance for unknown enumeration values
 * and the rule that makes a plan free. Most texts are assembled from a shared run of limit
 * members, which serves both as input and as the tail of the expected output. Status, period and
 * group fall back to empty when unreadable, while the identifier, name, price, "multi" flag and
 * limits must be present with the right type. Plans built with make are encoded, decoded and
 * encoded again to show that nothing is lost.
 */
#include "ModelKit/Service/Plan.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using ModelKit::Plan;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

std::shared_ptr<Plan> decodePlan(const std::string& text) {
    return decodeText<std::shared_ptr<Plan>>(text);
}

// Bare members without braces, in the order the encoder writes them, so the same text fits input
// and expected output. The values all differ, which makes two swapped limits show up as a text
// mismatch.
constexpr const char* limits = R"("projectLimit":1,"styleguideLimit":2,"versionLimit":3,"componentLimit":4,)"
                               R"("variantGroupLimit":5,"flowNodeLimit":6,"flowDistinctProjectLimit":-1)";

// A plan with the given members between "name" and "price".
std::string planWith(const std::string& members) {
    // The given members must be empty or end in a comma, since "price" follows them directly.
    return R"({"id":"team-monthly","name":"Team",)" + members + R"("price":12.5,"multi":true,)" + limits + "}";
}

} // namespace

TEST(Plan, WritesBackWhatItReadsInKeyOrder) {
    // The members before the limits run in reverse of the written order, and "extra" is unknown,
    // so the expected text proves both reordering and dropping.
    const auto input = R"({"multi":false,"price":0,"group":"team","period":"annual","status":"deprecated",)"
                       R"("name":"Free","id":"free","extra":"x",)" +
                       std::string(limits) + "}";
    auto plan = decodePlan(input);
    EXPECT_EQ(plan->status, Plan::Status::deprecated);
    EXPECT_EQ(plan->period, Plan::Period::annual);
    EXPECT_EQ(plan->group, Plan::Group::team);
    EXPECT_EQ(plan->price, 0.0);
    // Negative limits are accepted and kept as sent.
    EXPECT_EQ(plan->maxFlowDistinctProjectCount, -1);
    EXPECT_EQ(encodeToText(plan), R"({"id":"free","name":"Free","status":"deprecated","period":"annual",)"
                                  R"("group":"team","price":0,"multi":false,)" +
                                      std::string(limits) + "}");
}

TEST(Plan, UnreadableStatusPeriodOrGroupIsEmptyAndLeftOut) {
    // The empty string is the baseline with all three keys absent. The others cover unknown names,
    // wrong case and wrong JSON types; the last one spoils all three keys at once.
    const char* members[] = {
        "",
        R"("status":"retired",)",
        R"("status":1,)",
        R"("period":12,)",
        R"("period":"Monthly",)",
        R"("group":"Team",)",
        R"("group":null,)",
        R"("group":["team"],)",
        R"("status":"Active","period":"weekly","group":"free2",)",
    };
    for (const auto* member : members) {
        auto plan = decodePlan(planWith(member));
        EXPECT_FALSE(plan->status || plan->period || plan->group) << member;
        // The expected text is the same for each input because an unreadable value is dropped, not
        // echoed back.
        EXPECT_EQ(encodeToText(plan),
                  R"({"id":"team-monthly","name":"Team","price":12.5,"multi":true,)" + std::string(limits) + "}")
            << member;
    }
}

TEST(Plan, OneUnreadableEnumerationLeavesTheOthers) {
    auto plan = decodePlan(planWith(R"("status":"gone","period":"eternal","group":"bff",)"));
    EXPECT_FALSE(plan->status);
    EXPECT_EQ(plan->period, Plan::Period::eternal);
    EXPECT_EQ(plan->group, Plan::Group::bff);
}

TEST(Plan, RequiredKeysMustBePresentAndOfTheirType) {
    struct Case {
        std::string_view member;
        std::string_view replacement;
    };
    // Each case swaps one member of a valid plan for a bad one. Renaming "price" to "other" makes
    // the key missing; 1.5 fails because a limit must be a whole number, although "price" itself
    // takes fractions.
    const Case cases[] = {
        {R"("id":"team-monthly")", R"("id":7)"},
        {R"("name":"Team")", R"("name":null)"},
        {R"("price":12.5)", R"("other":12.5)"},
        {R"("price":12.5)", R"("price":"12.5")"},
        {R"("multi":true)", R"("multi":"true")"},
        {R"("multi":true)", R"("multi":1)"},
        {R"("projectLimit":1)", R"("projectLimit":1.5)"},
        {R"("componentLimit":4)", R"("componentLimit":"4")"},
        {R"("flowDistinctProjectLimit":-1)", R"("other":-1)"},
    };
    for (const auto& c : cases) {
        auto text = planWith("");
        // The member text must occur in the plan exactly as spelled here. If it did not, find
        // would return npos and replace would throw std::out_of_range, which EXPECT_THROW does not
        // see because it wraps only the next line.
        text.replace(text.find(c.member), c.member.size(), c.replacement);
        EXPECT_THROW(decodePlan(text), DecodingError) << text;
    }
}

TEST(Plan, FreeIsDecidedByTheIdentifierAlone) {
    struct Case {
        const char* identifier;
        std::optional<Plan::Group> group;
        bool isFree;
    };
    // The group never decides: "free" in the team group is free, and "free2" in the free group is
    // not. The comparison respects case, so "Free" does not count.
    const Case cases[] = {
        {"free", Plan::Group::team, true},  {"free", std::nullopt, true},   {"free2", Plan::Group::free, false},
        {"Free", Plan::Group::free, false}, {"", Plan::Group::free, false},
    };
    for (const auto& c : cases) {
        // Designated initializers must follow the declaration order of the fields; those not named
        // keep their defaults.
        auto plan = Plan::make({.identifier = c.identifier, .name = "Plan", .group = c.group});
        EXPECT_EQ(plan->isFree(), c.isFree) << c.identifier;
    }
}

TEST(Plan, MadeAndDecodedPlansKeepEveryField) {
    // The limits run from 10 to 70 without repeats, so a value stored under the wrong key changes
    // the text. The identifier "MACOS-1" is written like any other, unlike in a Teams channel.
    auto plan = Plan::make({.identifier = "MACOS-1",
                            .name = "Enterprise",
                            .status = Plan::Status::active,
                            .period = Plan::Period::monthly,
                            .group = Plan::Group::enterprise,
                            .price = 99.99,
                            .isMultiple = true,
                            .maxProjectCount = 10,
                            .maxStyleguideCount = 20,
                            .maxVersionCount = 30,
                            .maxComponentCount = 40,
                            .maxVariantGroupCount = 50,
                            .maxFlowNodeCount = 60,
                            .maxFlowDistinctProjectCount = 70});
    const auto text = encodeToText(plan);
    EXPECT_EQ(text, R"({"id":"MACOS-1","name":"Enterprise","status":"active","period":"monthly",)"
                    R"("group":"enterprise","price":99.99,"multi":true,"projectLimit":10,"styleguideLimit":20,)"
                    R"("versionLimit":30,"componentLimit":40,"variantGroupLimit":50,"flowNodeLimit":60,)"
                    R"("flowDistinctProjectLimit":70})");
    // Encoding the decoded plan again checks the reading side of each field without comparing them
    // one by one.
    EXPECT_EQ(encodeToText(decodePlan(text)), text);
}
