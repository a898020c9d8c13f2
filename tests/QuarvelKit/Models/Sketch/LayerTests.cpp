/*
 * Decodes whole layers from JSON and checks the members, the defaults and the reach of each
 * failure. A text builder supplies the required members, and each test adds the ones it is about.
 * Three outcomes are kept apart: a malformed member may fail the layer, fall back to a default, or
 * cost the layer only its kind. The last tests read layers in a list, which passes over rejected
 * entries, and without their sublayers, which must not change anything else about the result.
 */
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuarvelKit::Layer;
using Kind = QuarvelKit::Layer::Kind;
using testsupport::decodingFailure;

namespace {

// Four different numbers, so that a mix-up of origin and size would show in the comparison.
constexpr auto frame = R"("frame": {"x": 1, "y": 2, "width": 30, "height": 40})";

// A layer with the required members (visible, not flipped) and the given ones.
std::string layer(const std::string& members = "", const std::string& flags = R"("isVisible": 1)") {
    // The flags argument replaces only the visibility flag; both flip flags are fixed at 0. The
    // separating comma is added only when there are members, so neither argument may begin or end
    // with one.
    return R"({"do_objectID": "L1", )" + std::string(frame) + ", " + flags +
           R"(, "isFlippedHorizontal": 0, "isFlippedVertical": 0)" + (members.empty() ? "" : ", " + members) + "}";
}

Layer decode(const std::string& json) {
    return platform::json::decodeText<Layer>(json);
}

} // namespace

TEST(Layer, RequiredMembersAloneGiveTheDefaults) {
    auto minimal = decode(layer());
    EXPECT_EQ(minimal.identifier, "L1");
    EXPECT_EQ(minimal.name, "");
    EXPECT_EQ(minimal.frame, platform::Rect::make(1, 2, 30, 40));
    // There is no "_class" in the text. A layer without a kind is still a valid layer, so code
    // that uses the kind has to check it first.
    EXPECT_FALSE(minimal.kind);
    EXPECT_TRUE(minimal.exportFormats.empty());
    EXPECT_TRUE(minimal.isVisible);
    EXPECT_FALSE(minimal.isFlippedHorizontal);
    EXPECT_FALSE(minimal.isFlippedVertical);
    EXPECT_EQ(minimal.rotation, 0);
    EXPECT_FALSE(minimal.masks);
    EXPECT_FALSE(minimal.breaksMask);
    EXPECT_FALSE(minimal.resizeConstraint);
    EXPECT_FALSE(minimal.connection);
    EXPECT_FALSE(minimal.sharedStyleIdentifier);
    EXPECT_FALSE(minimal.style);
    EXPECT_FALSE(minimal.pluginUserInfo);
    EXPECT_FALSE(minimal.points);
    EXPECT_FALSE(minimal.groupLayout);
    EXPECT_FALSE(minimal.flexItem);
    EXPECT_EQ(minimal.topPadding + minimal.rightPadding + minimal.bottomPadding + minimal.leftPadding, 0);
    // Sizing modes and pins stay empty when their members are absent. A member that is present but
    // unreadable gives a value instead, as a later test shows.
    EXPECT_FALSE(minimal.horizontalSizingMode);
    EXPECT_FALSE(minimal.verticalSizingMode);
    EXPECT_FALSE(minimal.horizontalPins);
    EXPECT_FALSE(minimal.verticalPins);
}

