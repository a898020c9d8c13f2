/*
 * Pins the JSON form of an integration record and of the Slack, Jira and Teams entries inside it.
 * Texts are decoded into shared records, and the results are either compared field by field or
 * encoded again and compared with an exact string, so key order and left-out keys are part of what
 * is checked. Input that must not decode is expected to raise DecodingError, whether the fault
 * sits in the record itself or deep in one entry. The Slack and Teams tests decode those entries
 * directly, without an enclosing record, and show that the two treat identifiers and bad URLs
 * differently.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/Integration.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::Integration;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// Bad input leaves here as a thrown DecodingError, not as a null pointer, so callers dereference
// the result unchecked.
std::shared_ptr<Integration> decodeIntegration(const std::string& text) {
    return decodeText<std::shared_ptr<Integration>>(text);
}

} // namespace

TEST(Integration, WritesBackWhatItReads) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Null and absent keys both vanish on output, while an empty list is kept as []. The last case
    // sends teamsChannels, jira, slacks and gets back slacks, jira, teamsChannels, because the
    // writer uses its own order. It also loses the hook's unknown "url" and the Slack "_id".
    const Case cases[] = {
        {R"({})", R"({})"},
        {R"({"slacks":null,"jira":null,"teamsChannels":null,"other":1})", R"({})"},
        {R"({"slacks":[],"teamsChannels":[]})", R"({"slacks":[],"teamsChannels":[]})"},
        {R"({"teamsChannels":[{"id":"t1","name":"General","url":"https://teams.example.com/c/1"}],)"
         R"("jira":{"_id":"j1","attachments":[]},)"
         R"("slacks":[{"_id":"s1","scope":"incoming-webhook",)"
         R"("incomingWebHook":{"channel":"#design","configurationURL":"https://example.com/hook","url":"x"}}]})",
         R"({"slacks":[{"incomingWebHook":{"channel":"#design","configurationURL":"https://example.com/hook"},)"
         R"("scope":"incoming-webhook"}],"jira":{"_id":"j1","attachments":[]},)"
         R"("teamsChannels":[{"id":"t1","name":"General","url":"https://teams.example.com/c/1"}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeIntegration(c.input)), c.output) << c.input;
    }
}

TEST(Integration, AnEmptyListIsAListAndAnAbsentOneIsNot) {
    auto integration = decodeIntegration(R"({"slacks":[]})");
    // An ASSERT, because the next line dereferences the optional and must not run when it is
    // empty.
    ASSERT_TRUE(integration->slacks);
    EXPECT_TRUE(integration->slacks->empty());
    EXPECT_FALSE(integration->jira);
    EXPECT_FALSE(integration->teamsChannels);
}

TEST(Integration, AnyEntryThatFailsFailsTheRecord) {
    // The third text has a good Slack entry followed by one without a hook: the whole record
    // fails, and the list is not shortened to its readable part. The Jira entry fails for want of
    // "attachments", the Teams entry for want of "name".
    const char* inputs[] = {
        R"([])",
        R"({"slacks":{}})",
        R"({"slacks":[{"_id":"s1","incomingWebHook":{"channel":"c"}},{"_id":"s2"}]})",
        R"({"jira":[]})",
        R"({"jira":{"_id":"j1"}})",
        R"({"teamsChannels":[{"id":"t1"}]})",
        R"({"teamsChannels":"General"})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeIntegration(input), DecodingError) << input;
    }
}

TEST(Integration, MadeRecordsWriteTheirFieldsInKeyOrder) {
    auto jira = decodeText<std::shared_ptr<Integration::Jira>>(R"({"_id":"j1","attachments":[]})");
    auto channel = decodeText<std::shared_ptr<Integration::TeamsChannel>>(R"({"id":"t1","name":"General"})");
    // The empty first argument stands for the Slack list, so "slacks" is missing from the text
    // below instead of appearing as null or [].
    auto integration = Integration::make(std::nullopt, jira, std::vector{channel});
    EXPECT_EQ(encodeToText(integration),
              R"({"jira":{"_id":"j1","attachments":[]},"teamsChannels":[{"id":"t1","name":"General"}]})");
}

TEST(IntegrationSlack, ReadsTheHookFromItsNestedObject) {
    auto slack = decodeText<std::shared_ptr<Integration::Slack>>(
        R"({"_id":"s1","incomingWebHook":{"channel":"#design","configurationURL":"https://example.com/hook"},)"
        R"("scope":"bot"})");
    EXPECT_EQ(slack->identifier, Identifier("s1"));
    // The channel and the configuration URL are plain fields of the record although the JSON keeps
    // them one level down, under "incomingWebHook".
    EXPECT_EQ(slack->channel, "#design");
    EXPECT_EQ(slack->configurationURL->absoluteString(), "https://example.com/hook");
    EXPECT_EQ(slack->scope, "bot");
}

TEST(IntegrationSlack, AlwaysWritesTheHookAndNeverTheIdentifier) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Local-looking and ordinary identifiers are both dropped. An empty channel is still written,
    // but a null URL or scope is not. Since "_id" is required when reading, the text produced here
    // cannot be decoded as a Slack entry again.
    const Case cases[] = {
        {R"({"_id":"s1","incomingWebHook":{"channel":"c"}})", R"({"incomingWebHook":{"channel":"c"}})"},
        {R"({"_id":"MACOS-1","incomingWebHook":{"channel":"","configurationURL":null},"scope":null})",
         R"({"incomingWebHook":{"channel":""}})"},
        {R"({"scope":"s","incomingWebHook":{"channel":"c"},"_id":"s1"})",
         R"({"incomingWebHook":{"channel":"c"},"scope":"s"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeText<std::shared_ptr<Integration::Slack>>(c.input)), c.output) << c.input;
    }
}

TEST(IntegrationSlack, RejectsMissingOrUnreadableKeys) {
    // A "channel" beside the hook does not replace the one inside it. A configuration URL may be
    // null or absent, but text that is no URL, the empty string included, fails the entry; a Teams
    // channel forgives the same text in "url".
    const char* inputs[] = {
        R"({"_id":"s1","channel":"c"})",
        R"({"_id":"s1","channel":"c","incomingWebHook":null})",
        R"({"_id":"s1","incomingWebHook":"c"})",
        R"({"_id":"s1","incomingWebHook":{}})",
        R"({"_id":"s1","incomingWebHook":{"channel":1}})",
        R"({"incomingWebHook":{"channel":"c"}})",
        R"({"_id":5,"incomingWebHook":{"channel":"c"}})",
        R"({"_id":"s1","incomingWebHook":{"channel":"c","configurationURL":""}})",
        R"({"_id":"s1","incomingWebHook":{"channel":"c","configurationURL":"not a url"}})",
        R"({"_id":"s1","incomingWebHook":{"channel":"c","configurationURL":7}})",
        R"({"_id":"s1","incomingWebHook":{"channel":"c"},"scope":["bot"]})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Integration::Slack>>(input), DecodingError) << input;
    }
}

TEST(IntegrationTeamsChannel, TextThatIsNoURLLeavesTheAddressEmpty) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Bad URL text decodes to an empty address and is then left out on output. The identifier
    // "MACOS-9" is not written either, whereas "macos-9" is, so the prefix that marks a local
    // identifier is matched with its case.
    const Case cases[] = {
        {R"({"id":"t1","name":"General","url":"https://teams.example.com/c"})",
         R"({"id":"t1","name":"General","url":"https://teams.example.com/c"})"},
        {R"({"id":"t1","name":"General","url":""})", R"({"id":"t1","name":"General"})"},
        {R"({"id":"t1","name":"General","url":"not a url"})", R"({"id":"t1","name":"General"})"},
        {R"({"id":"t1","name":"General","url":null})", R"({"id":"t1","name":"General"})"},
        {R"({"id":"MACOS-9","name":"General"})", R"({"name":"General"})"},
        {R"({"id":"macos-9","name":"General"})", R"({"id":"macos-9","name":"General"})"},
    };
    for (const auto& c : cases) {
        auto channel = decodeText<std::shared_ptr<Integration::TeamsChannel>>(c.input);
        EXPECT_EQ(encodeToText(channel), c.output) << c.input;
    }
}

TEST(IntegrationTeamsChannel, RejectsMissingOrMistypedKeys) {
    using Kind = DecodingError::Kind;
    // The last member is the expected coding path. A missing key is reported at the object that
    // lacks it, so the path is empty; a present value of the wrong type, or null, is reported at
    // its own key. The identifier key is "id" here, and "_id" does not stand in for it as it would
    // in a Slack entry.
    testsupport::expectDecodingFailuresAt<Integration::TeamsChannel>({
        {R"({"id":"t1","name":"General","url":5})", Kind::typeMismatch, {"url"}},
        {R"({"id":"t1","channel":"General"})", Kind::keyNotFound, {}},
        {R"({"name":"General"})", Kind::keyNotFound, {}},
        {R"({"_id":"t1","name":"General"})", Kind::keyNotFound, {}},
        {R"({"id":"t1","name":null})", Kind::valueNotFound, {"name"}},
    });
}
