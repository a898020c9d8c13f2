/*
 * Decodes integration records, their attachments, issue details and workspaces from JSON, and
 * encodes them again to check the exact text written. Many tests compare that text with the input,
 * so key order matters as well as content. Local identifiers, empty optional parts and unknown
 * kinds are left out when writing, which makes some outputs shorter than their inputs. Helpers
 * supply the required attachment keys and a date setting for details that contain dates.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/IntegrationJira.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using Jira = ModelKit::IntegrationJira;
using Attachment = Jira::Attachment;
using Details = Attachment::Details;
using platform::json::CodingContext;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// The keys stand in the order in which the encoder writes them, because tests compare encoded
// attachments with this text directly.
constexpr const char* attachmentKeys = R"("_id":"a1","deploymentUrl":"https://acme.example","issueKey":"DES-1",)"
                                       R"("issueUrl":"https://acme.example/browse/DES-1","itemId":"screen-1")";

// An attachment with its required keys and the given further members.
std::string attachmentWith(const std::string& members) {
    // Members go after the required keys, where the encoder writes type and details. The result
    // can thus serve both as input and as expected output.
    return "{" + std::string(attachmentKeys) + (members.empty() ? "" : ",") + members + "}";
}

std::shared_ptr<Attachment> decodeAttachment(const std::string& text, const CodingContext& context = {}) {
    return decodeText<std::shared_ptr<Attachment>>(text, context);
}

// Reads and writes dates as ISO 8601 text with milliseconds. Tests with dates need the same
// setting in both directions to get the original text back.
CodingContext textDates() {
    CodingContext context;
    context.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    return context;
}

} // namespace

TEST(IntegrationJira, WritesBackWhatItReads) {
    struct Case {
        const char* input;
        const char* output;
    };
    // The second and third cases contain identifiers with the MACOS- prefix, which are read but
    // not written. In the third this drops both _id and itemId of the attachment, and its null
    // details vanish too. The second also shows that the input order of keys is free.
    const Case cases[] = {
        {R"({"_id":"j1","attachments":[]})", R"({"_id":"j1","attachments":[]})"},
        {R"({"attachments":[],"_id":"MACOS-J"})", R"({"attachments":[]})"},
        {R"({"_id":"j1","attachments":[{"_id":"MACOS-A","deploymentUrl":"https://acme.example","issueKey":"K-1",)"
         R"("issueUrl":"https://acme.example/K-1","itemId":"MACOS-I","type":"component_section","details":null}]})",
         R"({"_id":"j1","attachments":[{"deploymentUrl":"https://acme.example","issueKey":"K-1",)"
         R"("issueUrl":"https://acme.example/K-1","type":"component_section"}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeText<std::shared_ptr<Jira>>(c.input)), c.output) << c.input;
    }
}

TEST(IntegrationJira, AnyAttachmentThatFailsFailsTheRecord) {
    // The record needs its identifier and a list that is not null. In the last input the record's
    // own keys are fine, but its attachment lacks required keys, and that is enough to reject the
    // whole record.
    const char* inputs[] = {
        R"({"_id":"j1"})",
        R"({"_id":"j1","attachments":null})",
        R"({"attachments":[]})",
        R"({"_id":"j1","attachments":[{"_id":"a1"}]})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Jira>>(input), DecodingError) << input;
    }
}

TEST(IntegrationJira, ReadsIdentifiersEvenInTheImportForm) {
    // The import context must not replace or drop identifiers in these types: the record, the
    // attachment and its item keep the values from the text.
    auto jira = decodeText<std::shared_ptr<Jira>>(R"({"_id":"j1","attachments":[)" + attachmentWith("") + "]}",
                                                  designmodel::importContext());
    EXPECT_EQ(jira->identifier, Identifier("j1"));
    EXPECT_EQ(jira->attachments.at(0)->identifier, Identifier("a1"));
    EXPECT_EQ(jira->attachments.at(0)->itemIdentifier, Identifier("screen-1"));
}

TEST(IntegrationJiraAttachment, ReadsEveryKindByItsExactRawValue) {
    struct Case {
        const char* type;
        Attachment::Kind kind;
    };
    const Case cases[] = {
        {"project", Attachment::Kind::project},
        {"section", Attachment::Kind::section},
        {"screen", Attachment::Kind::screen},
        {"flow", Attachment::Kind::flow},
        {"flow_group", Attachment::Kind::flowGroup},
        {"component", Attachment::Kind::component},
        {"component_group", Attachment::Kind::componentGroup},
        {"component_section", Attachment::Kind::componentSection},
    };
    for (const auto& c : cases) {
        // The type is the last member of the input, just as the encoder places it, so reading and
        // writing must give back the same text. This checks the mapping in both directions, for
        // instance flow_group to flowGroup and back.
        const auto input = attachmentWith(R"("type":")" + std::string(c.type) + "\"");
        auto attachment = decodeAttachment(input);
        EXPECT_EQ(attachment->kind, c.kind) << c.type;
        EXPECT_EQ(encodeToText(attachment), input);
    }
}

TEST(IntegrationJiraAttachment, AnUnknownKindIsEmptyAndNotWritten) {
    // The match is exact: another letter case, a hyphen, or the enumerator's own spelling
    // flowGroup is not accepted. Values that are not text are tolerated as well, so a bad type
    // does not reject the attachment.
    const char* members[] = {
        "",
        R"("type":"flowgroup")",
        R"("type":"Flow_group")",
        R"("type":"flow-group")",
        R"("type":"flowGroup")",
        R"("type":3)",
        R"("type":null)",
        R"("type":["flow"])",
    };
    for (const auto* member : members) {
        auto attachment = decodeAttachment(attachmentWith(member));
        EXPECT_FALSE(attachment->kind) << member;
        // The unknown value is lost on writing; the output holds just the required keys.
        EXPECT_EQ(encodeToText(attachment), attachmentWith("")) << member;
    }
}

TEST(IntegrationJiraAttachment, RejectsMissingOrUnreadableRequiredKeys) {
    // The first five inputs each leave out one required key. The others keep all five keys but
    // give one of them a value that is no usable address or is a number instead of text.
    const char* inputs[] = {
        R"({"deploymentUrl":"https://a.example","issueKey":"K","issueUrl":"https://a.example/K","itemId":"i"})",
        R"({"_id":"a","issueKey":"K","issueUrl":"https://a.example/K","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueUrl":"https://a.example/K","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueKey":"K","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueKey":"K","issueUrl":"https://a.example/K"})",
        R"({"_id":"a","deploymentUrl":"acme","issueKey":"K","issueUrl":"https://a.example/K","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueKey":7,"issueUrl":"https://a.example/K","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueKey":"K","issueUrl":"","itemId":"i"})",
        R"({"_id":"a","deploymentUrl":"https://a.example","issueKey":"K","issueUrl":"https://a.example/K","itemId":1})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeAttachment(input), DecodingError) << input;
    }
}

TEST(IntegrationJiraDetails, WritesBackEveryPartInKeyOrder) {
    // The parts are listed in the order the encoder writes them, since the final comparison is on
    // the whole text. The numbers and dates are also in the written form: 1 has no decimal point,
    // and midnight keeps its .000 milliseconds.
    const std::string details =
        R"({"summary":"Fix the header","issueType":{"iconUrl":"https://acme.example/bug.png"},)"
        R"("status":{"name":"In Progress","statusCategory":{"name":"indeterminate",)"
        R"("backgroundColor":{"r":1,"g":2,"b":3,"a":1},"textColor":{"r":255,"g":255,"b":255,"a":0.5}}},)"
        R"("assignee":{"avatarUrl":"https://acme.example/ann.png","displayName":"Ann"},)"
        R"("priority":{"iconUrl":"https://acme.example/high.png","name":"High"},"parent":{"issueKey":"DES-0"},)"
        R"("dueDate":"2024-05-01T00:00:00.000Z","updated":"2024-05-02T10:30:00.250Z"})";
    auto attachment = decodeAttachment(attachmentWith(R"("details":)" + details), textDates());
    ASSERT_TRUE(attachment->details);
    // Some fields differ in name from their keys: parent holds issueKey, which becomes key, and
    // displayName becomes name.
    EXPECT_EQ(attachment->details->parentIssue->key, "DES-0");
    EXPECT_EQ(attachment->details->assignee->name, "Ann");
    // Encodes the details alone, so the text is compared without the attachment's keys around it.
    EXPECT_EQ(encodeToText(attachment->details, textDates()), details);
}

TEST(IntegrationJiraDetails, CategoryColoursAreWrittenWithoutTheirIdentifiers) {
    // One colour has an _id and the other has none. The first keeps "c1" in memory and the second
    // gets a local identifier, yet neither writes an _id.
    auto status = decodeText<std::shared_ptr<Details::Status>>(
        R"({"name":"Done","statusCategory":{"name":"done","backgroundColor":{"_id":"c1","r":0,"g":0,"b":0,"a":1},)"
        R"("textColor":{"r":9,"g":9,"b":9,"a":1}}})");
    EXPECT_EQ(status->category.backgroundColor->identifier, Identifier("c1"));
    EXPECT_TRUE(status->category.textColor->identifier.isLocal());
    EXPECT_EQ(encodeToText(status), R"({"name":"Done","statusCategory":{"name":"done",)"
                                    R"("backgroundColor":{"r":0,"g":0,"b":0,"a":1},)"
                                    R"("textColor":{"r":9,"g":9,"b":9,"a":1}}})");
}

TEST(IntegrationJiraDetails, EmptyOrAbsentDetails) {
    // An empty object gives details that are present with empty parts, and it is written back as
    // an empty object. This differs from absent or null details, which are not written at all.
    auto empty = decodeAttachment(attachmentWith(R"("details":{})"));
    ASSERT_TRUE(empty->details);
    EXPECT_FALSE(empty->details->summary || empty->details->status || empty->details->dueDate);
    EXPECT_EQ(encodeToText(empty), attachmentWith(R"("details":{})"));

    for (const auto* member : {"", R"("details":null)"}) {
        auto attachment = decodeAttachment(attachmentWith(member));
        EXPECT_FALSE(attachment->details) << member;
        EXPECT_EQ(encodeToText(attachment), attachmentWith("")) << member;
    }
    // Details made in code without arguments are written just like those read from an empty
    // object.
    EXPECT_EQ(encodeToText(Details::make()), "{}");
}

TEST(IntegrationJiraDetails, AnUnreadablePartFailsTheAttachment) {
    // Each part is optional, but one that is present must be complete. A status needs its
    // category, a category needs both colours, and a parent needs issueKey, not key. Dates must be
    // text with a time, so a plain day and a number both fail.
    const char* details[] = {
        R"({"status":{"name":"Done"}})",
        R"({"status":{"name":"Done","statusCategory":{"name":"done","backgroundColor":{"r":0,"g":0,"b":0,"a":1}}}})",
        R"({"status":{"name":"Done","statusCategory":{"name":"done","backgroundColor":"#000",)"
        R"("textColor":{"r":0,"g":0,"b":0,"a":1}}}})",
        R"({"dueDate":"2024-05-01"})",
        R"({"updated":1700000000})",
        R"({"summary":false})",
        R"({"issueType":{}})",
        R"({"issueType":{"iconUrl":"bug.png"}})",
        R"({"assignee":{"avatarUrl":"https://acme.example/a.png"}})",
        R"({"priority":{"name":"High"}})",
        R"({"parent":{"key":"DES-0"}})",
        R"([])",
    };
    for (const auto* member : details) {
        // The date setting is passed so that the two date inputs are judged against the
        // millisecond format. The error must leave the attachment's decoding, not turn into empty
        // details.
        EXPECT_THROW(decodeAttachment(attachmentWith(R"("details":)" + std::string(member)), textDates()),
                     DecodingError)
            << member;
    }
}

TEST(IntegrationJiraWorkspace, WritesTheFlagAlwaysAndTheNameWhenSet) {
    struct Case {
        const char* input;
        const char* output;
    };
    // The flag is written even when false, whereas a null name is left out. The second case also
    // shows that the unknown token key is dropped and that the output follows the encoder's key
    // order, not that of the input.
    const Case cases[] = {
        {R"({"userHasJiraToken":false,"deploymentUrl":"https://acme.example"})",
         R"({"userHasJiraToken":false,"deploymentUrl":"https://acme.example"})"},
        {R"({"workspaceName":"Acme","deploymentUrl":"https://acme.example","userHasJiraToken":true,"token":"t"})",
         R"({"userHasJiraToken":true,"deploymentUrl":"https://acme.example","workspaceName":"Acme"})"},
        {R"({"userHasJiraToken":true,"deploymentUrl":"https://acme.example","workspaceName":null})",
         R"({"userHasJiraToken":true,"deploymentUrl":"https://acme.example"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeText<std::shared_ptr<Jira::Workspace>>(c.input)), c.output) << c.input;
    }
    // A workspace built in code must be written in the same form as one that was decoded. The
    // address has to be valid, because the result of Url::make is dereferenced without a check.
    auto made = Jira::Workspace::make(false, *platform::Url::make("https://acme.example"), "Acme");
    EXPECT_EQ(encodeToText(made),
              R"({"userHasJiraToken":false,"deploymentUrl":"https://acme.example","workspaceName":"Acme"})");
}

TEST(IntegrationJiraWorkspace, RejectsMissingOrUnreadableKeys) {
    // The flag and the address are both required, and the number 1 is not accepted as a Boolean.
    // The name may be missing or null, but a number there is an error.
    const char* inputs[] = {
        R"({"deploymentUrl":"https://acme.example"})",
        R"({"userHasJiraToken":1,"deploymentUrl":"https://acme.example"})",
        R"({"userHasJiraToken":true})",
        R"({"userHasJiraToken":true,"deploymentUrl":"acme"})",
        R"({"userHasJiraToken":true,"deploymentUrl":"https://acme.example","workspaceName":3})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Jira::Workspace>>(input), DecodingError) << input;
    }
}
