/*
 * Decodes short JSON texts into a layer kind and checks the payload, the defaults or the failure
 * that comes out. Builder functions wrap a few varying members in the smallest text that reads for
 * a class, and the tests then look at one kind case through a copied payload or at the decoding
 * error. Many tests run a table of inputs, with the JSON streamed into the assertion so that a
 * failing row can be told apart. Between them they fix which malformed members fall back to a
 * default and which fail the kind, a line that differs from member to member.
 */
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuarvelKit::Layer;
using Kind = QuarvelKit::Layer::Kind;
using platform::json::DecodingError;
using testsupport::decodingFailure;

namespace {

Kind kind(const std::string& json) {
    return platform::json::decodeText<Kind>(json);
}

// The payload of the kind read from the text, when the kind is of that case.
template <class Case> std::optional<Case> kindCase(const std::string& json) {
    auto decoded = kind(json);
    // The result points into the local kind, so the payload is copied into the optional before
    // that local goes away. Handing the pointer itself back would leave it dangling. A kind of
    // another case gives an empty optional, which is how the tests tell a wrong case from a right
    // one.
    auto payload = decoded.as<Case>();
    return payload ? std::optional<Case>(*payload) : std::nullopt;
}

// Gives a whole layer rather than just a kind, with the identifier, frame and three flags that a
// layer requires. Take one of them away and a list of children would pass over this entry, so
// tests that count children would see one fewer. The identifier goes into the text unescaped.
std::string child(const std::string& identifier) {
    return R"({"_class": "bitmap", "do_objectID": ")" + identifier +
           R"(", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "isVisible": 1, "isFlippedHorizontal": 0,
           "isFlippedVertical": 0})";
}

// The members follow a comma that is already in the text, so they must be non-empty and must not
// begin with a comma. The two builders below work the other way round.
std::string group(const std::string& members) {
    return R"({"_class": "group", "layers": [], )" + members + "}";
}

// Extra members must bring their own leading comma, as in `, "groupBehavior": 1`, and may be left
// empty. The list and the background flag are already here because a symbol master does not read
// without them.
std::string symbolMaster(const std::string& members) {
    return R"({"_class": "symbolMaster", "symbolID": "S1", "layers": [], "includeBackgroundColorInExport": 0)" +
           members + "}";
}

// The first argument is raw JSON for the attributed string and may be malformed on purpose. The
// second lands beside the attributed string, not inside it, and needs a leading comma when it is
// given.
std::string textLayer(const std::string& attributedString, const std::string& members = "") {
    return R"({"_class": "text", "attributedString": )" + attributedString + members + "}";
}

// Covers the five characters of "Hello". The font name and size sit two levels down, in the
// attributes of the font descriptor.
constexpr auto helveticaRun =
    R"({"location": 0, "length": 5, "attributes": {"MSAttributedStringFontAttribute":
        {"_class": "fontDescriptor", "attributes": {"name": "Helvetica", "size": 12}}}})";
