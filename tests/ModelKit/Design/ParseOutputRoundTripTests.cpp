/*
 * Reads a sample model document, writes it, reads that result and writes it again, expecting the
 * two written texts to match. The first write, not the sample, is the baseline, because reading
 * and writing already normalise the content. One context serves all four steps, as reading and
 * writing both depend on it. The reread objects are then checked for local identifiers and for
 * links from children back to their owners.
 */
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using ModelKit::Identifier;
using platform::json::CodingContext;
using platform::json::Decoder;
using platform::json::Encoder;

namespace {

// The shape of the model file that `parse` writes for artboards.
struct ParseOutput {
    std::vector<std::shared_ptr<ModelKit::Screen>> screens;
    std::vector<std::shared_ptr<ModelKit::Component>> components;
    std::vector<std::shared_ptr<ModelKit::Color>> colors;
    std::vector<ModelKit::Barrel::CandidateTextStyle> textStyles;
    std::vector<std::shared_ptr<ModelKit::VirtualComponentDump::Component>> virtualComponents;
    std::map<std::string, std::string> exportIdentifierBySourceIdentifier;

    static ParseOutput decode(const Decoder& decoder) {
        auto keys = decoder.container();
        ParseOutput output;
        // `decltype` names the member's declared type without needing an object, so it works in a
        // static function and a changed field type carries over to decoding. The key strings must
        // match those in `encode`, or the second read fails or loses data.
        output.screens = keys.decode<decltype(screens)>("screens");
        output.components = keys.decode<decltype(components)>("components");
        output.colors = keys.decode<decltype(colors)>("colors");
        output.textStyles = keys.decode<decltype(textStyles)>("textStyles");
        output.virtualComponents = keys.decode<decltype(virtualComponents)>("virtualComponents");
        output.exportIdentifierBySourceIdentifier =
            keys.decode<decltype(exportIdentifierBySourceIdentifier)>("exportIdentifierBySourceIdentifier");
        return output;
    }

    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        // Both writes go through this one order of keys, which the text comparison relies on.
        keys.encode("screens", screens);
        keys.encode("components", components);
        keys.encode("colors", colors);
        keys.encode("textStyles", textStyles);
        keys.encode("virtualComponents", virtualComponents);
        keys.encode("exportIdentifierBySourceIdentifier", exportIdentifierBySourceIdentifier);
    }
};

// Import decoding with one change, the date strategy. Use the result for reading and writing
// alike, otherwise dates written in one format would be read in another.
CodingContext toolContext() {
    auto context = testsupport::importContext();
    context.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    return context;
}

// Irregular on purpose: just the first screen has an `_id`, optional snapshot keys come and go,
// and the root layers are listed as L2, L1 so that sorting shows.
constexpr const char* document = R"({
  "screens": [
    {"_id": "ignored", "name": "Home", "description": "Landing page", "sourceId": "A1", "tags": ["t1"],
     "latestVersion": {"snapshot": {"width": 375, "height": 812, "densityScale": 2, "path": "/tmp/a.png",
                                    "exportable": true, "exportsBitmap": false, "componentIds": ["S1"],
                                    "componentNames": ["Button"], "layers": []}}},
    {"name": "Settings", "sourceId": "A2",
     "latestVersion": {"snapshot": {"width": 375, "height": 700, "componentIds": [], "componentNames": []}}}
  ],
  "components": [
    {"name": "Button", "sourceId": "S1",
     "latestVersion": {"snapshot": {"width": 120, "height": 44, "componentIds": [], "componentNames": []}}}
  ],
  "colors": [{"sourceId": "C1", "name": "Brand", "r": 255, "g": 128, "b": 0, "a": 0.5}],
  "textStyles": [{"name": "Body", "sourceId": "T1", "fontFace": "Inter-Regular", "fontSize": 14,
                  "color": {"r": 0, "g": 0, "b": 0, "a": 1}}],
  "virtualComponents": [{"sourceId": "S9", "name": "Icon", "rootLayerSourceIds": ["L2", "L1"]}],
  "exportIdentifierBySourceIdentifier": {"A1": "E1", "S1": "E2"}
})";

} // namespace

TEST(ParseOutput, WrittenReadBackAndWrittenAgainIsUnchanged) {
    auto context = toolContext();
    // Comparing with the sample itself would fail, since its whitespace, its `_id` and the order
    // of its root layers don't survive this step.
    auto firstWrite = platform::json::encodeToText(platform::json::decodeText<ParseOutput>(document, context), context);
    auto reread = platform::json::decodeText<ParseOutput>(firstWrite, context);
    EXPECT_EQ(platform::json::encodeToText(reread, context), firstWrite);

    EXPECT_EQ(firstWrite.find("\"_id\""), std::string::npos) << firstWrite;
    // The sample's L2, L1 must come out as L1, L2. A fixed order keeps the output independent of
    // the order in which the layers were listed.
    EXPECT_NE(firstWrite.find(R"("rootLayerSourceIds":["L1","L2"])"), std::string::npos) << firstWrite;
    // Guards the indexing below; a wrong count ends the test instead of reading past the end.
    ASSERT_EQ(reread.screens.size(), 2u);
    EXPECT_TRUE(reread.screens[0]->identifier.isLocal());
    EXPECT_TRUE(reread.screens[0]->latestVersion()->identifier.isLocal());
    // Shared pointers compare by address, so this demands the very object that owns the snapshot,
    // not an equal copy. The back link is weak and can be locked only while `reread` keeps the
    // owner alive.
    EXPECT_EQ(reread.screens[0]->latestVersion()->snapshot()->version.lock(), reread.screens[0]->latestVersion());
    EXPECT_EQ(reread.components[0]->latestVersion()->collection.lock(), reread.components[0]);
    EXPECT_EQ(reread.exportIdentifierBySourceIdentifier.at("S1"), "E2");
}
