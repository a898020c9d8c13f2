/*
 * Checks the decoding of partial screens, which read an identifier, name and description together
 * with a full latest version and variant group. The nested objects keep the strictness of their
 * own decoders, so a defect inside one fails the screen with a path that leads into it. The same
 * holds for the import context, which changes identifiers in the nested objects but not the
 * screen's own.
 */
#include "ModelKit/Partial/ScreenPartial.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Partial/PartialTesting.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Identifier;
using ModelKit::Screen;
using partialtesting::decode;

namespace {

// Has no surrounding braces or commas; the tests place it after another key and add those
// themselves.
constexpr const char* latestVersion = R"("latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":1,"height":2}})";

} // namespace

TEST(ScreenPartial, AbsentNullAndUnreadKeysLeaveEveryFieldEmpty) {
    const char* inputs[] = {
        "{}",
        R"({"_id":null,"name":null,"description":null,"latestVersion":null,"variantGroup":null})",
        R"({"sourceId":1,"tags":"x","versions":"not a list","index":"i","nodeId":[],"annotations":[{"bad":1}],
            "dots":7,"approvals":"x"})",
    };
    for (const auto* input : inputs) {
        auto screen = decode<Screen::Partial>(input);
        EXPECT_FALSE(screen.identifier() || screen.name() || screen.description() || screen.latestVersion() ||
                     screen.variantGroup())
            << input;
    }
}

TEST(ScreenPartial, ReadsTheCollectionKeysThenTheVariantGroup) {
    auto screen = decode<Screen::Partial>(std::string(R"({"_id":"s1","name":"Home",)") + latestVersion +
                                          R"(,"variantGroup":{"_id":"g","name":"G","screens":[]}})");
    EXPECT_EQ(screen.identifier(), Identifier("s1"));
    EXPECT_EQ(screen.name(), "Home");
    EXPECT_FALSE(screen.description());
    EXPECT_EQ(screen.latestVersion()->identifier, Identifier("v1"));
    EXPECT_EQ(screen.variantGroup()->identifier, Identifier("g"));
}

// Both nested identifiers become local under the import context, while "s1" survives unchanged.
// The variant group has no screens key here and is still accepted.
TEST(ScreenPartial, TheImportFormReachesOnlyTheNestedObjects) {
    auto screen = decode<Screen::Partial>(std::string(R"({"_id":"s1",)") + latestVersion +
                                              R"(,"variantGroup":{"_id":"g","name":"G"}})",
                                          designmodel::importContext());
    EXPECT_EQ(screen.identifier(), Identifier("s1"));
    EXPECT_TRUE(screen.latestVersion()->identifier.isLocal());
    EXPECT_TRUE(screen.variantGroup()->identifier.isLocal());
}

// A wrong width is reported three levels down, but a group without its name is reported at
// variantGroup. In the third case both values are bad, and name is reported because it is read
// first.
TEST(ScreenPartial, NestedObjectsTheirDecodersRejectFailThePayload) {
    const partialtesting::FailureCase cases[] = {
        {R"({"latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":"w","height":2}}})",
         "latestVersion.snapshot.width"},
        {R"({"variantGroup":{"_id":"g"}})", "variantGroup"},
        {R"({"name":1,"variantGroup":{}})", "name"},
        {R"("s1")", ""},
    };
    partialtesting::expectFailures<Screen::Partial>(cases);
}
