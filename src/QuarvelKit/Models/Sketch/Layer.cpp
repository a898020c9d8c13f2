#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include "Platform/ArchivedObjects.hpp"
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"
#include "QuarvelKit/Models/Sketch/Rect.hpp"

#include <algorithm>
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
    auto value = raw ? platform::json::fromRawValue<Enum>(*raw) : std::nullopt;
    return value.value_or(fallback);
}

double horizontalOffset(const KeyedDecodingContainer& keys) {
    auto rulerData = nestedObjectIfPresent(keys, Kind::CodingKeys::horizontalRulerData);
    return rulerData ? rulerData->decode<double>(Kind::HorizontalRulerDataCodingKeys::base) : 0;
}

// The text and runs of an attributed string kept as a Base64 keyed archive.
Kind::Text decodeArchivedText(const KeyedDecodingContainer& archived) {
    using Keys = Kind::ArchivedAttributedStringCodingKeys;
    auto attributedString =
        platform::unarchiveBase64<platform::AttributedString>(archived.decoder(Keys::archive).decodeStringView());
    if (!attributedString) {
        archived.failDataCorrupted(Keys::archive, "Unarchiving Base-64 encoded attributed string failed");
    }
    Kind::Text text;
    text.content = std::move(attributedString->string);
    for (const auto& run : attributedString->runs) {
        try {
            text.textStyles.push_back(TextStyle::make(run.attributes, run.range));
        } catch (const platform::Error&) {
            // A run without a usable font has no text style.
        }
    }
    return text;
}

Kind::Text decodeText(const KeyedDecodingContainer& keys) {
    using Keys = Kind::AttributedStringCodingKeys;
    auto attributedString = keys.nestedContainer(Kind::CodingKeys::attributedString);
    Kind::Text text;
    if (auto archived = nestedObjectIfPresent(attributedString, Keys::archivedAttributedString)) {
        text = decodeArchivedText(*archived);
    } else {
        text.content = attributedString.decode<std::string>(Keys::string);
        text.textStyles = children<TextStyle>(attributedString.nestedUnkeyedContainer(Keys::attributes));
    }
    text.behavior =
        caseOr(keys.decodeIfPresent<std::int64_t>(Kind::CodingKeys::textBehavior), Kind::TextBehavior::auto_);
    return text;
}

Kind::Slice decodeSlice(const KeyedDecodingContainer& keys) {
    auto exportOptions = nestedObjectIfPresent(keys, Kind::CodingKeys::exportOptions);
    if (!exportOptions) {
        return {};
    }
    auto layerOptions = exportOptions->decodeIfPresent<std::int64_t>(Kind::ExportOptionsCodingKeys::layerOptions);
    return {layerOptions == 2};
}

Kind::Symbol decodeSymbol(const Decoder& decoder, const KeyedDecodingContainer& keys) {
    Kind::Symbol symbol;
    symbol.identifier = keys.decode<std::string>(Kind::CodingKeys::symbolIdentifier);
    symbol.properties = ArtboardProperties::decode(decoder);
    symbol.shouldClipContents = keys.decodeIfPresent<std::int64_t>(Kind::CodingKeys::clippingBehavior) == 1;
    symbol.isFrameBased = keys.decodeIfPresent<std::int64_t>(Kind::CodingKeys::groupBehavior) == 1;
    return symbol;
}

Kind::Group decodeGroup(const KeyedDecodingContainer& keys) {
    Kind::Group group;
    group.behavior =
        caseOr(keys.decodeIfPresent<std::int64_t>(Kind::CodingKeys::groupBehavior), Kind::GroupBehavior::group);
    group.exportsBackgroundColor = keys.decodeFlagLeniently(Kind::CodingKeys::exportsBackgroundColor).value_or(false);
    group.shouldClipContents = keys.decodeIfPresent<std::int64_t>(Kind::CodingKeys::clippingBehavior) == 1;
    group.layers = children<std::shared_ptr<const Layer>>(keys.nestedUnkeyedContainer(Kind::CodingKeys::layers));
    group.layout = keys.decodeLeniently<Layout>(Kind::CodingKeys::layout);
    group.horizontalOffset = horizontalOffset(keys);
    return group;
}

