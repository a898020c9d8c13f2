/*
 * Reads the plugin records attached to a layer and checks which are recognised, which are ignored
 * and which fail the whole read. Records are found by their member key: one by a key prefix, the
 * others by a full key. Unrecognised keys are passed over whatever their value, but a recognised
 * record with a malformed member is an error for the entire user info.
 */
#include "QuarvelKit/Models/Sketch/LayerPluginUserInfo.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>

using QuarvelKit::LayerPluginUserInfo;
using testsupport::decodingFailure;

namespace {

// Built from the constant that the decoder publishes, so the texts below follow if the prefix
// changes.
const std::string tindrelKey(LayerPluginUserInfo::CodingKeys::tindrelPrefix);

// The record is raw JSON and need not be an object, which lets tests pass null or an array. A
// suffix makes the key longer than the prefix.
std::string userInfoWithTindrel(const std::string& record, const std::string& keySuffix = "") {
    return R"({")" + tindrelKey + keySuffix + R"(": )" + record + "}";
}

} // namespace

TEST(LayerPluginUserInfo, OtherPluginsAloneGiveNoRecords) {
    // The flag "x" would fail inside a recognised record. Here it does no harm, because the
    // content of a foreign record is not examined.
    for (auto json : {R"({})", R"({"com.example.other": {"isEphemeral": "x"}, "io.quarvel.sketchPlugin": {}})"}) {
        EXPECT_EQ(platform::json::decodeText<LayerPluginUserInfo>(json), LayerPluginUserInfo{}) << json;
    }
}

TEST(LayerPluginUserInfo, ReadsTheFirstMemberThatBeginsWithTheTindrelPrefix) {
    // The suffixed key comes first in the text and the exact key second. Getting "Button" and not
    // "Later" shows that order decides, and that an exact match has no precedence over a longer
    // key. The number 5 under the foreign key before them is skipped.
    auto json = R"({"com.example.other": 5, ")" + tindrelKey + R"(-2": {"componentName": "Button",
        "componentIdentifier": "C1", "libraryName": "Kit", "isEphemeral": 1, "isInteractive": false,
        "exportIdentifier": "E1", "generatedIdentifier": "G1"}, ")" +
                tindrelKey + R"(": {"componentName": "Later"}})";
    auto info = platform::json::decodeText<LayerPluginUserInfo>(json);
    ASSERT_TRUE(info.tindrel);
    EXPECT_EQ(info.tindrel->componentName, "Button");
    EXPECT_EQ(info.tindrel->componentIdentifier, ModelKit::Identifier("C1"));
    EXPECT_EQ(info.tindrel->libraryName, "Kit");
    EXPECT_EQ(info.tindrel->isEphemeral, true);
    EXPECT_EQ(info.tindrel->isInteractive, false);
    EXPECT_EQ(info.tindrel->exportIdentifier, "E1");
    EXPECT_EQ(info.tindrel->generatedIdentifier, "G1");
    // A null record counts as no record. Inside a record, null is treated differently, as the next
    // test shows.
    EXPECT_FALSE(platform::json::decodeText<LayerPluginUserInfo>(userInfoWithTindrel("null")).tindrel);
}

TEST(LayerPluginUserInfo, TindrelFlagsAreIntegersOrBooleansAndAPresentNullFails) {
    struct Case {
        std::string record;
        std::optional<bool> isEphemeral;
    };
    // Only 1 and true switch the flag on, and other whole numbers such as 2 switch it off. A
    // missing flag stays empty, so "not stated" can be told from false.
    const Case readable[] = {
        {R"({"isEphemeral": 1})", true},  {R"({"isEphemeral": true})", true},
        {R"({"isEphemeral": 0})", false}, {R"({"isEphemeral": 2})", false},
        {R"({})", std::nullopt},
    };
    for (const auto& c : readable) {
        auto info = platform::json::decodeText<LayerPluginUserInfo>(userInfoWithTindrel(c.record));
        ASSERT_TRUE(info.tindrel) << c.record;
        EXPECT_EQ(info.tindrel->isEphemeral, c.isEphemeral) << c.record;
    }
    // A member may be left out, but one that is there must have the right type, and null does not
    // pass for absence.
    for (auto record : {R"({"isEphemeral": "yes"})", R"({"isEphemeral": null})", R"({"isInteractive": null})",
                        R"({"componentName": 3})", R"({"componentIdentifier": 3})", R"([])"}) {
        EXPECT_TRUE(decodingFailure<LayerPluginUserInfo>(userInfoWithTindrel(record))) << record;
    }
}

TEST(LayerPluginUserInfo, ReadsAnimaAndSketchDetachRecords) {
    auto info = platform::json::decodeText<LayerPluginUserInfo>(R"({
        "com.animaapp.stc-sketch-plugin": {"animaDetachedSymbolMasterID": "M1"},
        "com.sketch.detach": {
            "symbolInstance": {"do_objectID": "I1", "frame": {"x": 1, "y": 2, "width": 3, "height": 4}},
            "symbolMaster": {"do_objectID": "M2", "symbolID": "S1"}}})");
    ASSERT_TRUE(info.anima);
    EXPECT_EQ(info.anima->detachedSymbolIdentifier, "M1");
    ASSERT_TRUE(info.sketchDetach);
    ASSERT_TRUE(info.sketchDetach->symbolInstance);
    EXPECT_EQ(info.sketchDetach->symbolInstance->identifier, "I1");
    EXPECT_EQ(info.sketchDetach->symbolInstance->frame, platform::Rect::make(1, 2, 3, 4));
    // The pair holds the master's object identifier first and its symbol identifier second. Both
    // are text, so swapping them would compile; the distinct values "M2" and "S1" would expose it.
    EXPECT_EQ(info.sketchDetach->symbol, (LayerPluginUserInfo::SketchDetach::Symbol{"M2", "S1"}));

    auto partial = platform::json::decodeText<LayerPluginUserInfo>(
        R"({"com.animaapp.stc-sketch-plugin": {}, "com.sketch.detach": {"symbolMaster": {"symbolID": "S1"}}})");
    // An empty record still counts as present: the result is a record without values, not a
    // missing one. The master likewise reads with just one of its two identifiers.
    EXPECT_EQ(partial.anima, LayerPluginUserInfo::Anima{});
    EXPECT_EQ(partial.sketchDetach->symbol, (LayerPluginUserInfo::SketchDetach::Symbol{std::nullopt, "S1"}));
    EXPECT_FALSE(partial.sketchDetach->symbolInstance);
}

TEST(LayerPluginUserInfo, AMalformedRecognisedRecordFailsTheWhole) {
    // A detached instance needs both its identifier and its frame, so each half alone fails. The
    // identifiers of the master and of the Anima record are optional, but a number in their place
    // fails.
    const std::string cases[] = {
        R"([])",
        R"({"com.sketch.detach": {"symbolInstance": {"do_objectID": "I1"}}})",
        R"({"com.sketch.detach": {"symbolInstance": {"frame": {"x": 1, "y": 2, "width": 3, "height": 4}}}})",
        R"({"com.sketch.detach": {"symbolMaster": {"symbolID": 5}}})",
        R"({"com.animaapp.stc-sketch-plugin": {"animaDetachedSymbolMasterID": 5}})",
        R"({"com.animaapp.stc-sketch-plugin": "M1"})",
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<LayerPluginUserInfo>(json)) << json;
    }
}
