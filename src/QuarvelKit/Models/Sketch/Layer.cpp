/*
 * Turns the JSON object of a Sketch layer into a Layer and answers questions about the result,
 * such as whether it paints anything. One walk finds the members of the layer and of its kind;
 * readLayer then fills the layer's own fields, where an unreadable required member rejects the
 * layer, and reads the kind last, where a failure only leaves the kind empty. Sublayers are read
 * by the same path, one level down. The choice to read or skip them travels with the found
 * members, as does a pointer to the vertices already read.
 */
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include "Platform/ArchivedObjects.hpp"
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"
#include "QuarvelKit/Models/Sketch/Rect.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;
using platform::json::ValueKind;
using Kind = Layer::Kind;

namespace {

// MARK: Kind

enum class LayerClass {
    shape,
    shapeGroup,
    text,
    bitmap,
    slice,
    hotspot,
    symbolMaster,
    symbolInstance,
    group,
    artboard
};

// Matches the whole name, case included; an unknown or empty name gives no class. Several names
// share a class: "oval" and "star" both give shape, and decodeKind keeps the name itself in the
// shape so that they can still be told apart.
std::optional<LayerClass> layerClassFor(std::string_view text) {
    static constexpr std::pair<std::string_view, LayerClass> classes[] = {
        {"rectangle", LayerClass::shape},
        {"oval", LayerClass::shape},
        {"star", LayerClass::shape},
        {"polygon", LayerClass::shape},
        {"triangle", LayerClass::shape},
        {"shapePath", LayerClass::shape},
        {"shapeGroup", LayerClass::shapeGroup},
        {"text", LayerClass::text},
        {"bitmap", LayerClass::bitmap},
        {"slice", LayerClass::slice},
        {"MSImmutableHotspotLayer", LayerClass::hotspot},
        {"hotspot", LayerClass::hotspot},
        {"symbolMaster", LayerClass::symbolMaster},
        {"symbolInstance", LayerClass::symbolInstance},
        {"group", LayerClass::group},
        {"artboard", LayerClass::artboard},
    };
    for (const auto& [name, layerClass] : classes) {
        if (name == text) {
            return layerClass;
        }
    }
    return std::nullopt;
}

// Absent members and integers outside the enumeration take the fallback.
template <class Enum> Enum caseOr(std::optional<std::int64_t> raw, Enum fallback) {
    // An absent number and one without a case both end up as an empty value here, so a single
    // fallback covers them.
    auto value = raw ? platform::json::fromRawValue<Enum>(*raw) : std::nullopt;
    return value.value_or(fallback);
}

// MARK: Members

using platform::json::Found;

using LayerKeys = Layer::CodingKeys;
using KindKeys = Kind::CodingKeys;
using PathKeys = Layer::Path::CodingKeys;
using ArtboardKeys = ArtboardProperties::CodingKeys;

// The members a layer reads, its own and its kind's, found in one walk over the layer object. Layers of each class
// list their members in an order of their own.
constexpr auto layerKeys = platform::json::KeySet{LayerKeys::identifier,
                                                  LayerKeys::name,
                                                  LayerKeys::frame,
                                                  LayerKeys::exportOptions,
                                                  LayerKeys::isVisible,
                                                  LayerKeys::isFlippedHorizontal,
                                                  LayerKeys::isFlippedVertical,
                                                  LayerKeys::rotation,
                                                  LayerKeys::masks,
                                                  LayerKeys::breaksMask,
                                                  LayerKeys::resizeConstraint,
                                                  LayerKeys::connection,
                                                  LayerKeys::sharedStyleIdentifier,
                                                  LayerKeys::style,
                                                  LayerKeys::pluginUserInfo,
                                                  LayerKeys::points,
                                                  LayerKeys::groupLayout,
                                                  LayerKeys::flexItem,
                                                  LayerKeys::topPadding,
                                                  LayerKeys::rightPadding,
                                                  LayerKeys::bottomPadding,
                                                  LayerKeys::leftPadding,
                                                  LayerKeys::horizontalSizingMode,
                                                  LayerKeys::verticalSizingMode,
                                                  LayerKeys::horizontalPins,
                                                  LayerKeys::verticalPins,
                                                  KindKeys::layerClass,
                                                  KindKeys::layers,
                                                  KindKeys::layout,
                                                  KindKeys::textBehavior,
                                                  KindKeys::attributedString,
                                                  KindKeys::symbolIdentifier,
                                                  KindKeys::groupBehavior,
                                                  KindKeys::exportsBackgroundColor,
                                                  KindKeys::clippingBehavior,
                                                  KindKeys::horizontalRulerData,
                                                  ArtboardKeys::backgroundColor,
                                                  PathKeys::isClosed,
                                                  PathKeys::path}
                               .keepingKeyOrders(4);

// The key set lists each shared name once, under one of its constants. Should the constants drift
// apart, a lookup through the other one would ask for a key that the walk never searched for, so
// the build stops instead.
static_assert(LayerKeys::exportOptions == KindKeys::exportOptions && LayerKeys::points == PathKeys::points,
              "the layer and its kind read one member under each of these keys");
static_assert(ArtboardKeys::layers == KindKeys::layers && ArtboardKeys::layout == KindKeys::layout &&
                  ArtboardKeys::exportsBackgroundColor == KindKeys::exportsBackgroundColor &&
                  ArtboardKeys::horizontalRulerData == KindKeys::horizontalRulerData,
              "an artboard reads its own members under its kind's keys");

// The found members together with what the kind's readers need from their caller. The vertices
// pointer has three states: null when a kind is read by itself, pointing at an empty optional when
// the layer has no points, and pointing at a list otherwise.
struct Members : platform::json::FoundMembers<layerKeys> {
    SublayerReading sublayers;
    // The layer's vertices once it has read them: the path of a shape that keeps it among the layer's own members
    // lists the same points.
    const std::optional<std::vector<Layer::Vertex>>* vertices = nullptr;