// A keyed archive of the attributed string "Hi there": a run of two characters in Helvetica 12 and a run of six
// characters without a font.
constexpr auto archivedHiThere =
    "YnBsaXN0MDDUAQIDBAUGUFNZJGFyY2hpdmVyWCRvYmplY3RzVCR0b3BYJHZlcnNpb25fEA9OU0tleWVkQXJjaGl2ZXKvEBYHCBEXGBka"
    "GxwmKi4xMjg6OzxBRklNVSRudWxs1AkKCwwNDg8QViRjbGFzc18QD05TQXR0cmlidXRlSW5mb1xOU0F0dHJpYnV0ZXNYTlNTdHJpbmeA"
    "AoAUgBKAA9ISExQVWCRjbGFzc2VzWiRjbGFzc25hbWWiFRZfEBJOU0F0dHJpYnV0ZWRTdHJpbmdYTlNPYmplY3RYSGkgdGhlcmVfEBNO"
    "U0ZvbnRTaXplQXR0cmlidXRlXxATTlNGb250TmFtZUF0dHJpYnV0ZSNAKAAAAAAAAFlIZWx2ZXRpY2HTCR0eHyAjV05TLmtleXNaTlMu"
    "b2JqZWN0c4AJoiEigASABaIkJYAGgAfSEhMnKKMoKRZfEBNOU011dGFibGVEaWN0aW9uYXJ5XE5TRGljdGlvbmFyedIJKywtXxAaTlNG"
    "b250RGVzY3JpcHRvckF0dHJpYnV0ZXOAC4AI0hITLzCiMBZfEBBOU0ZvbnREZXNjcmlwdG9yXxAfTVNBdHRyaWJ1dGVkU3RyaW5nRm9u"
    "dEF0dHJpYnV0ZdMJHR4zNDaADqE1gAyhN4AK0hITOSmiKRYjP/AAAAAAAABWTlNLZXJu0wkdHjM9P6E+gBChQIAP0gkeQkOAE6JERYAN"
    "gBHSEhNHSKJIFldOU0FycmF50glKS0xXTlMuZGF0YYAVRAIABgHSEhNOT6JPFlZOU0RhdGHRUVJUcm9vdIABEgABhqAACAARABsAJAAp"
    "ADIARABdAGMAbABzAIUAkgCbAJ0AnwChAKMAqACxALwAvwDUAN0A5gD8ARIBGwElASwBNAE/AUEBRAFGAUgBSwFNAU8BVAFYAW4BewGA"
    "AZ0BnwGhAaYBqQG8Ad4B5QHnAekB6wHtAe8B9AH3AgACBwIOAhACEgIUAhYCGwIdAiACIgIkAikCLAI0AjkCQQJDAkgCTQJQAlcCWgJf"
    "AmEAAAAAAAACAQAAAAAAAABUAAAAAAAAAAAAAAAAAAACZg==";

// The font attribute is a number where a descriptor object belongs. Such a run gives no text
// style, but it does not fail the text around it.
constexpr auto brokenRun = R"({"location": 5, "length": 1, "attributes": {"MSAttributedStringFontAttribute": 5}})";

} // namespace

// Six class texts lead to the same payload, which keeps the text itself, so a reader of the
// payload can still tell an oval from a star.
TEST(LayerKind, ShapeClassesKeepTheirClassTextAndPath) {
    for (auto shapeClass : {"rectangle", "oval", "star", "polygon", "triangle", "shapePath"}) {
        auto shape = kind(R"({"_class": ")" + std::string(shapeClass) +
                          R"(", "isClosed": true, "points": [{"cornerRadius": 3}]})");
        auto payload = shape.as<Kind::Shape>();
        ASSERT_TRUE(payload) << shapeClass;
        EXPECT_EQ(payload->shapeValue, shapeClass);
        // The expected value reads as closed, with one vertex of corner radius 3. The path members
        // lie directly in the layer object here, not in a nested "path".
        EXPECT_EQ(payload->path, (Layer::Path{true, {{3}}}));
    }
    // A shape class alone is not enough: with neither "isClosed" nor "path" there is no path to
    // read, and the kind fails.
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": "oval"})"));
}

TEST(LayerKind, ClassesWithoutPayload) {
    EXPECT_TRUE(kindCase<Kind::Bitmap>(R"({"_class": "bitmap"})"));
    EXPECT_TRUE(kindCase<Kind::Hotspot>(R"({"_class": "hotspot"})"));
    // A second class text for the same case, so both spellings have to be kept when the class
    // names are changed.
    EXPECT_TRUE(kindCase<Kind::Hotspot>(R"({"_class": "MSImmutableHotspotLayer"})"));
}

