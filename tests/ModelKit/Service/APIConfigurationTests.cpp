/*
 * Tests the complete API configuration, which combines the endpoint, character limit, plan,
 * quantity limit and Slack parts with seven optional members. The constants below hold one valid
 * text for each required part, and two helpers join them into a document and swap out pieces of
 * it. The tests decode that document, inspect the fields and compare the encoded text with the
 * input. A failure in any nested part normally fails the whole document, apart from a few lenient
 * fields inside plans and videos.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfiguration.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

using ModelKit::APIConfiguration;
using ModelKit::Plan;
using platform::json::CodingContext;
using platform::json::DateStrategy;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The part texts are std::string objects so that + can join them with raw literals. Their members
// are already in output order, because the assembled document is compared with the encoder's text.
const std::string endpoint =
    R"({"api":"https://api.example.test","pusherBatchAuth":"https://api.example.test/auth",)"
    R"("image":"https://img.example.test","cdn":"https://cdn.example.test","extensions":"https://ext.example.test",)"
    R"("figma":"https://figma.example.test","scene":"https://scene.example.test","s3Accelerate":"https://s3.example.test",)"
    R"("macAppUpdate":"https://up.example.test","macAppBetaUpdate":"https://beta.example.test",)"
    R"("webApp":"https://app.example.test"})";

const std::string characterCount =
    R"({"dotCommentNote":1,"versionCommitMessage":2,"screenDescription":3,"projectDescription":4,)"
    R"("componentDescription":5,"styleguideDescription":6,"colorName":7,"textStyleName":8,"screenName":9,)"
    R"("spacingTokenName":10,"spacingSectionDescription":11,"workflowStatusName":12,"organizationSectionName":13,)"
    R"("organizationSectionDescription":14,"organizationSectionLinkTitle":15,"componentVariantPropertyName":16,)"
    R"("componentVariantPropertyValue":17,"userEmail":18,"surveyResponseComment":19,"flowNodeText":20})";

// A single plan object; configurationWith puts the brackets of the plans list around it.
const std::string plan = R"({"id":"team","name":"Team","status":"active","price":12.5,"multi":true,)"
                         R"("projectLimit":1,"styleguideLimit":2,"versionLimit":3,"componentLimit":4,)"
                         R"("variantGroupLimit":5,"flowNodeLimit":6,"flowDistinctProjectLimit":7})";

const std::string quantityCount =
    R"({"focus":1,"cancellationAlertDay":2,"workflowStatus":3,"organizationSectionLink":4,)"
    R"("screenVariantOnboardingDayLimit":5,"screenVariantOnboardingScreenLimit":6,)"
    R"("nestedSectionOnboardingScreenLimit":7,"flowOnboardingNodeLimit":8,"annotationsOnboardingDayLimit":9,)"
    R"("surveyDelayTimeInMilliseconds":10})";

const std::string slack = R"({"clientId":"c1","scopes":"incoming-webhook","oauthURL":"https://chat.example.test"})";

// The five required parts, followed by the given optional members (each starting with a comma).
std::string configurationWith(const std::string& optionalMembers = "") {
    // The order url, charLimit, plans, countLimit, slack is the order in which the encoder writes
    // them, with options after slack. Changing it here would break every comparison with encoded
    // text.
    return R"({"url":)" + endpoint + R"(,"charLimit":)" + characterCount + R"(,"plans":[)" + plan +
           R"(],"countLimit":)" + quantityCount + R"(,"slack":)" + slack + optionalMembers + "}";
}

// The whole document with one piece of text replaced by another.
std::string configurationReplacing(std::string_view text, std::string_view replacement,
                                   const std::string& optionalMembers = "") {
    // Optional members are added before the replacement, so the replaced text may come from them
    // too.
    return testsupport::documentWith(configurationWith(optionalMembers), text, replacement);
}

} // namespace

TEST(APIConfiguration, TheRequiredPartsAloneLeaveEveryOptionEmpty) {
    const auto document = configurationWith();
    auto configuration = designmodel::decode<APIConfiguration>(document);
    EXPECT_EQ(configuration->endpoint->webApp.absoluteString(), "https://app.example.test");
    EXPECT_EQ(configuration->characterCount->email, 18);
    // plans[0] is read next, so the test has to stop here if the list has another size.
    ASSERT_EQ(configuration->plans.size(), 1u);
    EXPECT_EQ(configuration->plans[0]->status, Plan::Status::active);
    EXPECT_EQ(configuration->quantityCount->focusItem, 1);
    EXPECT_EQ(configuration->slack->scopes, "incoming-webhook");
    // Checks presence, not value: a plugin flag that was read as false would still count as set.
    EXPECT_FALSE(configuration->optimizely || configuration->isXdPluginPublished ||
                 configuration->maximumAssetFileSize || configuration->onboardingVideos ||
                 configuration->minRegistrationDateForOnboarding || configuration->appUpdateWarning ||
                 configuration->appUpdateAnnouncement);
    // With no options set, nothing may follow slack, not even a null member.
    EXPECT_EQ(encodeToText(configuration), document);
}

TEST(APIConfiguration, WritesBackEveryOptionThatIsSet) {
    const struct {
        const char* name;
        const char* members;
        // nullptr means the members come back as given, while an empty string means none of them
        // is written.
        const char* writtenMembers;
    } cases[] = {
        {"every option",
         R"(,"optimizely":{"configFilePeriodicDownloadInterval":60},"xdPluginPublished":true,)"
         R"("maximumAssetFileSize":18446744073709551615,"onboardingVideos":[{"videoId":"v1","barrelTypes":["project"]}],)"
         R"("minRegistrationDateToShowOnboarding":694224000,)"
         R"("macAppUpdateBanner":{"message":"m","button":{"text":"Update"}},)"
         R"("macAppUpdateAnnouncement":{"lifesaver":{"title":"t","message":"m"}})",
         nullptr},
        {"false and zero are values", R"(,"xdPluginPublished":false,"maximumAssetFileSize":0)", nullptr},
        {"an empty video list is a value", R"(,"onboardingVideos":[])", nullptr},
        {"an empty announcement is a value", R"(,"macAppUpdateAnnouncement":{})", nullptr},
        {"options in another order",
         R"(,"maximumAssetFileSize":5,"optimizely":{"configFilePeriodicDownloadInterval":1})",
         R"(,"optimizely":{"configFilePeriodicDownloadInterval":1},"maximumAssetFileSize":5)"},
        {"null options are not written",
         R"(,"optimizely":null,"xdPluginPublished":null,"maximumAssetFileSize":null,"onboardingVideos":null,)"
         R"("minRegistrationDateToShowOnboarding":null,"macAppUpdateBanner":null,"macAppUpdateAnnouncement":null)",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The null check must come first, since building a std::string from a null pointer is
        // undefined. For the reordered case, optimizely is expected ahead of maximumAssetFileSize
        // whatever the input order was.
        EXPECT_EQ(designmodel::roundTrip<APIConfiguration>(configurationWith(c.members)),
                  configurationWith(c.writtenMembers ? c.writtenMembers : c.members));
    }
}

TEST(APIConfiguration, TheLargestAssetFileSizeIsKeptExactly) {
    // 18446744073709551615 is 2^64 - 1. It does not fit a signed 64-bit integer and a double would
    // round it, so this needs an unsigned 64-bit field and exact parsing.
    auto configuration =
        designmodel::decode<APIConfiguration>(configurationWith(R"(,"maximumAssetFileSize":18446744073709551615)"));
    EXPECT_EQ(configuration->maximumAssetFileSize, UINT64_MAX);
}

TEST(APIConfiguration, ReadsAndWritesTheOnboardingDateInTheCodersForm) {
    // The date's JSON form is set by the context and not by the model, so the same context has to
    // be passed to both decoding and encoding.
    CodingContext context;
    context.dateStrategy = DateStrategy::iso8601WithMilliseconds;
    const auto document = configurationWith(R"(,"minRegistrationDateToShowOnboarding":"2023-01-01T00:00:00.000Z")");
    auto configuration = designmodel::decode<APIConfiguration>(document, context);
    // 2023-01-01T00:00:00Z is 1672531200 seconds after the start of 1970.
    EXPECT_EQ(configuration->minRegistrationDateForOnboarding->timeIntervalSince1970(), 1672531200.0);
    EXPECT_EQ(encodeToText(configuration, context), document);
    // Without the context the default strategy applies, which does not accept this text as a date.
    EXPECT_THROW(designmodel::decode<APIConfiguration>(document), DecodingError);
}

TEST(APIConfiguration, KeepsALocalSlackClientButLeavesItOut) {
    auto configuration = designmodel::decode<APIConfiguration>(configurationReplacing(R"("c1")", R"("MACOS-c1")"));
    EXPECT_EQ(configuration->slack->clientIdentifier.rawValue(), "MACOS-c1");
    // The expected text is the standard document with the clientId member cut out, including its
    // comma. The other parts must be unaffected by the omission.
    EXPECT_EQ(encodeToText(configuration), configurationReplacing(R"("clientId":"c1",)", ""));
}

TEST(APIConfiguration, APlanOrVideoReadsItsOwnLenientFieldsWithoutFailingTheDocument) {
    // "retired" is not a known plan status and "folder" is not a known barrel type. Both leave
    // their own field empty, and the video is kept in the list although it has no videoId either.
    auto configuration = designmodel::decode<APIConfiguration>(configurationReplacing(
        R"("status":"active")", R"("status":"retired")", R"(,"onboardingVideos":[{"barrelTypes":["folder"]}])"));
    EXPECT_FALSE(configuration->plans[0]->status);
    ASSERT_EQ(configuration->onboardingVideos->size(), 1u);
    EXPECT_FALSE(configuration->onboardingVideos->front()->barrelKinds);
}

TEST(APIConfiguration, AnyFailingPartFailsTheWholeDocument) {
    using Kind = DecodingError::Kind;
    // Each case damages one part of an otherwise valid document. Cuts take a comma with them so
    // that the text stays valid JSON: the one after plans, but the one before slack, as slack is
    // last.
    const testsupport::DecodingFailureCase cases[] = {
        {"no plans", configurationReplacing(R"("plans":[)" + plan + "],", ""), Kind::keyNotFound},
        {"plan without price", configurationReplacing(R"("price":12.5,)", ""), Kind::keyNotFound},
        {"null endpoints", configurationReplacing(endpoint, "null"), Kind::valueNotFound},
        {"limit under its field name", configurationReplacing(R"("userEmail")", R"("email")"), Kind::keyNotFound},
        {"count limits as a list", configurationReplacing(quantityCount, "[]"), Kind::typeMismatch},
        {"no slack", configurationReplacing(R"(,"slack":)" + slack, ""), Kind::keyNotFound},
        {"plugin flag as text", configurationWith(R"(,"xdPluginPublished":"true")"), Kind::typeMismatch},
        {"negative asset size", configurationWith(R"(,"maximumAssetFileSize":-1)"), Kind::dataCorrupted},
        {"fractional asset size", configurationWith(R"(,"maximumAssetFileSize":1.5)"), Kind::dataCorrupted},
        {"asset size beyond 64 bits", configurationWith(R"(,"maximumAssetFileSize":18446744073709551616)"),
         Kind::dataCorrupted},
        {"optimizely without interval", configurationWith(R"(,"optimizely":{})"), Kind::keyNotFound},
        {"video with a numeric identifier", configurationWith(R"(,"onboardingVideos":[{},{"videoId":7}])"),
         Kind::typeMismatch},
        {"onboarding date as text", configurationWith(R"(,"minRegistrationDateToShowOnboarding":"2023-01-01")"),
         Kind::typeMismatch},
        {"warning button without text", configurationWith(R"(,"macAppUpdateBanner":{"message":"m","button":{}})"),
         Kind::keyNotFound},
        {"lifesaver address as an object",
         configurationWith(R"(,"macAppUpdateAnnouncement":{"lifesaver":{"title":"t","message":"m","url":{}}})"),
         Kind::typeMismatch},
    };
    // In the video case the empty object at index 0 is acceptable, and the numeric videoId in the
    // second entry is what fails. The sizes -1, 1.5 and 2^64 are all numbers, yet none fits an
    // unsigned 64-bit integer, so they give dataCorrupted. The date given as text is a
    // typeMismatch because these cases use the default date strategy.
    testsupport::expectDecodingFailures<APIConfiguration>(cases);
}