    Members(const Decoder& decoder, SublayerReading sublayers)
        : FoundMembers(decoder.container()), sublayers(sublayers) {}
};

// MARK: Kind

ArtboardProperties decodeArtboardProperties(const Members& members) {
    // The found values are passed by position, so their order here must stay in step with the list
    // that ArtboardProperties::decode takes.
    return ArtboardProperties::decode(members.container(),
                                      {members[KindKeys::layers], members[KindKeys::exportsBackgroundColor],
                                       members[ArtboardKeys::backgroundColor], members[KindKeys::layout],
                                       members[KindKeys::horizontalRulerData]},
                                      members.sublayers);
}

// Without a ruler object the offset is 0. With one, its base has to be readable: there is no
// fallback, and the error then costs the layer its kind.
double horizontalOffset(const Members& members) {
    auto rulerData = nestedObjectIfPresent(members[KindKeys::horizontalRulerData]);
    return rulerData ? rulerData->decode<double>(Kind::HorizontalRulerDataCodingKeys::base) : 0;
}

// The text and runs of an attributed string kept as a Base64 keyed archive.
Kind::Text decodeArchivedText(const KeyedDecodingContainer& archived) {
    using Keys = Kind::ArchivedAttributedStringCodingKeys;
    auto attributedString =
        platform::unarchiveSharedAttributedString(archived.decoder(Keys::archive).decodeStringView());
    // The failure call does not return, so the lines below can rely on an unarchived text.
    if (!attributedString) {
        archived.failDataCorrupted(Keys::archive, "Unarchiving Base-64 encoded attributed string failed");
    }
    Kind::Text text;
    text.content = attributedString->string;
    for (const auto& run : attributedString->runs) {
        // A run without a readable style is left out while the text stays whole, so there may be
        // fewer styles than runs and parts of the text may have no style.
        if (auto style = TextStyle::makeIfReadable(run.attributes, run.range)) {
            text.textStyles.push_back(std::move(*style));
        }
    }
    return text;
}

Kind::Text decodeText(const Members& members) {
    using Keys = Kind::AttributedStringCodingKeys;
    static constexpr platform::json::KeySet attributedStringKeys{Keys::archivedAttributedString, Keys::string,
                                                                 Keys::attributes};
    auto attributedString =
        members.decoder(KindKeys::attributedString).container().members<attributedStringKeys>();
    Kind::Text text;
    // The archive takes precedence: when it is present as an object, the plain string and
    // attributes are not looked at, even if the archive then fails to read.
    if (auto archived = nestedObjectIfPresent(attributedString[Keys::archivedAttributedString])) {
        text = decodeArchivedText(*archived);
    } else {
        text.content = attributedString.decode<std::string>(Keys::string);
        text.textStyles = children<TextStyle>(attributedString.decoder(Keys::attributes).unkeyedContainer());
    }
    // Set after both branches because the archived one assigns the whole text and would reset a
    // behavior stored earlier.
    text.behavior = caseOr(members.decodeIfPresent<std::int64_t>(KindKeys::textBehavior), Kind::TextBehavior::auto_);
    return text;
}

Kind::Slice decodeSlice(const Members& members) {
    auto exportOptions = nestedObjectIfPresent(members[LayerKeys::exportOptions]);
    if (!exportOptions) {
        return {};
    }
    auto layerOptions = exportOptions->decodeIfPresent<std::int64_t>(Kind::ExportOptionsCodingKeys::layerOptions);
    // A missing option compares unequal to 2, so it gives false just as any other number does;
    // only 2 gives true.
    return {layerOptions == 2};
}

Kind::Symbol decodeSymbol(const Members& members) {
    Kind::Symbol symbol;
    symbol.identifier = members.decode<std::string>(KindKeys::symbolIdentifier);
    symbol.properties = std::make_shared<const ArtboardProperties>(decodeArtboardProperties(members));
    // Comparing the optional itself with 1 makes an absent member false without a separate test.
    // The same holds for the line below.
    symbol.shouldClipContents = members.decodeIfPresent<std::int64_t>(KindKeys::clippingBehavior) == 1;
    symbol.isFrameBased = members.decodeIfPresent<std::int64_t>(KindKeys::groupBehavior) == 1;
    return symbol;
}

// The "layers" list, which must be an array even when its elements are left unread.
template <class Element> std::vector<Element> sublayers(const Members& members) {
    // Opened before the mode is checked, so that a missing list fails in both modes and a layer
    // gets the same kind whether or not its sublayers are wanted.
    auto layers = members.decoder(KindKeys::layers).unkeyedContainer();
    if (members.sublayers == SublayerReading::none) {
        return {};
    }
    return children<Element>(layers);
}

// Mixes strict and forgiving reads: the list of layers must be there, while an unreadable layout
// is left empty and an unreadable background flag counts as false. An unknown behavior number
// falls back to a plain group.
Kind::Group decodeGroup(const Members& members) {
    Kind::Group group;
    group.behavior = caseOr(members.decodeIfPresent<std::int64_t>(KindKeys::groupBehavior), Kind::GroupBehavior::group);
    group.exportsBackgroundColor = members.decodeFlagLeniently(KindKeys::exportsBackgroundColor).value_or(false);
    group.shouldClipContents = members.decodeIfPresent<std::int64_t>(KindKeys::clippingBehavior) == 1;
    group.layers = sublayers<std::shared_ptr<const Layer>>(members);
    group.layout = members.decodeLeniently<std::shared_ptr<const Layout>>(KindKeys::layout);
    group.horizontalOffset = horizontalOffset(members);
    return group;
}

// A shape's path. Where it lies among the layer's own members and the layer has read its vertices, every point
// there has a readable corner radius (or the layer was rejected), so the path takes them instead of reading each
// point again.
Layer::Path decodeShapePath(const Members& members) {
    // The flag is asked for only when the layer has handed over its vertices. If it is not
    // readable among the layer's own members, the path lies elsewhere or is incomplete, and
    // Path::decode deals with both.
    auto isClosed = members.vertices ? members.decodeFlagLeniently(PathKeys::isClosed) : std::nullopt;
    if (!isClosed) {
        return Layer::Path::decode(members);
    }
    Layer::Path path{*isClosed, {}};
    // A layer without points gives a path with no points. Otherwise the path gets one point for
    // each vertex, in the same order: radii 0, 4, 4 in the layer become 0, 4, 4 in the path.
    if (*members.vertices) {
        path.points.reserve((*members.vertices)->size());
        for (const auto& vertex : **members.vertices) {
            path.points.push_back({vertex.cornerRadius});
        }
    }
    return path;
}

// The kind of a recognised class other than a symbol instance.
Kind decodeKind(const Members& members, LayerClass layerClass, std::string_view className) {
    // There is no default case, so that a compiler which warns about unhandled enumerators points
    // here when a class is added. A new class also needs a case in lacksKindMembers and a name in
    // layerClassFor.
    switch (layerClass) {
    case LayerClass::shape:
        return {Kind::Shape{decodeShapePath(members), std::string(className)}};
    case LayerClass::shapeGroup:
        return {Kind::ShapeGroup{sublayers<Layer::Path>(members)}};
    case LayerClass::text:
        return {decodeText(members)};
    case LayerClass::bitmap:
        return {Kind::Bitmap{}};
    case LayerClass::slice:
        return {decodeSlice(members)};
    case LayerClass::hotspot:
        return {Kind::Hotspot{}};
    case LayerClass::symbolMaster:
        return {decodeSymbol(members)};
    case LayerClass::group:
        return {decodeGroup(members)};
    case LayerClass::artboard:
        return {Kind::Artboard{std::make_shared<const ArtboardProperties>(decodeArtboardProperties(members))}};
    // Falls through to the error below. Only Kind::decode can bring a symbol instance here, as
    // decodeKindLeniently turns it away first.
    case LayerClass::symbolInstance:
        break;
    }
    members.container().failDataCorrupted(KindKeys::layerClass, "Detecting unexpected symbol instance");
}

// Tests that the member was found before looking at its type, so it may be given any lookup
// result.
bool holds(const Found& value, ValueKind kind) { return value && value->kind() == kind; }

// Whether a member the kind cannot do without is missing or of the wrong type, told without raising an error.
bool lacksKindMembers(const Members& members, LayerClass layerClass) {
    switch (layerClass) {
    case LayerClass::artboard:
    case LayerClass::symbolMaster:
        // The second test asks whether the flag can be read, not what it says: a value of false
        // passes, and only a missing or unreadable flag counts as lacking.
        return !holds(members[KindKeys::layers], ValueKind::array) ||
               !members.decodeFlagLeniently(KindKeys::exportsBackgroundColor);
    case LayerClass::group:
    case LayerClass::shapeGroup:
        return !holds(members[KindKeys::layers], ValueKind::array);
    case LayerClass::text:
        return !holds(members[KindKeys::attributedString], ValueKind::object);
    case LayerClass::shape:
        // Either form will do: a nested path object, or an open-or-closed flag among the layer's
        // own members. The contents of the path are not checked here, so reading it can still fail
        // later.
        return !members[PathKeys::path] && !members.decodeFlagLeniently(PathKeys::isClosed);
    // Nothing is required of these. A slice without export options is still a slice, and symbol
    // instances are turned away before this is asked.
    case LayerClass::bitmap:
    case LayerClass::slice:
    case LayerClass::hotspot:
    case LayerClass::symbolInstance:
        break;
    }
    return false;
}

// Undetached symbol instances, layers of unknown classes and layers without their kind's members can be many;
// leaving them without a kind directly spares raising an error for each only to drop it.
std::optional<Kind> decodeKindLeniently(const Members& members) {
    const auto& classValue = members[KindKeys::layerClass];
    // Checked first because reading a value of another type as text would raise an error, and this
    // call stands outside the try block below.
    if (!classValue || classValue->kind() != ValueKind::string) {
        return std::nullopt;
    }
    auto className = classValue->decodeStringView();
    auto layerClass = layerClassFor(className);
    // The order matters: the class is dereferenced only once it is known to exist, and the members
    // are examined last.
    if (!layerClass || *layerClass == LayerClass::symbolInstance || lacksKindMembers(members, *layerClass)) {
        return std::nullopt;
    }
    // The checks above look only at the outermost members, so deeper faults still arrive as
    // errors, for example a text whose archive cannot be unarchived. Only platform errors are
    // turned into a missing kind; other exceptions pass through and end the reading of the layer.
    try {
        return decodeKind(members, *layerClass, className);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// MARK: Layer members

std::vector<ExportFormat> decodeExportFormats(const Members& members) {
    using OptionsKeys = Layer::ExportOptionsCodingKeys;
    static constexpr platform::json::KeySet exportOptionsKeys{OptionsKeys::exportFormats, OptionsKeys::sizes};
    auto exportOptionsObject = nestedObjectIfPresent(members[LayerKeys::exportOptions]);
    if (!exportOptionsObject) {
        return {};
    }
    auto exportOptions = exportOptionsObject->members<exportOptionsKeys>();
    auto formats = childrenIfPresent<ExportFormat>(exportOptions[OptionsKeys::exportFormats]);
    // The older of the two lists is not merged in: "sizes" is consulted only when "exportFormats"
    // yields nothing, whether because it is missing or because it is empty.
    if (!formats.empty()) {
        return formats;
    }
    return childrenIfPresent<ExportFormat>(exportOptions[OptionsKeys::sizes]);
}

// A missing member gives false, but a present null is no flag and rejects the layer.
bool decodeFlagOrFalse(const Found& value) { return value && value->decodeFlag(); }

// The number is kept as it stands, without checking its range. An unreadable one leaves the layer
// without a constraint instead of rejecting it.
std::optional<ResizeConstraint> decodeResizeConstraint(const Members& members) {
    auto rawValue = members.decodeLeniently<std::int64_t>(LayerKeys::resizeConstraint);
    if (!rawValue) {
        return std::nullopt;
    }
    return ResizeConstraint{*rawValue};
}

std::optional<std::string> decodeSharedStyleIdentifier(const Members& members) {
    auto text = members.decodeIfPresent<std::string>(LayerKeys::sharedStyleIdentifier);
    // An empty text means no shared style, the same as a missing member. Other texts go through
    // styleIdentifier, as the identifiers of library styles do, so that the two can be compared.
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return styleIdentifier(*text);
}

double decodePadding(const Members& members, Members::Key padding) {
    return members.decodeIfPresent<double>(padding).value_or(0);
}

// A present value that is no sizing mode counts as a fixed size.
std::optional<Layer::SizingMode> decodeSizingMode(const Found& value) {
    // Null is treated like a missing member and gives no mode. This has to come first, or null
    // would reach the fallback below and turn into a fixed size.
    if (!value || value->decodeNil()) {
        return std::nullopt;
    }
    return platform::json::Coding<Layer::SizingMode>::decodeIfReadable(*value).value_or(Layer::SizingMode::fixed);
}

// A present value that is no integer pins nothing.
std::optional<Layer::SizingPins> decodeSizingPins(const Found& value) {
    // No value and no pins are kept apart: a missing member or null gives an empty optional, while
    // a text such as "left" gives pins with the raw value 0.
    if (!value || value->decodeNil()) {
        return std::nullopt;
    }
    return Layer::SizingPins{value->int64IfReadable().value_or(0)};
}

// MARK: Visibility

bool paints(const Fill::Kind& kind) {
    if (auto color = kind.color()) {
        return color->alpha > 0;
    }
    // One stop that is not fully transparent is enough: alphas 0, 0 and 0.2 paint, while 0 and 0
    // do not. A gradient without stops paints nothing.
    if (auto gradient = kind.gradient()) {
        return std::ranges::any_of(gradient->stops, [](const auto& stop) { return stop.color.alpha > 0; });
    }
    // Nothing is read of an image pattern or noise, so its transparency is unknown and it counts
    // as painting.
    return kind.isPattern() || kind.isNoise();
}

// The kind is tested before it is dereferenced, since a fill may have been read without one.
bool fillPaints(const Fill& fill) {
    return fill.isEnabled && fill.opacity > 0 && fill.kind && paints(*fill.kind);
}

// A border needs both a fill that paints and some width: an enabled, opaque border of thickness 0
// does not count.
bool borderPaints(const Border& border) {
    return fillPaints(border.fill) && border.thickness > 0;
}

// Serves outer and inner shadows alike. An offset counts in either direction, but blur and spread
// only above 0: x = -3 alone is enough, while a spread of -2 with no offset or blur is not.
bool shadowPaints(const Shadow& shadow) {
    bool spreadsOut = shadow.x != 0 || shadow.y != 0 || shadow.blurRadius > 0 || shadow.spread > 0;
    return shadow.isEnabled && shadow.color.alpha > 0 && spreadsOut;
}

// Unlike fillPaints, this leaves colours and gradients out, however opaque they are; the enabled
// flag and opacity are judged the same way.
bool fillShowsBitmap(const Fill& fill) {
    return fill.kind && (fill.kind->isPattern() || fill.kind->isNoise()) && fill.isEnabled && fill.opacity > 0;
}

// MARK: Layer

// Reads into a layer made beforehand, so that a shared layer is read in place in its own block.
void readLayer(Layer& layer, const Decoder& decoder, SublayerReading sublayers) {
    Members members(decoder, sublayers);
    // The identifier, frame and visibility flags have no fallback, so a layer without them is
    // rejected, whereas a layer whose name cannot be read stays with an empty one.
    layer.identifier = ModelKit::Identifier(members.decoder(LayerKeys::identifier).decodeStringView());
    layer.name = members.decodeLeniently<std::string>(LayerKeys::name).value_or(std::string());
    layer.frame = members.decode<Rect>(LayerKeys::frame).rect();
    layer.exportFormats = decodeExportFormats(members);
    layer.isVisible = members.decodeFlag(LayerKeys::isVisible);
    layer.isFlippedHorizontal = members.decodeFlag(LayerKeys::isFlippedHorizontal);
    layer.isFlippedVertical = members.decodeFlag(LayerKeys::isFlippedVertical);
    layer.rotation = members.decodeIfPresent<double>(LayerKeys::rotation).value_or(0);
    layer.masks = decodeFlagOrFalse(members[LayerKeys::masks]);
    layer.breaksMask = decodeFlagOrFalse(members[LayerKeys::breaksMask]);
    layer.resizeConstraint = decodeResizeConstraint(members);
    layer.connection = members.decodeIfPresent<Connection>(LayerKeys::connection);
    layer.sharedStyleIdentifier = decodeSharedStyleIdentifier(members);
    // Read straight into the layer's own field, which spares moving a finished style.
    members.decodeIfPresent(LayerKeys::style, layer.style);
    layer.pluginUserInfo =
        members.decodeIfPresent<std::shared_ptr<const Layer::PluginUserInfo>>(LayerKeys::pluginUserInfo);
    layer.points = members.decodeIfPresent<std::vector<Layer::Vertex>>(LayerKeys::points);
    // Must stand after the points are read and before the kind is, since decodeShapePath takes its
    // corner radii from here. The pointer leads into the caller's layer and is dropped with the
    // found members when this function returns.
    members.vertices = &layer.points;
    layer.groupLayout = members.decodeIfPresent<Layer::GroupLayout>(LayerKeys::groupLayout);
    layer.flexItem = members.decodeIfPresent<Layer::FlexItem>(LayerKeys::flexItem);
    layer.topPadding = decodePadding(members, LayerKeys::topPadding);
    layer.rightPadding = decodePadding(members, LayerKeys::rightPadding);
    layer.bottomPadding = decodePadding(members, LayerKeys::bottomPadding);
    layer.leftPadding = decodePadding(members, LayerKeys::leftPadding);
    layer.horizontalSizingMode = decodeSizingMode(members[LayerKeys::horizontalSizingMode]);
    layer.verticalSizingMode = decodeSizingMode(members[LayerKeys::verticalSizingMode]);
    layer.horizontalPins = decodeSizingPins(members[LayerKeys::horizontalPins]);
    layer.verticalPins = decodeSizingPins(members[LayerKeys::verticalPins]);
    // The kind never rejects the layer, so it is read last: a rejected layer then never reads its subtree.
    layer.kind = decodeKindLeniently(members);
}

} // namespace

// The strict way to read a kind by itself: an unknown class, a symbol instance or a missing member
// raises an error instead of giving an empty kind. No layer has been read here, so the vertices
// pointer stays null and a shape's path is read through Path::decode.
Kind Kind::decode(const Decoder& decoder) {
    Members members(decoder, SublayerReading::all);
    auto className = members.decoder(KindKeys::layerClass).decodeStringView();
    auto layerClass = layerClassFor(className);
    if (!layerClass) {
        members.container().failDataCorrupted(CodingKeys::layerClass, "Decoding layer class failed with value “" +
                                                                          std::string(className) + "”");
    }
    return decodeKind(members, *layerClass, className);
}

Layer::FlexItem Layer::FlexItem::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<bool>(CodingKeys::ignoresLayout)};
}