// The first and third rows carry plausible members, so the failure can only come from the class
// text. "Rectangle" fails where "rectangle" reads, which shows that the match depends on case.
TEST(LayerKind, SymbolInstancesAndUnknownClassesFailAtTheClass) {
    struct Case {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {R"({"_class": "symbolInstance", "symbolID": "S1", "layers": []})", "Detecting unexpected symbol instance"},
        {R"({"_class": "Rectangle"})", "Decoding layer class failed with value “Rectangle”"},
        {R"({"_class": "page", "layers": []})", "Decoding layer class failed with value “page”"},
    };
    for (const auto& c : cases) {
        auto error = decodingFailure<Kind>(c.json);
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error->debugDescription(), c.message);
        // The path names the "_class" member itself, not the layer object around it, so a report
        // leads straight to the offending value.
        EXPECT_EQ(error->codingPath(), std::vector<std::string>{"_class"});
    }
    // A missing class and a class that is not a string fail as well. Only the failure is checked
    // here, not its message or path.
    EXPECT_TRUE(decodingFailure<Kind>(R"({"layers": []})"));
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": 3})"));
}

TEST(LayerKind, SliceExportsTheGroupOnlyForLayerOptionsTwo) {
    struct Case {
        std::string members;
        bool exportsGroupOnly;
    };
    // Just the number 2 turns the flag on; 3 does not, so the value is compared as a whole and not
    // tested as a set of bits. Options that are absent, empty or not an object count as off.
    const Case cases[] = {
        {R"(, "exportOptions": {"layerOptions": 2})", true},
        {R"(, "exportOptions": {"layerOptions": 0})", false},
        {R"(, "exportOptions": {"layerOptions": 1})", false},
        {R"(, "exportOptions": {"layerOptions": 3})", false},
        {R"(, "exportOptions": {})", false},
        {R"(, "exportOptions": 5)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto slice = kindCase<Kind::Slice>(R"({"_class": "slice")" + c.members + "}");
        ASSERT_TRUE(slice) << c.members;
        EXPECT_EQ(slice->exportsGroupOnly, c.exportsGroupOnly) << c.members;
    }
    // Once the options are an object, a "layerOptions" of the wrong type is an error and no longer
    // a silent false.
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": "slice", "exportOptions": {"layerOptions": "2"}})"));
}

TEST(LayerKind, GroupMembersAndTheirDefaults) {
    // The group carries only a name besides its list, so each value checked below is a default.
    auto plain = kindCase<Kind::Group>(group(R"("name": "plain")"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->behavior, Kind::GroupBehavior::group);
    EXPECT_FALSE(plain->exportsBackgroundColor);
    EXPECT_FALSE(plain->shouldClipContents);
    EXPECT_FALSE(plain->layout);
    EXPECT_EQ(plain->horizontalOffset, 0);

    struct Case {
        std::string members;
        Kind::GroupBehavior behavior;
        bool exportsBackgroundColor;
        bool shouldClipContents;
        double horizontalOffset;
    };
    using Behavior = Kind::GroupBehavior;
    // Behaviour 1 is a frame, 2 a graphic, and an unknown number such as 9 falls back to a plain
    // group. Only clipping behaviour 1 clips. The background flag is lenient for groups, so "yes"
    // and null both read as false, while symbol masters and artboards require it. Ruler data that
    // is not an object gives offset 0, and an object gives its base, here 12.5.
    const Case cases[] = {
        {R"("groupBehavior": 1, "includeBackgroundColorInExport": 1)", Behavior::frame, true, false, 0},
        {R"("groupBehavior": 2, "includeBackgroundColorInExport": true)", Behavior::graphic, true, false, 0},
        {R"("groupBehavior": 9, "includeBackgroundColorInExport": 0)", Behavior::group, false, false, 0},
        {R"("includeBackgroundColorInExport": false, "clippingBehavior": 1)", Behavior::group, false, true, 0},
        {R"("includeBackgroundColorInExport": "yes", "clippingBehavior": 2)", Behavior::group, false, false, 0},
        {R"("includeBackgroundColorInExport": null, "horizontalRulerData": {"base": 12.5})", Behavior::group, false,
         false, 12.5},
        {R"("horizontalRulerData": 3)", Behavior::group, false, false, 0},
    };
    for (const auto& c : cases) {
        auto payload = kindCase<Kind::Group>(group(c.members));
        ASSERT_TRUE(payload) << c.members;
        EXPECT_EQ(payload->behavior, c.behavior) << c.members;
        EXPECT_EQ(payload->exportsBackgroundColor, c.exportsBackgroundColor) << c.members;
        EXPECT_EQ(payload->shouldClipContents, c.shouldClipContents) << c.members;
        EXPECT_EQ(payload->horizontalOffset, c.horizontalOffset) << c.members;
    }
}

TEST(LayerKind, GroupKeepsItsReadableChildrenInOrder) {
    // The middle entry has a class but no identifier, frame or flags, so it is no readable layer.
    // It is dropped without leaving a gap: B moves up to index 1.
    auto payload = kindCase<Kind::Group>(R"({"_class": "group", "layers": [)" + child("A") +
                                         R"(, {"_class": "group"}, )" + child("B") + "]}");
    ASSERT_TRUE(payload);
    // The size is asserted, not merely expected, because the lines below index into the list and
    // would read past its end if a child were missing.
    ASSERT_EQ(payload->layers.size(), 2u);
    EXPECT_EQ(payload->layers[0]->identifier, "A");
    EXPECT_EQ(payload->layers[1]->identifier, "B");
}

TEST(LayerKind, ABrokenLayoutGridLeavesTheGroupWithoutGridButWithItsChildren) {
    // The layout is an object, yet not one that a grid can be read from. Its failure stops at the
    // grid, so child A must still arrive; letting the error through would cost the group its whole
    // content.
    auto payload = kindCase<Kind::Group>(R"({"_class": "group", "layout": {"isEnabled": 1, "drawVertical": 1},
        "layers": [)" + child("A") + "]}");
    ASSERT_TRUE(payload);
    EXPECT_FALSE(payload->layout);
    EXPECT_EQ(payload->layers.size(), 1u);
}