TEST(Layer, ReadsEveryMember) {
    // Each member gets a value other than its default, so one that is not read cannot go
    // unnoticed. The paddings run from 1 to 4 to reveal swapped sides, and the visibility flag is
    // passed as false because true is what the builder gives.
    auto full = decode(layer(R"("_class": "bitmap", "name": "Photo", "rotation": 90, "hasClippingMask": true,
        "shouldBreakMaskChain": 1, "resizingConstraint": 63, "flow": {"destinationArtboardID": "back"},
        "sharedStyleID": "Fill [ABC-123]", "style": {}, "userInfo": {}, "points": [{"cornerRadius": 4}],
        "groupLayout": {"_class": "MSImmutableInferredGroupLayout"}, "flexItem": {"ignoreLayout": true},
        "topPadding": 1, "rightPadding": 2, "bottomPadding": 3, "leftPadding": 4, "horizontalSizing": 1,
        "verticalSizing": 3, "horizontalPins": 5, "verticalPins": 2,
        "exportOptions": {"exportFormats": [{"scale": 2, "fileFormat": "png"}]})",
                             R"("isVisible": false)"));
    EXPECT_EQ(full.name, "Photo");
    ASSERT_TRUE(full.kind);
    EXPECT_TRUE(full.kind->as<Kind::Bitmap>());
    EXPECT_EQ(full.exportFormats,
              (std::vector<QuarvelKit::ExportFormat>{{2, QuarvelKit::ExportFormat::Extension::PNG}}));
    EXPECT_FALSE(full.isVisible);
    EXPECT_EQ(full.rotation, 90);
    EXPECT_TRUE(full.masks);
    EXPECT_TRUE(full.breaksMask);
    EXPECT_EQ(full.resizeConstraint, QuarvelKit::ResizeConstraint{63});
    EXPECT_EQ(full.connection, QuarvelKit::Connection{"back"});
    // Only the part within the brackets is kept; the style name before it is dropped.
    EXPECT_EQ(full.sharedStyleIdentifier, "ABC-123");
    EXPECT_TRUE(full.style);
    ASSERT_TRUE(full.pluginUserInfo);
    // An empty user info object gives a present value without records, which differs from a
    // missing one.
    EXPECT_EQ(*full.pluginUserInfo, Layer::PluginUserInfo{});
    EXPECT_EQ(full.points, std::vector<Layer::Vertex>{{4}});
    EXPECT_EQ(full.groupLayout, Layer::GroupLayout{Layer::GroupLayout::Freeform{}});
    EXPECT_EQ(full.flexItem, Layer::FlexItem{true});
    EXPECT_EQ(full.topPadding, 1);
    EXPECT_EQ(full.rightPadding, 2);
    EXPECT_EQ(full.bottomPadding, 3);
    EXPECT_EQ(full.leftPadding, 4);
    EXPECT_EQ(full.horizontalSizingMode, Layer::SizingMode::fit);
    EXPECT_EQ(full.verticalSizingMode, Layer::SizingMode::relative);
    EXPECT_EQ(full.horizontalPins, Layer::SizingPins{5});
    EXPECT_EQ(full.verticalPins, Layer::SizingPins{2});
}

TEST(Layer, FlagsFollowTheFlagRule) {
    struct Case {
        std::string flags;
        bool isVisible;
    };
    // The numbers 1 and true mean on. Any other whole number in the table, including 2, means off
    // and is not an error.
    const Case cases[] = {
        {R"("isVisible": 1)", true},
        {R"("isVisible": 2)", false},
        {R"("isVisible": 0)", false},
        {R"("isVisible": true)", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(layer("", c.flags)).isVisible, c.isVisible) << c.flags;
    }
    EXPECT_TRUE(decodingFailure<Layer>(layer("", R"("isVisible": "yes")")));
    EXPECT_TRUE(decodingFailure<Layer>(layer("", R"("isVisible": null)")));
    // The flags argument is filled with a name here, which leaves the text without a visibility
    // flag at all. The flag is required, so the layer fails instead of counting as visible or
    // hidden.
    EXPECT_TRUE(decodingFailure<Layer>(layer("", R"("name": "no visibility flag")")));
    EXPECT_FALSE(decode(layer(R"("hasClippingMask": 0)")).masks);
    EXPECT_TRUE(decode(layer(R"("shouldBreakMaskChain": true)")).breaksMask);
}

TEST(Layer, RejectsMalformedRequiredAndOptionalMembers) {
    // The first rows break the required identifier and frame, by absence, null or missing
    // coordinates. The rest break optional members, which may be absent but not of the wrong type.
    // A point without a corner radius fails the layer here, although a path reads the same point
    // as radius 0. The detached instance without a frame shows that a failure deep in the user
    // info also reaches the layer.
    const std::string cases[] = {
        R"([])",
        R"({"frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "isVisible": 1, "isFlippedHorizontal": 0,
            "isFlippedVertical": 0})",
        R"({"do_objectID": "L1", "frame": null, "isVisible": 1, "isFlippedHorizontal": 0, "isFlippedVertical": 0})",
        R"({"do_objectID": "L1", "frame": {"x": 0}, "isVisible": 1, "isFlippedHorizontal": 0,
            "isFlippedVertical": 0})",
        R"({"do_objectID": null, )" + std::string(frame) +
            R"(, "isVisible": 1, "isFlippedHorizontal": 0, "isFlippedVertical": 0})",
        layer(R"("hasClippingMask": null)"),
        layer(R"("shouldBreakMaskChain": "no")"),
        layer(R"("rotation": "90")"),
        layer(R"("flow": 3)"),
        layer(R"("flow": {"destinationArtboardID": 3})"),
        layer(R"("sharedStyleID": 7)"),
        layer(R"("style": 3)"),
        layer(R"("userInfo": [])"),
        layer(R"("userInfo": {"com.sketch.detach": {"symbolInstance": {"do_objectID": "I1"}}})"),
        layer(R"("points": [{"cornerRadius": 4}, {"x": 1}])"),
        layer(R"("points": {})"),
        layer(R"("groupLayout": {"_class": "freeform"})"),
        layer(R"("flexItem": {})"),
        layer(R"("topPadding": "1")"),
        layer(R"("leftPadding": true)"),
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<Layer>(json)) << json;
    }
}