// The kind of a recognised class other than a symbol instance.
Kind decodeKind(const Decoder& decoder, const KeyedDecodingContainer& keys, LayerClass layerClass,
                std::string_view className) {
    switch (layerClass) {
    case LayerClass::shape:
        return {Kind::Shape{Layer::Path::decode(decoder), std::string(className)}};
    case LayerClass::shapeGroup:
        return {Kind::ShapeGroup{children<Layer::Path>(keys.nestedUnkeyedContainer(Kind::CodingKeys::layers))}};
    case LayerClass::text:
        return {decodeText(keys)};
    case LayerClass::bitmap:
        return {Kind::Bitmap{}};
    case LayerClass::slice:
        return {decodeSlice(keys)};
    case LayerClass::hotspot:
        return {Kind::Hotspot{}};
    case LayerClass::symbolMaster:
        return {decodeSymbol(decoder, keys)};
    case LayerClass::group:
        return {decodeGroup(keys)};
    case LayerClass::artboard:
        return {Kind::Artboard{ArtboardProperties::decode(decoder)}};
    case LayerClass::symbolInstance:
        break;
    }
    keys.failDataCorrupted(Kind::CodingKeys::layerClass, "Detecting unexpected symbol instance");
}

// Undetached symbol instances and layers of unknown classes can be many; leaving them without a kind directly
// spares raising an error for each only to drop it.
std::optional<Kind> decodeKindLeniently(const Decoder& decoder, const KeyedDecodingContainer& keys) {
    auto classValue = keys.decoderIfPresent(Kind::CodingKeys::layerClass);
    if (!classValue || classValue->kind() != ValueKind::string) {
        return std::nullopt;
    }
    auto className = classValue->decodeStringView();
    auto layerClass = layerClassFor(className);
    if (!layerClass || *layerClass == LayerClass::symbolInstance) {
        return std::nullopt;
    }
    try {
        return decodeKind(decoder, keys, *layerClass, className);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// MARK: Layer members

std::vector<ExportFormat> decodeExportFormats(const KeyedDecodingContainer& keys) {
    auto exportOptions = nestedObjectIfPresent(keys, Layer::CodingKeys::exportOptions);
    if (!exportOptions) {
        return {};
    }
    auto formats = childrenIfPresent<ExportFormat>(*exportOptions, Layer::ExportOptionsCodingKeys::exportFormats);
    if (!formats.empty()) {
        return formats;
    }
    return childrenIfPresent<ExportFormat>(*exportOptions, Layer::ExportOptionsCodingKeys::sizes);
}

// A missing member gives false, but a present null is no flag and rejects the layer.
bool decodeFlagOrFalse(const KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoderIfPresent(key);
    return value && value->decodeFlag();
}

std::optional<ResizeConstraint> decodeResizeConstraint(const KeyedDecodingContainer& keys) {
    auto rawValue = keys.decodeLeniently<std::int64_t>(Layer::CodingKeys::resizeConstraint);
    if (!rawValue) {
        return std::nullopt;
    }
    return ResizeConstraint{*rawValue};
}

std::optional<std::string> decodeSharedStyleIdentifier(const KeyedDecodingContainer& keys) {
    auto text = keys.decodeIfPresent<std::string>(Layer::CodingKeys::sharedStyleIdentifier);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return styleIdentifier(*text);
}

double decodePadding(const KeyedDecodingContainer& keys, std::string_view key) {
    return keys.decodeIfPresent<double>(key).value_or(0);
}

// A present value that is no sizing mode counts as a fixed size.
std::optional<Layer::SizingMode> decodeSizingMode(const KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoderIfPresent(key);
    if (!value || value->decodeNil()) {
        return std::nullopt;
    }
    try {
        return value->decode<Layer::SizingMode>();
    } catch (const platform::Error&) {
        return Layer::SizingMode::fixed;
    }
}

// A present value that is no integer pins nothing.
std::optional<Layer::SizingPins> decodeSizingPins(const KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoderIfPresent(key);
    if (!value || value->decodeNil()) {
        return std::nullopt;
    }
    try {
        return Layer::SizingPins{value->decodeInt64()};
    } catch (const platform::Error&) {
        return Layer::SizingPins{};
    }
}

// MARK: Visibility

bool paints(const Fill::Kind& kind) {
    if (auto color = kind.color()) {
        return color->alpha > 0;
    }
    if (auto gradient = kind.gradient()) {
        return std::ranges::any_of(gradient->stops, [](const auto& stop) { return stop.color.alpha > 0; });
    }
    return kind.isPattern() || kind.isNoise();
}

bool fillPaints(const Fill& fill) {
    return fill.isEnabled && fill.opacity > 0 && fill.kind && paints(*fill.kind);
}

bool borderPaints(const Border& border) {
    return fillPaints(border.fill) && border.thickness > 0;
}

bool shadowPaints(const Shadow& shadow) {
    bool spreadsOut = shadow.x != 0 || shadow.y != 0 || shadow.blurRadius > 0 || shadow.spread > 0;
    return shadow.isEnabled && shadow.color.alpha > 0 && spreadsOut;
}

bool fillShowsBitmap(const Fill& fill) {
    return fill.kind && (fill.kind->isPattern() || fill.kind->isNoise()) && fill.isEnabled && fill.opacity > 0;
}

} // namespace

Kind Kind::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto className = keys.decoder(CodingKeys::layerClass).decodeStringView();
    auto layerClass = layerClassFor(className);
    if (!layerClass) {
        keys.failDataCorrupted(CodingKeys::layerClass,
                               "Decoding layer class failed with value “" + std::string(className) + "”");
    }
    return decodeKind(decoder, keys, *layerClass, className);
}