TEST(LayerKind, MalformedGroupMembersFailTheKind) {
    // These are the counterparts of the lenient rows above. The list must be present and must be
    // an array. Behaviours must be numbers, so "1" and true fail where an unknown number would
    // fall back. Ruler data given as an object must hold a numeric base, although ruler data of 3
    // is simply passed over.
    const std::string cases[] = {
        R"({"_class": "group"})",
        R"({"_class": "group", "layers": {}})",
        group(R"("groupBehavior": "1")"),
        group(R"("clippingBehavior": true)"),
        group(R"("horizontalRulerData": {})"),
        group(R"("horizontalRulerData": {"base": "12"})"),
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<Kind>(json)) << json;
    }
}

TEST(LayerKind, SymbolMasterReadsItsIdentifierPropertiesAndBehaviours) {
    struct Case {
        std::string members;
        bool shouldClipContents;
        bool isFrameBased;
    };
    // A master knows only frame based or not, so behaviour 2, which makes a group a graphic,
    // leaves it false here. Clipping follows the rule for groups: 1 clips and 2 does not.
    const Case cases[] = {
        {"", false, false},
        {R"(, "groupBehavior": 1)", false, true},
        {R"(, "groupBehavior": 0)", false, false},
        {R"(, "groupBehavior": 2)", false, false},
        {R"(, "clippingBehavior": 1)", true, false},
        {R"(, "clippingBehavior": 2)", false, false},
    };
    for (const auto& c : cases) {
        auto symbol = kindCase<Kind::Symbol>(symbolMaster(c.members));
        ASSERT_TRUE(symbol) << c.members;
        EXPECT_EQ(symbol->identifier, "S1");
        EXPECT_EQ(symbol->shouldClipContents, c.shouldClipContents) << c.members;
        EXPECT_EQ(symbol->isFrameBased, c.isFrameBased) << c.members;
    }
    auto withChild =
        kindCase<Kind::Symbol>(R"({"_class": "symbolMaster", "symbolID": "S2", "includeBackgroundColorInExport": 1,
                              "layers": [)" +
                               child("A") + "]}");
    ASSERT_TRUE(withChild);
    // The background flag and the children are reached through the shared properties, whereas the
    // identifier, clipping and frame flag belong to the symbol itself.
    EXPECT_TRUE(withChild->properties->exportsBackgroundColor);
    ASSERT_EQ(withChild->properties->layers.size(), 1u);

    // A behaviour must be a whole number: text fails, and so does the fraction 1.5, which is not
    // rounded.
    for (auto members : {R"(, "groupBehavior": "1")", R"(, "clippingBehavior": 1.5)"}) {
        EXPECT_TRUE(decodingFailure<Kind>(symbolMaster(members))) << members;
    }
    // The two texts each leave out one required member, first the symbol identifier and then the
    // background flag.
    EXPECT_TRUE(
        decodingFailure<Kind>(R"({"_class": "symbolMaster", "layers": [], "includeBackgroundColorInExport": 0})"));
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": "symbolMaster", "symbolID": "S1", "layers": []})"));
}