TEST(Layer, ToleratesUnreadableLenientMembers) {
    // Null counts as absent for rotation, padding, flow, style and the other members set to it
    // here, while text in place of the rotation or a padding fails the layer. Changing one of
    // these reads to a stricter one would make layers vanish from their parent's list.
    auto layerWith = decode(layer(R"("name": 5, "rotation": null, "resizingConstraint": "63", "horizontalSizing": 7,
        "verticalSizing": "1", "horizontalPins": "x", "verticalPins": 1.5, "topPadding": null, "points": [],
        "flow": null, "style": null, "userInfo": null, "groupLayout": null, "flexItem": null, "sharedStyleID": null)"));
    EXPECT_EQ(layerWith.name, "");
    EXPECT_EQ(layerWith.rotation, 0);
    EXPECT_FALSE(layerWith.resizeConstraint);
    // An unknown number such as 7 and a text such as "1" both end as fixed. The mode is present,
    // unlike the empty one that a missing member gives.
    EXPECT_EQ(layerWith.horizontalSizingMode, Layer::SizingMode::fixed);
    EXPECT_EQ(layerWith.verticalSizingMode, Layer::SizingMode::fixed);
    EXPECT_EQ(layerWith.horizontalPins, Layer::SizingPins{});
    EXPECT_EQ(layerWith.verticalPins, Layer::SizingPins{});
    EXPECT_EQ(layerWith.topPadding, 0);
    // An empty array is kept as a present, empty list and is not turned into "no points".
    EXPECT_EQ(layerWith.points, std::vector<Layer::Vertex>{});
    EXPECT_FALSE(layerWith.connection || layerWith.style || layerWith.pluginUserInfo || layerWith.groupLayout ||
                 layerWith.flexItem || layerWith.sharedStyleIdentifier);
}

TEST(Layer, SharedStyleIdentifierTakesTheBracketedPart) {
    struct Case {
        std::string value;
        std::optional<std::string> expected;
    };
    // The part runs from the first "[" to the first "]" after it: "[a][b]" gives "a", and "[[x]]"
    // gives "[x" because the second bracket is already content. Empty brackets give an empty
    // identifier, which is not the same as none. Text without brackets is taken whole.
    const Case cases[] = {
        {R"("")", std::nullopt}, {R"("Fill [ABC-123]")", "ABC-123"}, {R"("[a][b]")", "a"}, {R"("[[x]]")", "[x"},
        {R"("[]")", ""},         {R"("plain-id")", "plain-id"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(layer(R"("sharedStyleID": )" + c.value)).sharedStyleIdentifier, c.expected) << c.value;
    }
}

TEST(Layer, ExportFormatsComeFromExportFormatsElseSizes) {
    struct Case {
        std::string exportOptions;
        std::vector<double> scales;
    };
    // The older or newer look of the data does not matter, only whether "exportFormats" yields a
    // readable entry. In the third row neither entry has a scale, so "sizes" supplies the 3. In
    // the second row one entry is enough, and "sizes" is ignored, not appended. In the fourth row
    // the entry with scale "x" is dropped and 2 and 0.5 remain in order.
    const Case cases[] = {
        {R"({"exportFormats": [], "sizes": [{"scale": 1}]})", {1}},
        {R"({"exportFormats": [{"scale": 2}], "sizes": [{"scale": 1}, {"scale": 3}]})", {2}},
        {R"({"exportFormats": [{"fileFormat": "png"}, 4], "sizes": [{"scale": 3}]})", {3}},
        {R"({"exportFormats": [{"scale": 2}, {"scale": "x"}, {"scale": 0.5}]})", {2, 0.5}},
        {R"({"exportFormats": 5, "sizes": 6})", {}},
        {R"(5)", {}},
        {R"(null)", {}},
    };
    for (const auto& c : cases) {
        auto formats = decode(layer(R"("exportOptions": )" + c.exportOptions)).exportFormats;
        std::vector<double> scales;
        for (const auto& format : formats) {
            scales.push_back(format.scale);
        }
        EXPECT_EQ(scales, c.scales) << c.exportOptions;
    }
}

TEST(Layer, AKindThatFailsLeavesTheLayerWithoutKind) {
    // Each row breaks something that only the kind reads: the class, a required list, the
    // background flag, the symbol identifier, the attributed string or the closed flag. The error
    // is contained at the kind, so the layer survives.
    const std::string cases[] = {
        R"("_class": "symbolInstance", "symbolID": "S1")",
        R"("_class": "page")",
        R"("_class": "Rectangle")",
        R"("_class": 4)",
        R"("_class": "group")",
        R"("_class": "group", "layers": {})",
        R"("_class": "shapeGroup", "layers": null)",
        R"("_class": "artboard", "layers": [])",
        R"("_class": "artboard", "layers": [], "includeBackgroundColorInExport": 0.5)",
        R"("_class": "artboard", "layers": {}, "includeBackgroundColorInExport": 0)",
        R"("_class": "symbolMaster", "layers": [], "includeBackgroundColorInExport": "1", "symbolID": "S1")",
        R"("_class": "symbolMaster", "layers": [], "includeBackgroundColorInExport": 0)",
        R"("_class": "text")",
        R"("_class": "text", "attributedString": "Hello")",
        R"("_class": "text", "attributedString": {})",
        R"("_class": "rectangle")",
        R"("_class": "rectangle", "isClosed": "1")",
        R"("_class": "rectangle", "isClosed": 1.5)",
        R"("_class": "rectangle", "path": 1)",
        R"("_class": "rectangle", "path": {"points": []})",
    };
    for (const auto& members : cases) {
        auto decoded = decode(layer(members));
        // The identifier shows that the rest of the layer was read and that an empty kind is the
        // only loss.
        EXPECT_EQ(decoded.identifier, "L1") << members;
        EXPECT_FALSE(decoded.kind) << members;
    }
}

TEST(Layer, AKindWithItsMembersReads) {
    // These rows mirror the failing ones with the least that makes each class read. The number 1.0
    // passes as a whole number where 1.5 did not. An entry that is no path is dropped from the
    // shape group without failing it, and an unreadable outer closed flag is made good by the
    // nested path.
    const std::string cases[] = {
        R"("_class": "group", "layers": [])",
        R"("_class": "shapeGroup", "layers": [5])",
        R"("_class": "artboard", "layers": [], "includeBackgroundColorInExport": false)",
        R"("_class": "symbolMaster", "layers": [], "includeBackgroundColorInExport": 1.0, "symbolID": "S1")",
        R"("_class": "text", "attributedString": {"string": "Hello", "attributes": []})",
        R"("_class": "rectangle", "isClosed": 1.0)",
        R"("_class": "rectangle", "isClosed": "1", "path": {"isClosed": true, "points": []})",
    };
    for (const auto& members : cases) {
        EXPECT_TRUE(decode(layer(members)).kind) << members;
    }
}

// A shape's path read within its layer, which has read the same points as its vertices, is the path its kind reads
// on its own: from the layer's points, or from the nested path where the layer has no readable "isClosed".
TEST(Layer, AShapePathReadWithItsLayerIsThePathItsKindReadsAlone) {
    // The rows cover points with values, empty, absent and null. One point names its radius twice;
    // which of the two wins is not stated here, only that both ways of reading agree. The last row
    // has points on the layer but an unreadable flag, so the path must come from the nested radius
    // 9 and not from the layer's 4.
    const std::string cases[] = {
        R"("isClosed": 1, "points": [{"cornerRadius": 4}, {"cornerRadius": 0}, {"cornerRadius": 2.5}])",
        R"("isClosed": false, "points": [])",
        R"("isClosed": true)",
        R"("isClosed": true, "points": null)",
        R"("isClosed": 1, "points": [{"cornerRadius": 1, "cornerRadius": 7}],
            "path": {"points": [{"cornerRadius": 9}]})",
        R"("isClosed": "1", "points": [{"cornerRadius": 4}], "path": {"isClosed": 0, "points": [{"cornerRadius": 9}]})",
    };
    for (const auto& members : cases) {
        auto json = layer(R"("_class": "rectangle", )" + members);
        auto shapeLayer = decode(json);
        ASSERT_TRUE(shapeLayer.kind) << members;
        const auto* shape = shapeLayer.kind->as<Kind::Shape>();
        ASSERT_TRUE(shape) << members;
        // The same text is read again as a kind alone, without a layer around it. The pointer goes
        // into a temporary kind, which lives until the comparison has finished, so it must not be
        // stored for later use.
        EXPECT_EQ(shape->path, platform::json::decodeText<Kind>(json).as<Kind::Shape>()->path) << members;
    }
}

