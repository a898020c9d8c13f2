/*
 * Decodes extension options, whose type key decides whether a switch, text or picker kind is built
 * and how the default is read. An unknown type leaves the kind empty instead of failing, but a
 * known type must come with usable values. A picker goes one step further and looks up its default
 * among its options. Failures of that lookup are told apart from ordinary decoding failures by
 * their message and path.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/ExtensionOption.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ModelKit::ExtensionOption;
using platform::json::DecodingError;

namespace {

// An option of the identifier and name that every case shares, followed by the given members.
std::string optionWith(const std::string& members) {
    // The members follow the name directly, so any text that is not empty must begin with a comma.
    return R"({"id":"o1","name":"Option")" + members + "}";
}

std::shared_ptr<ExtensionOption> decodeOption(const std::string& members) {
    return designmodel::decode<ExtensionOption>(optionWith(members));
}

// Message of the picker lookup failure. One test requires it and another requires that errors met
// while reading the values do not carry it.
constexpr const char* locatingFailed = "Locating default value in option values failed.";

} // namespace

TEST(ExtensionOption, AnUnknownTypeGivesNoKindAndItsDefaultIsNotRead) {
    // Covers a type that is absent, null, not text, unknown, different in letter case or followed
    // by a space. The match is exact, so none gives a kind. The defaults and options beside them
    // are ignored and cannot cause an error.
    const char* cases[] = {
        "",
        R"(,"type":null,"default":true)",
        R"(,"type":7,"default":"x")",
        R"(,"type":"slider","default":3)",
        R"(,"type":"Switch","default":true)",
        R"(,"type":"picker ","options":[])",
    };
    for (const auto* members : cases) {
        SCOPED_TRACE(members);
        auto option = decodeOption(members);
        EXPECT_EQ(option->identifier, "o1");
        EXPECT_EQ(option->name, "Option");
        EXPECT_FALSE(option->isPrimary);
        EXPECT_FALSE(option->kind);
    }
}

TEST(ExtensionOption, PrimaryIsFalseUnlessItSaysTrue) {
    const struct {
        const char* members;
        bool isPrimary;
    } cases[] = {
        {"", false}, {R"(,"primary":null)", false}, {R"(,"primary":false)", false}, {R"(,"primary":true)", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(decodeOption(c.members)->isPrimary, c.isPrimary) << c.members;
    }
}

TEST(ExtensionOption, SwitchAndTextTakeTheirDefault) {
    // A switch does not read options, so a value there that is not even a list does no harm.
    auto switchOption = decodeOption(R"(,"type":"switch","default":true,"options":"ignored")");
    ASSERT_TRUE(switchOption->kind && switchOption->kind->asSwitch());
    EXPECT_TRUE(switchOption->kind->asSwitch()->defaultValue);

    auto textOption = decodeOption(R"(,"type":"text","default":"")");
    ASSERT_TRUE(textOption->kind && textOption->kind->asText());
    EXPECT_EQ(textOption->kind->asText()->defaultValue, "");
}

TEST(ExtensionOption, APickerDefaultsToTheFirstOptionWithTheDefaultValue) {
    // Two options have the value "b". The search must stop at the first, B1, while the list keeps
    // all three in order.
    auto option = decodeOption(R"(,"type":"picker","default":"b","options":[{"name":"A","value":"a"},)"
                               R"({"name":"B1","value":"b"},{"name":"B2","value":"b"}])");
    ASSERT_TRUE(option->kind && option->kind->asPicker());
    const auto& picker = *option->kind->asPicker();
    ASSERT_EQ(picker.options.size(), 3u);
    EXPECT_EQ(picker.options[2].name, "B2");
    EXPECT_EQ(picker.defaultOption.name, "B1");
    EXPECT_EQ(picker.defaultOption.value, "b");
}

TEST(ExtensionOption, RejectsAKnownKindWithoutItsValues) {
    using Kind = DecodingError::Kind;
    // The type is recognised in the first six cases, so missing or mistyped values are errors
    // here, unlike with an unknown type. The last case shows that primary is also checked when no
    // type is given.
    const testsupport::DecodingFailureCase cases[] = {
        {"switch without default", optionWith(R"(,"type":"switch")"), Kind::keyNotFound},
        {"switch with a text default", optionWith(R"(,"type":"switch","default":"true")"), Kind::typeMismatch},
        {"text with a null default", optionWith(R"(,"type":"text","default":null)"), Kind::valueNotFound},
        {"picker with a Boolean default", optionWith(R"(,"type":"picker","default":true,"options":[])"),
         Kind::typeMismatch},
        {"picker without options", optionWith(R"(,"type":"picker","default":"a")"), Kind::keyNotFound},
        {"picker option without value", optionWith(R"(,"type":"picker","default":"a","options":[{"name":"A"}])"),
         Kind::keyNotFound},
        {"primary as text", optionWith(R"(,"primary":"yes")"), Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = testsupport::expectDecodingFailure<ExtensionOption>(c.input, c.kind);
        // The message can be examined just when the helper returned an error.
        if (error) {
            EXPECT_NE(error->debugDescription(), locatingFailed);
        }
    }
}

TEST(ExtensionOption, APickerWhoseDefaultIsNoOptionFailsAtItsDefault) {
    // In the first case "c" is an option's name, while that option's value is "C". The lookup
    // compares values, with letter case, so it finds nothing. The second case has no options to
    // search.
    const char* cases[] = {
        R"(,"type":"picker","default":"c","options":[{"name":"A","value":"a"},{"name":"c","value":"C"}])",
        R"(,"type":"picker","default":"","options":[])",
    };
    for (const auto* members : cases) {
        SCOPED_TRACE(members);
        // The error is placed at the default key, not at options, although both were needed to
        // find the mismatch.
        const auto error = testsupport::expectDecodingFailure<ExtensionOption>(
            optionWith(members), DecodingError::Kind::dataCorrupted, {}, std::vector<std::string>{"default"});
        if (error) {
            EXPECT_EQ(error->debugDescription(), locatingFailed);
        }
    }
}

TEST(ExtensionOption, RequiresItsIdentifierAndName) {
    using Kind = DecodingError::Kind;
    // Identifier and name are needed even when no type is given, and the identifier must be text.
    const testsupport::DecodingFailureCase cases[] = {
        {"no identifier", R"({"name":"Option"})", Kind::keyNotFound},
        {"numeric identifier", R"({"id":1,"name":"Option"})", Kind::typeMismatch},
        {"null name", R"({"id":"o1","name":null})", Kind::valueNotFound},
    };
    testsupport::expectDecodingFailures<ExtensionOption>(cases);
}