Layer::FlexItem Layer::FlexItem::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<bool>(CodingKeys::ignoresLayout)};
}

Layer::Vertex Layer::Vertex::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decode<double>(CodingKeys::cornerRadius)};
}

Layer Layer::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Layer layer;
    layer.identifier = keys.decode<std::string>(CodingKeys::identifier);
    layer.name = keys.decodeLeniently<std::string>(CodingKeys::name).value_or(std::string());
    layer.frame = keys.decode<Rect>(CodingKeys::frame).rect();
    layer.exportFormats = decodeExportFormats(keys);
    layer.isVisible = keys.decodeFlag(CodingKeys::isVisible);
    layer.isFlippedHorizontal = keys.decodeFlag(CodingKeys::isFlippedHorizontal);
    layer.isFlippedVertical = keys.decodeFlag(CodingKeys::isFlippedVertical);
    layer.rotation = keys.decodeIfPresent<double>(CodingKeys::rotation).value_or(0);
    layer.masks = decodeFlagOrFalse(keys, CodingKeys::masks);
    layer.breaksMask = decodeFlagOrFalse(keys, CodingKeys::breaksMask);
    layer.resizeConstraint = decodeResizeConstraint(keys);
    layer.connection = keys.decodeIfPresent<Connection>(CodingKeys::connection);
    layer.sharedStyleIdentifier = decodeSharedStyleIdentifier(keys);
    layer.style = keys.decodeIfPresent<Style>(CodingKeys::style);
    layer.pluginUserInfo = keys.decodeIfPresent<PluginUserInfo>(CodingKeys::pluginUserInfo);
    layer.points = keys.decodeIfPresent<std::vector<Vertex>>(CodingKeys::points);
    layer.groupLayout = keys.decodeIfPresent<GroupLayout>(CodingKeys::groupLayout);
    layer.flexItem = keys.decodeIfPresent<FlexItem>(CodingKeys::flexItem);
    layer.topPadding = decodePadding(keys, CodingKeys::topPadding);
    layer.rightPadding = decodePadding(keys, CodingKeys::rightPadding);
    layer.bottomPadding = decodePadding(keys, CodingKeys::bottomPadding);
    layer.leftPadding = decodePadding(keys, CodingKeys::leftPadding);
    layer.horizontalSizingMode = decodeSizingMode(keys, CodingKeys::horizontalSizingMode);
    layer.verticalSizingMode = decodeSizingMode(keys, CodingKeys::verticalSizingMode);
    layer.horizontalPins = decodeSizingPins(keys, CodingKeys::horizontalPins);
    layer.verticalPins = decodeSizingPins(keys, CodingKeys::verticalPins);
    // The kind never rejects the layer, so it is read last: a rejected layer then never reads its subtree.
    layer.kind = decodeKindLeniently(decoder, keys);
    return layer;
}

bool Layer::isPerceivable() const {
    if (!style || !(style->opacity > 0)) {
        return false;
    }
    return std::ranges::any_of(style->fills, fillPaints) || std::ranges::any_of(style->borders, borderPaints) ||
           std::ranges::any_of(style->shadows, shadowPaints) || std::ranges::any_of(style->innerShadows, shadowPaints);
}

const std::vector<std::shared_ptr<const Layer>>* Layer::sublayers() const {
    if (!kind) {
        return nullptr;
    }
    if (auto symbol = kind->as<Kind::Symbol>()) {
        return &symbol->properties.layers;
    }
    if (auto group = kind->as<Kind::Group>()) {
        return &group->layers;
    }
    if (auto artboard = kind->as<Kind::Artboard>()) {
        return &artboard->properties.layers;
    }
    return nullptr;
}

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