TEST(Layer, LenientListsPassOverRejectedLayers) {
    platform::json::Reader reader;
    platform::json::CodingContext context;
    // The middle layer is complete except for a rotation given as text, which fails a layer. It
    // stands between two good ones to show that reading goes on after the failure.
    auto page =
        reader.parse(R"({"layers": [)" + layer(R"("name": "first")") + ", " +
                         layer(R"("name": "rejected", "rotation": "90")") + ", " + layer(R"("name": "third")") + "]}",
                     context);
    // The elements are shared pointers to constant layers, the form in which the list is requested
    // from the helper.
    auto layers = QuarvelKit::children<std::shared_ptr<const Layer>>(page.container().nestedUnkeyedContainer("layers"));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->name, "first");
    EXPECT_EQ(layers[1]->name, "third");
}

// A read without sublayers keeps the layer's own members and kind, and fails, or loses its kind, exactly where the
// whole read does; only the sublayer lists stay empty.
TEST(Layer, AReadWithoutSublayersKeepsTheLayerAndItsKind) {
    auto decodeWithoutSublayers = [](const std::string& json) {
        platform::json::Reader reader;
        platform::json::CodingContext context;
        return Layer::decodeWithoutSublayers(reader.parse(json, context));
    };
    // The child is a complete layer, so the whole read below finds one sublayer in the same text.
    // Without that comparison, an empty list would prove nothing about the skipping.
    auto symbolMaster = layer(R"("_class": "symbolMaster", "symbolID": "S1", "includeBackgroundColorInExport": 0,
                                 "layers": [)" + layer(R"("_class": "group", "layers": [])") + "]");
    auto master = decodeWithoutSublayers(symbolMaster);
    EXPECT_EQ(master.identifier, "L1");
    ASSERT_TRUE(master.kind && master.kind->as<Kind::Symbol>());
    EXPECT_EQ(master.kind->as<Kind::Symbol>()->identifier, "S1");
    EXPECT_TRUE(master.kind->as<Kind::Symbol>()->properties->layers.empty());
    EXPECT_EQ(decode(symbolMaster).kind->as<Kind::Symbol>()->properties->layers.size(), 1u);

    for (auto layerClass : {"symbolMaster", "group", "artboard", "shapeGroup"}) {
        // The list is an object here, which must cost the layer its kind in both reads. One text
        // serves the four classes because members that a class does not use do no harm.
        auto withoutList = layer(R"("_class": ")" + std::string(layerClass) +
                                 R"(", "symbolID": "S1", "includeBackgroundColorInExport": 0, "layers": {})");
        EXPECT_FALSE(decode(withoutList).kind) << layerClass;
        EXPECT_FALSE(decodeWithoutSublayers(withoutList).kind) << layerClass << ": the list must still be an array";
        // The only entry is no layer. The kind still reads, since the list itself is an array.
        auto group = decodeWithoutSublayers(layer(R"("_class": ")" + std::string(layerClass) +
                                                  R"(", "symbolID": "S1", "includeBackgroundColorInExport": 0,
                                                  "layers": [5])"));
        EXPECT_TRUE(group.kind) << layerClass;
        // The pointer is tested first because a kind need not offer a list of sublayers. No list
        // and an empty list are both accepted here.
        EXPECT_EQ(group.sublayers() ? group.sublayers()->size() : 0u, 0u) << layerClass;
    }
    // The frame and the flags are missing. Leaving out the sublayers does not relax what the layer
    // itself requires.
    EXPECT_THROW(decodeWithoutSublayers(R"({"do_objectID": "L1"})"), platform::json::DecodingError);
}