TEST(LayerKind, ArtboardReadsItsPropertiesAndFailsWithThem) {
    auto artboard =
        kindCase<Kind::Artboard>(R"({"_class": "artboard", "layers": [)" + child("A") +
                                 R"(], "includeBackgroundColorInExport": 0, "horizontalRulerData": {"base": 7}})");
    ASSERT_TRUE(artboard);
    EXPECT_EQ(artboard->properties->layers.size(), 1u);
    EXPECT_EQ(artboard->properties->horizontalOffset, 7);
    // Without the background flag the properties cannot be read, and an artboard without
    // properties is no artboard, so the failure passes up to the kind.
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": "artboard", "layers": []})"));
}

// Properties are held apart and shared; a master or artboard made in code still has them, empty.
TEST(LayerKind, MastersAndArtboardsMadeInCodeHoldEmptyProperties) {
    Kind::Symbol symbol;
    Kind::Artboard artboard;
    // Asserted before the pointers are followed below; with null properties the later lines would
    // crash instead of reporting a failure.
    ASSERT_TRUE(symbol.properties && artboard.properties);
    EXPECT_TRUE(symbol.properties->layers.empty());
    EXPECT_FALSE(artboard.properties->backgroundColor || artboard.properties->layout);
    Layer layer;
    layer.kind = Kind{artboard};
    // The list comes back as a pointer, so "no list" and "an empty list" are different answers. An
    // artboard made in code gives the second.
    ASSERT_NE(layer.sublayers(), nullptr);
    EXPECT_TRUE(layer.sublayers()->empty());
}

TEST(LayerKind, ShapeGroupPassesOverChildrenThatAreNoPaths) {
    // Two of the five children become paths. The nested shape group has neither a closed flag nor
    // a path, 7 is no object, and the star's nested path has an unreadable flag. The first child
    // reads from its own members, and the oval from its nested path, which is open and without
    // points.
    auto shapeGroup = kindCase<Kind::ShapeGroup>(R"({"_class": "shapeGroup", "layers": [
        {"_class": "shapePath", "isClosed": 1, "points": [{"cornerRadius": 2}]},
        {"_class": "shapeGroup", "layers": []},
        7,
        {"_class": "star", "path": {"isClosed": "yes"}},
        {"_class": "oval", "path": {"isClosed": 0, "points": []}}]})");
    ASSERT_TRUE(shapeGroup);
    EXPECT_EQ(shapeGroup->paths, (std::vector<Layer::Path>{{true, {{2}}}, {false, {}}}));
    EXPECT_TRUE(decodingFailure<Kind>(R"({"_class": "shapeGroup"})"));
}

