/*
 * Pins down how ConnectedComponent and its nested code and link types are read from JSON and
 * written back. Tests decode a text, look at the fields and often encode the result again,
 * comparing the exact text, so key order and left-out keys matter as much as values. Some unknown
 * values, such as a language or link type, are dropped quietly, while a missing or mistyped
 * required key fails the whole object. The last test goes around decoding and builds components
 * directly, where failure shows as a null pointer instead of an exception.
 */
#include "ModelKit/Workspace/ConnectedComponent.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::ConnectedComponent;
using ModelKit::Identifier;
using ModelKit::Snippet;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;
using Connection = ConnectedComponent::Connection;

namespace {

std::shared_ptr<ConnectedComponent> decodeConnected(const std::string& text) {
    return decodeText<std::shared_ptr<ConnectedComponent>>(text);
}

// A connected component with one link.
std::string withLink(const std::string& link) { return R"({"links":[)" + link + "]}"; }

} // namespace

TEST(ConnectedComponent, LinksAloneRoundTrip) {
    auto connected = decodeConnected(R"({"links":[]})");
    // One condition covers all seven optional fields, so a failure says that one of them is set
    // but not which.
    EXPECT_FALSE(connected->identifier || connected->barrelComponentIdentifier || connected->pattern ||
                 connected->name || connected->description || connected->sourcePath || connected->code);
    EXPECT_TRUE(connected->connections.empty());
    // The barrel is held weakly, and decoding a component on its own has nothing to point it at.
    EXPECT_TRUE(connected->barrel.expired());
    EXPECT_EQ(encodeToText(connected), R"({"links":[]})");
}

