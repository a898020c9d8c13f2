/*
 * Decodes small JSON texts into the component statistics models and checks which keys are
 * required, which may be absent or null, and which error kind a bad value gives. The base type
 * reads the counts and the optional variant and similars; the normal and virtual kinds read their
 * own identifier keys from the same object. Accepted documents come mostly from one helper that
 * supplies the counts, so a test states just the members it is about. Rejected documents sit in
 * tables that pair a text with its expected error kind.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/ComponentUsageStatistics.hpp"
#include "ModelKit/Service/VirtualComponentUsageStatistics.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::decode;
using ModelKit::ComponentStatistics;
using ModelKit::ComponentUsageStatistics;
using ModelKit::Identifier;
using ModelKit::VirtualComponentUsageStatistics;
using platform::json::DecodingError;
using testsupport::DecodingFailureCase;
using testsupport::expectDecodingFailures;
using Kind = DecodingError::Kind;

namespace {

constexpr const char* counts = R"("usedIn":{"projectCount":3,"screenCount":7})";

std::string statistics(const std::string& members) {
    // The comma is added just when members follow, so an empty argument still gives a valid
    // object. Callers pass members without a comma at either end.
    return std::string("{") + counts + (members.empty() ? "" : ",") + members + "}";
}

} // namespace

TEST(ComponentStatistics, ReadsTheCountsAndTheOptionalVariantAndSimilars) {
    // An absent key and an explicit null must both leave the optional parts empty.
    for (const char* members : {"", R"("variant":null,"similars":null)"}) {
        auto bare = decode<ComponentStatistics>(statistics(members));
        EXPECT_EQ(bare->usedIn->projectCount, 3);
        EXPECT_EQ(bare->usedIn->screenCount, 7);
        EXPECT_FALSE(bare->variant) << members;
        EXPECT_FALSE(bare->similars) << members;
    }

    // A whole number written as 2.0 is read as the integer 2, whereas the 2.5 in the next test is
    // rejected as corrupt data.
    auto full = decode<ComponentStatistics>(
        statistics(R"("variant":{"usedIn":{"screenCount":2.0}},"similars":{"count":4,"usedIn":{"screenCount":9}})"));
    EXPECT_EQ(full->variant->usedIn->screenCount, 2);
    EXPECT_EQ(full->similars->count, 4);
    EXPECT_EQ(full->similars->usedIn->screenCount, 9);
}

TEST(ComponentStatistics, EveryCountIsARequiredInteger) {
    const std::string variantWithoutUsedIn = statistics(R"("variant":{})");
    const std::string similarsWithoutCount = statistics(R"("similars":{"usedIn":{"screenCount":1}})");
    const std::string fractionalScreenCount = statistics(R"("variant":{"usedIn":{"screenCount":2.5}})");
    // The usage inside a variant needs screenCount. A projectCount alone does not replace it, so
    // the expected failure is a missing key, not a wrong type.
    const std::string variantCountsProjects = statistics(R"("variant":{"usedIn":{"projectCount":1}})");
    const std::string variantAsArray = statistics(R"("variant":[])");
    const DecodingFailureCase cases[] = {
        {"without usedIn", "{}", Kind::keyNotFound},
        {"null usedIn", R"({"usedIn":null})", Kind::valueNotFound},
        {"usage data under usedIn", R"({"usedIn":{"projects":[]}})", Kind::keyNotFound},
        {"project count as text", R"({"usedIn":{"projectCount":"3","screenCount":7}})", Kind::typeMismatch},
        {"variant without usedIn", variantWithoutUsedIn.c_str(), Kind::keyNotFound},
        {"similars without count", similarsWithoutCount.c_str(), Kind::keyNotFound},
        {"fractional screen count", fractionalScreenCount.c_str(), Kind::dataCorrupted},
        {"variant counts screens only", variantCountsProjects.c_str(), Kind::keyNotFound},
        {"variant as array", variantAsArray.c_str(), Kind::typeMismatch},
    };
    expectDecodingFailures<ComponentStatistics>(cases);
}

TEST(ComponentStatistics, KindsReadTheirOwnKeysBesideTheCounts) {
    auto normal = decode<ComponentUsageStatistics>(statistics(R"("_id":"c1","sourceId":"S")"));
    EXPECT_EQ(normal->identifier, Identifier("c1"));
    EXPECT_EQ(normal->sourceIdentifier, Identifier("S"));
    EXPECT_EQ(normal->usedIn->screenCount, 7);

    // The virtual kind decodes without an _id, which the normal kind requires.
    auto virtualStatistics = decode<VirtualComponentUsageStatistics>(statistics(R"("sourceId":"MACOS-1")"));
    EXPECT_EQ(virtualStatistics->sourceIdentifier, Identifier("MACOS-1"));
    EXPECT_EQ(virtualStatistics->usedIn->projectCount, 3);

    const std::string withoutIdentifier = statistics(R"("sourceId":"S")");
    const std::string withoutCounts = R"({"_id":"c1","sourceId":"S"})";
    const DecodingFailureCase normalCases[] = {
        {"without _id", withoutIdentifier.c_str(), Kind::keyNotFound},
        {"own keys but no counts", withoutCounts.c_str(), Kind::keyNotFound},
    };
    expectDecodingFailures<ComponentUsageStatistics>(normalCases);
    const std::string countsOnly = statistics("");
    const std::string sourceAsNumber = statistics(R"("sourceId":1)");
    const DecodingFailureCase virtualCases[] = {
        {"without sourceId", countsOnly.c_str(), Kind::keyNotFound},
        {"sourceId as number", sourceAsNumber.c_str(), Kind::typeMismatch},
    };
    expectDecodingFailures<VirtualComponentUsageStatistics>(virtualCases);
}

TEST(ComponentStatistics, OwnKeysAreReadBeforeTheCounts) {
    // Both _id and usedIn are missing here, so either could be reported. An error that names _id
    // shows that the kind's own key is looked up before the counts of the base.
    const auto error =
        testsupport::expectDecodingFailure<ComponentUsageStatistics>(R"({"sourceId":"S"})", Kind::keyNotFound);
    ASSERT_TRUE(error);
    EXPECT_NE(error->description().find("_id"), std::string::npos) << error->description();
}