TEST(LayerKind, TextReadsTheStringItsRunsAndBehaviour) {
    // Two runs go in and one style comes out, since the broken run is dropped. Behaviour 2 gives a
    // fixed text.
    auto text = kindCase<Kind::Text>(
        textLayer(R"({"string": "Hello", "attributes": [)" + std::string(helveticaRun) + ", " + brokenRun + "]}",
                  R"(, "textBehaviour": 2)"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content, "Hello");
    EXPECT_EQ(text->behavior, Kind::TextBehavior::fixed);
    ASSERT_EQ(text->textStyles.size(), 1u);
    EXPECT_EQ(text->textStyles[0].fontName, "Helvetica");

    struct Case {
        std::string members;
        Kind::TextBehavior behavior;
    };
    // A missing behaviour and an unknown number such as 5 both mean automatic sizing. The
    // attributed string is empty and has no runs, which is still a readable text.
    const Case cases[] = {
        {"", Kind::TextBehavior::auto_},
        {R"(, "textBehaviour": 1)", Kind::TextBehavior::widthFixed},
        {R"(, "textBehaviour": 5)", Kind::TextBehavior::auto_},
    };
    for (const auto& c : cases) {
        auto payload = kindCase<Kind::Text>(textLayer(R"({"string": "", "attributes": []})", c.members));
        ASSERT_TRUE(payload) << c.members;
        EXPECT_EQ(payload->behavior, c.behavior) << c.members;
    }
}

TEST(LayerKind, MalformedTextMembersFailTheKind) {
    // The attributed string, its "string" and its "attributes" are each required, and the
    // attributes must be an array. A behaviour written as text fails, unlike an unknown number.
    const std::string cases[] = {
        R"({"_class": "text"})",
        textLayer(R"({"attributes": []})"),
        textLayer(R"({"string": "Hi"})"),
        textLayer(R"({"string": "Hi", "attributes": {}})"),
        textLayer(R"({"string": "Hi", "attributes": []})", R"(, "textBehaviour": "2")"),
    };
    for (const auto& json : cases) {
        EXPECT_TRUE(decodingFailure<Kind>(json)) << json;
    }
}

TEST(LayerKind, ArchivedTextTakesItsTextAndRunsFromTheArchiveOnly) {
    // The plain string and its run are readable and deliberately differ from the archive. If the
    // two sources were mixed, the content or the number of styles would give it away.
    auto text = kindCase<Kind::Text>(textLayer(R"({"string": "Ignored", "attributes": [)" + std::string(helveticaRun) +
                                               R"(], "archivedAttributedString": {"_archive": ")" + archivedHiThere +
                                               R"("}})"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content, "Hi there");
    ASSERT_EQ(text->textStyles.size(), 1u);
    EXPECT_EQ(text->textStyles[0].fontName, "Helvetica");
    EXPECT_EQ(text->textStyles[0].fontSize, 12);
    // The range comes from the archive's first run; the ignored plain run would have given a
    // length of 5. The second archived run has no font and adds no style.
    EXPECT_EQ(text->textStyles[0].range, (platform::Range{0, 2}));

    // An archive member that is not an object is treated as absent, so the plain string is used.
    auto notAnObject =
        kindCase<Kind::Text>(textLayer(R"({"string": "Plain", "attributes": [], "archivedAttributedString": 5})"));
    ASSERT_TRUE(notAnObject);
    EXPECT_EQ(notAnObject->content, "Plain");
}

TEST(LayerKind, AnUnreadableArchiveFailsAtTheArchive) {
    // The plain string next to each archive would read, yet it is not used as a substitute. Once
    // an archive text is given, it decides alone, and a failure to read it fails the kind.
    for (auto archive : {"not Base64!", "aGVsbG8=", "aGVsbG8", ""}) {
        auto error = decodingFailure<Kind>(textLayer(R"({"string": "Hi", "attributes": [],
            "archivedAttributedString": {"_archive": ")" +
                                                     std::string(archive) + R"("}})"));
        ASSERT_TRUE(error) << archive;
        EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error->debugDescription(), "Unarchiving Base-64 encoded attributed string failed");
        // The path goes down through the attributed string to the archive text, so nested
        // containers have to pass their path on for this to hold.
        EXPECT_EQ(error->codingPath(),
                  (std::vector<std::string>{"attributedString", "archivedAttributedString", "_archive"}));
    }
    // An object without its "_archive" text fails too, in contrast to the number 5 above, which
    // falls back to the plain string.
    EXPECT_TRUE(
        decodingFailure<Kind>(textLayer(R"({"string": "Hi", "attributes": [], "archivedAttributedString": {}})")));
}
