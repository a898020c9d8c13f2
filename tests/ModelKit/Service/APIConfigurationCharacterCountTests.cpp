/*
 * Checks the table of character limits by decoding a full document, editing one member at a time,
 * and encoding it again. Every limit is a required 64-bit whole number, with no range check, so
 * zero and negative values pass. Some fields have names that differ from their JSON keys, and the
 * tests pin the keys.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationCharacterCount.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::APIConfigurationCharacterCount;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// Each limit has a different number, so two keys swapped in the mapping would show up. The members
// stand in the order the encoder writes them, which lets this text serve as the expected output as
// well.
constexpr std::string_view allLimits =
    R"({"dotCommentNote":1,"versionCommitMessage":2,"screenDescription":3,"projectDescription":4,)"
    R"("componentDescription":5,"styleguideDescription":6,"colorName":7,"textStyleName":8,"screenName":9,)"
    R"("spacingTokenName":10,"spacingSectionDescription":11,"workflowStatusName":12,"organizationSectionName":13,)"
    R"("organizationSectionDescription":14,"organizationSectionLinkTitle":15,"componentVariantPropertyName":16,)"
    R"("componentVariantPropertyValue":17,"userEmail":0,"surveyResponseComment":-1,"flowNodeText":20})";

// All limits with one member replaced by another text.
std::string limitsWith(std::string_view member, std::string_view replacement) {
    return testsupport::documentWith(allLimits, member, replacement);
}

} // namespace

TEST(APIConfigurationCharacterCount, WritesBackEveryLimitUnderItsKeyInOrder) {
    // Moves flowNodeText from the end to the front and adds an unknown key. The first step cuts
    // the tail and restores the closing brace; the second replaces the single opening brace with
    // the new start.
    auto reordered = limitsWith(R"(,"flowNodeText":20})", "}");
    reordered.replace(0, 1, R"({"extra":"x","flowNodeText":20,)");
    auto count = designmodel::decode<APIConfigurationCharacterCount>(reordered);
    // This field is stored under the key organizationSectionLinkTitle, and email below under
    // userEmail.
    EXPECT_EQ(count->organizationSectionLinkName, 15);
    EXPECT_EQ(count->email, 0);
    EXPECT_EQ(count->surveyResponseComment, -1);
    EXPECT_EQ(count->flowNodeText, 20);
    // Equality with the original text shows that the output order does not depend on the input
    // order and that the extra key is gone.
    EXPECT_EQ(encodeToText(count), allLimits);
}

TEST(APIConfigurationCharacterCount, EveryLimitIsARequiredWholeNumber) {
    using Kind = DecodingError::Kind;
    // A number that cannot be held exactly is dataCorrupted, not typeMismatch: 2.5 has a fraction,
    // and 9223372036854775808 is one more than the largest signed 64-bit value. Keys are matched
    // by case, so flownodetext does not count as flowNodeText.
    const testsupport::DecodingFailureCase cases[] = {
        {"null limit", limitsWith(R"("dotCommentNote":1)", R"("dotCommentNote":null)"), Kind::valueNotFound},
        {"limit as text", limitsWith(R"("screenName":9)", R"("screenName":"9")"), Kind::typeMismatch},
        {"fractional limit", limitsWith(R"("colorName":7)", R"("colorName":2.5)"), Kind::dataCorrupted},
        {"limit beyond 64 bits", limitsWith(R"("colorName":7)", R"("colorName":9223372036854775808)"),
         Kind::dataCorrupted},
        {"key in another case", limitsWith(R"("flowNodeText":20)", R"("flownodetext":20)"), Kind::keyNotFound},
    };
    testsupport::expectDecodingFailures<APIConfigurationCharacterCount>(cases);
}

TEST(APIConfigurationCharacterCount, AKeyNamedAfterItsFieldIsMissingTheKey) {
    const struct {
        std::string_view member;
        std::string_view replacement;
        // Includes the quotation marks, so that the whole key name has to appear in the message
        // and not just part of a longer one.
        std::string_view missingKey;
    } cases[] = {
        {R"("userEmail":0)", R"("email":0)", "\"userEmail\""},
        {R"("organizationSectionLinkTitle":15)", R"("organizationSectionLinkName":15)",
         "\"organizationSectionLinkTitle\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        const auto error = testsupport::expectDecodingFailure<APIConfigurationCharacterCount>(
            limitsWith(c.member, c.replacement), DecodingError::Kind::keyNotFound);
        // The returned error is empty if decoding did not fail as expected, so it is checked
        // before use.
        if (error) {
            EXPECT_NE(error->debugDescription().find(c.missingKey), std::string::npos) << error->debugDescription();
        }
    }
}