TEST(ConnectedComponent, EveryKeyButTheIdentifierIsWrittenBack) {
    // The identifier "cc1" is read but must not show up in the output. The second link gives url
    // before type and is expected back with type first, so the order comes from the encoder and
    // not from the input.
    auto connected = decodeConnected(
        R"({"_id":"cc1","componentId":"c1","pattern":"Button*","name":"Button","description":"Primary",)"
        R"("filePath":"src/Button.tsx","code":{"snippet":"<Button/>","lang":"tsx"},)"
        R"("links":[{"type":"storybook","name":"Story","url":"https://sb.example.com/?path=button",)"
        R"("metadata":{"storybook":{"kind":"Buttons","story":"Primary"}}},)"
        R"({"url":"https://github.com/o/r/blob/main/Button.tsx","type":"github"}]})");
    EXPECT_EQ(connected->identifier, Identifier("cc1"));
    // Stops the test on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(connected->connections.size(), 2u);
    EXPECT_EQ(connected->connections[0].kind, Connection::Kind::storybook);
    EXPECT_EQ(connected->connections[0].metadata->storybook.story, "Primary");
    EXPECT_EQ(encodeToText(connected),
              R"({"componentId":"c1","pattern":"Button*","name":"Button","description":"Primary",)"
              R"("filePath":"src/Button.tsx","code":{"snippet":"<Button/>","lang":"tsx"},)"
              R"("links":[{"type":"storybook","name":"Story","url":"https://sb.example.com/?path=button",)"
              R"("metadata":{"storybook":{"kind":"Buttons","story":"Primary"}}},)"
              R"({"type":"github","url":"https://github.com/o/r/blob/main/Button.tsx"}]})");
}

// A component identifier like "MACOS-1" decodes without error but is not written, whereas "c1" in
// the test above is.
TEST(ConnectedComponent, LocalComponentIdentifierIsLeftOut) {
    auto connected = decodeConnected(R"({"componentId":"MACOS-1","links":[]})");
    EXPECT_EQ(encodeToText(connected), R"({"links":[]})");
}

// Matching is exact and case-sensitive: "typescript" is accepted as another spelling and written
// back as "ts", while "Typescript" matches nothing. A language that is not recognised costs only
// the lang key, and the snippet is kept.
TEST(ConnectedComponent, LanguageReadByRawValueThenByAlias) {
    struct Case {
        // Holds a raw JSON token, quotes included, so that null can be spliced in the same way as
        // a string.
        const char* lang;
        std::optional<Snippet::Language> language;
        const char* written;
    };
    const Case cases[] = {
        {R"("ts")", Snippet::Language::typeScript, R"({"snippet":"x","lang":"ts"})"},
        {R"("typescript")", Snippet::Language::typeScript, R"({"snippet":"x","lang":"ts"})"},
        {R"("js")", Snippet::Language::javaScript, R"({"snippet":"x","lang":"javascript"})"},
        {R"("html")", Snippet::Language::markup, R"({"snippet":"x","lang":"markup"})"},
        {R"("Typescript")", std::nullopt, R"({"snippet":"x"})"},
        {R"("JavaScript")", std::nullopt, R"({"snippet":"x"})"},
        {R"("cobol")", std::nullopt, R"({"snippet":"x"})"},
        {"null", std::nullopt, R"({"snippet":"x"})"},
    };
    for (const auto& testCase : cases) {
        auto code = decodeText<ConnectedComponent::Code>(std::string(R"({"snippet":"x","lang":)") + testCase.lang +
                                                         "}");
        EXPECT_EQ(code.language, testCase.language) << testCase.lang;
        EXPECT_EQ(encodeToText(code), testCase.written) << testCase.lang;
    }
}

// A number, a wrong case, an unknown word, null and a missing key all end the same way: the link
// stays, has no kind, and is written with its url alone.
TEST(ConnectedComponent, LinkTypeThatIsNoKindIsLeftOut) {
    const char* links[] = {
        R"({"type":7,"url":"https://example.com"})",
        R"({"type":"GitHub","url":"https://example.com"})",
        R"({"type":"svn","url":"https://example.com"})",
        R"({"type":null,"url":"https://example.com"})",
        R"({"url":"https://example.com"})",
    };
    for (const auto* link : links) {
        auto connected = decodeConnected(withLink(link));
        EXPECT_FALSE(connected->connections.front().kind) << link;
        EXPECT_EQ(encodeToText(connected), withLink(R"({"url":"https://example.com"})")) << link;
    }
}

TEST(ConnectedComponent, UnreadableKeysFailTheWhole) {
    // Several inputs sit close to tolerated ones. An unknown lang string is dropped, but the
    // number 5 throws; the "custom" link fails for its missing url, since an unknown type alone is
    // accepted. Metadata, once present, must hold a storybook with both kind and story.
    const char* inputs[] = {
        "{}",
        R"({"links":null})",
        R"({"_id":5,"links":[]})",
        R"({"componentId":5,"links":[]})",
        R"({"code":{"lang":"ts"},"links":[]})",
        R"({"code":{"snippet":"x","lang":5},"links":[]})",
        R"({"links":[{"type":"custom"}]})",
        R"({"links":[{"url":"not a url"}]})",
        R"({"links":[{"url":"https://example.com","metadata":{}}]})",
        R"({"links":[{"url":"https://example.com","metadata":{"storybook":{"kind":"Buttons"}}}]})",
        R"({"links":[{"url":"https://example.com","name":3}]})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeConnected(input), DecodingError) << input;
    }
}

// At least one of the component identifier and the pattern must be given, or make returns null.
// The encoded result also shows that links is written as an empty array when none were passed.
TEST(ConnectedComponent, MemberwiseNeedsAComponentOrAPattern) {
    auto make = [](std::optional<Identifier> component, std::optional<std::string> pattern) {
        return ConnectedComponent::make(
            {.identifier = Identifier("cc"), .barrelComponentIdentifier = std::move(component), .pattern = std::move(pattern)});
    };
    EXPECT_NE(make(Identifier("c1"), std::nullopt), nullptr);
    EXPECT_NE(make(std::nullopt, "Button*"), nullptr);
    EXPECT_EQ(make(std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(encodeToText(make(std::nullopt, "Button*")), R"({"pattern":"Button*","links":[]})");
}