// Only the corner radius is read, and without a fallback. decodeShapePath relies on this: a point
// whose radius is unreadable has already failed the layer, so the radii it copies are complete.
Layer::Vertex Layer::Vertex::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<double>(CodingKeys::cornerRadius)};
}

Layer Layer::decode(const Decoder& decoder) {
    Layer layer;
    readLayer(layer, decoder, SublayerReading::all);
    return layer;
}

// The layer is filled while it can still be changed and is handed out as const only afterwards, so
// holders of the pointer share one finished layer without copying it.
std::shared_ptr<const Layer> Layer::decodeShared(const Decoder& decoder) {
    auto layer = std::make_shared<Layer>();
    readLayer(*layer, decoder, SublayerReading::all);
    return layer;
}

// The rest of the layer is read as usual and still has to be valid. A group read this way keeps
// its kind but has an empty list of layers, which does not mean that the document's group is
// empty.
Layer Layer::decodeWithoutSublayers(const Decoder& decoder) {
    Layer layer;
    readLayer(layer, decoder, SublayerReading::none);
    return layer;
}

// Each level may be absent, and a gap at any of them gives false, so only an explicit true in the
// plug-in's data makes a layer ephemeral.
bool Layer::isEphemeral() const {
    return pluginUserInfo && pluginUserInfo->tindrel && pluginUserInfo->tindrel->isEphemeral.value_or(false);
}

