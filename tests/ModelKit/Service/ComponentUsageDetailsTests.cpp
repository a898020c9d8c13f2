/*
 * Decodes usage reports for normal and virtual components, which share a set of base keys and can
 * contain further reports in their lists. One helper wraps given members around the base keys, and
 * its results are nested inside each other to build lists of reports. The tests cover the optional
 * lists, the variant of a virtual report, failures inside nested parts, the order in which keys
 * are read and the greatest nesting the JSON reader accepts.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/NormalComponentUsageDetails.hpp"
#include "ModelKit/Service/VirtualComponentUsageDetails.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::decode;
using ModelKit::NormalComponentUsageDetails;
using ModelKit::VirtualComponentUsageDetails;
using platform::json::DecodingError;
using testsupport::DecodingFailureCase;
using testsupport::expectDecodingFailures;
using Kind = DecodingError::Kind;

namespace {

constexpr const char* baseKeys = R"("sourceId":"S","name":"Button","usedIn":{"projects":[]})";

// Members go before the base keys, separated by a comma if there are any. The result is a complete
// object, so it can be placed inside the member text of another call.
std::string report(const std::string& members) {
    return "{" + members + (members.empty() ? "" : ",") + baseKeys + "}";
}

// A normal report nested `levels` deep through "similarComponents".
std::string nestedNormalReports(std::size_t levels) {
    // Opens one object and one list per level, writes the leaf, then closes the same number of
    // levels. The base keys of each outer report follow its list, so with one level the text is a
    // report "r" whose list holds "leaf".
    std::string text;
    for (std::size_t level = 0; level < levels; ++level) {
        text += R"({"_id":"r","similarComponents":[)";
    }
    text += report(R"("_id":"leaf")");
    for (std::size_t level = 0; level < levels; ++level) {
        text += std::string("],") + baseKeys + "}";
    }
    return text;
}

} // namespace

TEST(ComponentUsageDetails, NormalReportReadsItsOwnKeysAndTheBaseKeys) {
    auto details = decode<NormalComponentUsageDetails>(report(R"("_id":"n1")"));
    EXPECT_EQ(details->identifier.rawValue(), "n1");
    EXPECT_EQ(details->sourceIdentifier.rawValue(), "S");
    EXPECT_EQ(details->name, "Button");
    EXPECT_TRUE(details->usageData->projects.empty());
    EXPECT_FALSE(details->variantComponents);
    EXPECT_FALSE(details->similarComponents);

    // Three reports are nested here: n1 lists n2, which lists n3. The null variant list must read
    // as absent without disturbing the list after it.
    auto withLists = decode<NormalComponentUsageDetails>(report(
        R"("_id":"n1","variantComponents":null,"similarComponents":[)" +
        report(R"("_id":"n2","similarComponents":[)" + report(R"("_id":"n3")") + "]") + "]"));
    EXPECT_FALSE(withLists->variantComponents);
    const auto& nested = withLists->similarComponents->at(0);
    EXPECT_EQ(nested->identifier.rawValue(), "n2");
    EXPECT_EQ(nested->similarComponents->at(0)->identifier.rawValue(), "n3");
    // An empty list is kept as a present, empty list, unlike null, which gives no list.
    EXPECT_TRUE(decode<NormalComponentUsageDetails>(report(R"("_id":"n","variantComponents":[])"))
                    ->variantComponents->empty());
}

TEST(ComponentUsageDetails, VirtualReportHasNoIdentifierAndMayNameItsVariant) {
    auto bare = decode<VirtualComponentUsageDetails>(report(""));
    EXPECT_FALSE(bare->variant);
    EXPECT_EQ(bare->sourceIdentifier.rawValue(), "S");

    // The component inside the variant is built without an _id and must still be accepted.
    auto details = decode<VirtualComponentUsageDetails>(report(
        R"("variant":{"sourceId":"V","values":[{"name":"Size","value":"Large"}],"components":[)" + report("") +
        R"(]},"similarComponents":[])"));
    ASSERT_TRUE(details->variant);
    EXPECT_EQ(details->variant->sourceIdentifier.rawValue(), "V");
    ASSERT_EQ(details->variant->properties.size(), 1u);
    EXPECT_EQ(details->variant->properties[0]->name, "Size");
    EXPECT_EQ(details->variant->properties[0]->value, "Large");
    EXPECT_EQ(details->variant->components->size(), 1u);
    EXPECT_TRUE(details->similarComponents->empty());
    // A variant may leave out its components, and its values may be an empty list.
    EXPECT_TRUE(decode<VirtualComponentUsageDetails>(report(R"("variant":{"sourceId":"V","values":[]})"))
                    ->variant->properties.empty());
}

// An error in a nested report or variant property is not skipped or replaced by an empty value: it
// makes decoding of the outermost report fail.
TEST(ComponentUsageDetails, FailuresAtAnyDepthFailTheReport) {
    const std::string withoutIdentifier = report("");
    const DecodingFailureCase normalCases[] = {
        {"no _id", withoutIdentifier.c_str(), Kind::keyNotFound},
        {"nested report without usedIn", R"({"_id":"a","sourceId":"S","name":"B","usedIn":{"projects":[]},
            "similarComponents":[{"_id":"b","sourceId":"S","name":"B"}]})", Kind::keyNotFound},
    };
    expectDecodingFailures<NormalComponentUsageDetails>(normalCases);
    // The model's field is called properties but its JSON key is values, so a list under the
    // field's name leaves the required key missing.
    const std::string variantWithProperties = report(R"("variant":{"sourceId":"V","properties":[]})");
    const std::string propertyWithoutValue = report(R"("variant":{"sourceId":"V","values":[{"name":"Size"}]})");
    const DecodingFailureCase virtualCases[] = {
        {"variant reads values, not properties", variantWithProperties.c_str(), Kind::keyNotFound},
        {"property without value", propertyWithoutValue.c_str(), Kind::keyNotFound},
    };
    expectDecodingFailures<VirtualComponentUsageDetails>(virtualCases);
}

TEST(ComponentUsageDetails, OwnKeysAreReadBeforeTheBaseKeys) {
    // Neither _id nor sourceId is present. The error must name _id, which shows that the report's
    // own key is looked up before the base keys.
    const auto error = testsupport::expectDecodingFailure<NormalComponentUsageDetails>(
        R"({"name":"B","usedIn":{"projects":[]}})", Kind::keyNotFound);
    ASSERT_TRUE(error);
    EXPECT_NE(error->description().find("_id"), std::string::npos) << error->description();
}

TEST(ComponentUsageDetails, NestingIsBoundedByTheReadersDepthLimit) {
    // Each level adds an object and an array; the leaf adds "usedIn" and its "projects" array.
    const std::size_t deepest = (platform::json::maximumNestingDepth - 3) / 2;
    auto details = decode<NormalComponentUsageDetails>(nestedNormalReports(deepest));
    std::size_t levels = 0;
    // Follows the first nested report until one has no list, which is the leaf. The leaf is not
    // counted, so the total equals the number of levels requested.
    for (auto report = details; report->similarComponents; report = report->similarComponents->front()) {
        ++levels;
    }
    EXPECT_EQ(levels, deepest);

    try {
        decode<NormalComponentUsageDetails>(nestedNormalReports(deepest + 1));
        // Reached just when decoding returns normally. An exception of another type is not caught
        // below and also fails the test.
        FAIL() << "decoded past the nesting limit";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    }
}