bool Layer::isPerceivable() const {
    // Written as a negated comparison so that an opacity that is not a number also counts as
    // invisible; "opacity <= 0" would let it pass.
    if (!style || !(style->opacity > 0)) {
        return false;
    }
    // One painting part is enough. Only the layer's own style is judged: isVisible, the kind and
    // the sublayers play no part, so a group without a style gives false even if its contents
    // paint.
    return std::ranges::any_of(style->fills, fillPaints) || std::ranges::any_of(style->borders, borderPaints) ||
           std::ranges::any_of(style->shadows, shadowPaints) || std::ranges::any_of(style->innerShadows, shadowPaints);
}

// A null result means that the kind holds no layers, while an empty list means a container with
// nothing in it. Shape groups give null, as they hold paths and not layers. The pointer leads into
// data that the layer owns or shares, so it must not be deleted or kept beyond the layer's life.
const std::vector<std::shared_ptr<const Layer>>* Layer::sublayers() const {
    if (!kind) {
        return nullptr;
    }
    if (auto symbol = kind->as<Kind::Symbol>()) {
        return &symbol->properties->layers;
    }
    if (auto group = kind->as<Kind::Group>()) {
        return &group->layers;
    }
    if (auto artboard = kind->as<Kind::Artboard>()) {
        return &artboard->properties->layers;
    }
    return nullptr;
}

// A hidden layer gives false whatever it holds. A visible one counts if it is a bitmap itself or
// has an active pattern or noise fill, and the fill counts even when the layer has no kind.
// Sublayers are not searched, so a caller that wants a whole tree has to walk it through
// sublayers().
bool Layer::hasBitmap() const {
    if (!isVisible) {
        return false;
    }
    if (kind && kind->as<Kind::Bitmap>()) {
        return true;
    }
    return style && std::ranges::any_of(style->fills, fillShowsBitmap);
}

} // namespace QuarvelKit
