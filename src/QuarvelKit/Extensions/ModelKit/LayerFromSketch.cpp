/*
 * Converts one Sketch layer into a design layer without descending into its sublayers. The work is
 * split into independent readings of the same source layer: its kind and shape, the paint from its
 * style, its name, its corner radii and its flex layout. These are gathered into one node, whose
 * identifiers are then adjusted from plugin data, a step that needs the finished node because it
 * reuses the node's own identifier. Last, the source layer is attached to the node, and
 * sketchLayer hands it back from there.
 */
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"

#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"
#include "QuarvelKit/Extensions/Foundation/LastPathComponent.hpp"
#include "QuarvelKit/Extensions/ModelKit/BlendModeFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/BorderFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/FillFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/TextStyleFromSketch.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace QuarvelKit {

namespace {

using Fills = std::vector<std::shared_ptr<ModelKit::Fill>>;
using Borders = std::vector<std::shared_ptr<ModelKit::Border>>;
using Shadows = std::vector<std::shared_ptr<ModelKit::Shadow>>;

// Both radius readers look at the first four entries at most; cornerRadii also needs at least this
// many before it indexes them.
constexpr std::size_t cornerCount = 4;

// The layer's own name where it stands unchanged, so that the design layer shares its text.
platform::SharedText layerName(const Layer& layer, QuarvelOptions options) {
    std::string_view name = layer.name.view();
    // The prefix goes first, so that it is removed even when the grouped name is kept and cannot
    // end up in the last path component.
    if (name.starts_with(Quarvel::excludeSublayersPrefix)) {
        name.remove_prefix(Quarvel::excludeSublayersPrefix.size());
    }
    auto result = options.contains(QuarvelOptions::keepGroupedLayerNames) ? name : lastPathComponent(name);
    // Reached by an empty name and by one that consists of the prefix alone.
    if (result.empty()) {
        return Quarvel::name;
    }
    // The result is always a piece of the layer's name, so equal length means equal text and the
    // shared text can be reused without a copy.
    return result.size() == layer.name.size() ? layer.name : platform::SharedText(result);
}

// Style attributes as the node stores them; a layer without a style shows its content unblended and unpainted.
struct Paint {
    double opacity = 1;
    std::optional<ModelKit::BlendMode> blendMode = ModelKit::BlendMode::normal;
    std::shared_ptr<ModelKit::Blur> blur;
    Fills fills;
    Borders borders;
    Shadows shadows;
};

// Motion and zoom blurs have no counterpart in the design model and are left out with disabled ones.
std::shared_ptr<ModelKit::Blur> blur(const std::optional<Blur>& blur) {
    // A blur without a kind counts as no blur.
    if (!blur || !blur->isEnabled || !blur->kind) {
        return nullptr;
    }
    switch (*blur->kind) {
    case Blur::Kind::gaussian:
        return ModelKit::Blur::make(ModelKit::Blur::Kind::gaussian, blur->radius);
    case Blur::Kind::background:
        return ModelKit::Blur::make(ModelKit::Blur::Kind::background, blur->radius);
    case Blur::Kind::motion:
    case Blur::Kind::zoom:
        return nullptr;
    }
    // Reached only by a value outside the listed cases; the switch has no default.
    return nullptr;
}

Fills fills(const Style& style, QuarvelOptions options) {
    Fills result;
    for (const auto& fill : style.fills) {
        // Fills that convert to null are dropped here, so the list holds no null entries and can
        // be shorter than the style's.
        if (auto mapped = makeFill(fill, options)) {
            result.push_back(std::move(mapped));
        }
    }
    return result;
}

Borders borders(const Style& style, QuarvelOptions options) {
    Borders result;
    for (const auto& border : style.borders) {
        // The dash pattern and join belong to the style, so every border of the layer gets the
        // same ones.
        if (auto mapped = makeBorder(border, style.dashPattern, style.join, options)) {
            result.push_back(std::move(mapped));
        }
    }
    return result;
}

void appendEnabledShadows(Shadows& result, const std::vector<Shadow>& shadows, QuarvelOptions options) {
    for (const auto& shadow : shadows) {
        if (!shadow.isEnabled) {
            continue;
        }
        // The kind is cast by position, so the shadow kinds of both models must keep the same
        // order.
        result.push_back(ModelKit::Shadow::make(caseAtSamePosition<ModelKit::Shadow::Kind>(shadow.kind), shadow.x,
                                                shadow.y, shadow.blurRadius, shadow.spread,
                                                makeColor(shadow.color, options)));
    }
}

// Outer shadows come before inner ones, each in the style's order.
Shadows shadows(const Style& style, QuarvelOptions options) {
    Shadows result;
    appendEnabledShadows(result, style.shadows, options);
    appendEnabledShadows(result, style.innerShadows, options);
    return result;
}

Paint paint(const std::optional<Style>& style, QuarvelOptions options) {
    if (!style) {
        return {};
    }
    // A style without a blend mode leaves it unset, unlike a layer without a style, which gets the
    // normal mode from the defaults of Paint.
    std::optional<ModelKit::BlendMode> blendMode;
    if (style->blendMode) {
        blendMode = makeBlendMode(*style->blendMode, options);
    }
    // The values follow the member order of Paint. Braced initialisers run from left to right, so
    // the colours of fills ask for their identifiers before those of borders and shadows.
    return {style->opacity,          blendMode, blur(style->blur), fills(*style, options), borders(*style, options),
            shadows(*style, options)};
}

ModelKit::Layout::Distribution distribution(LayerGroupLayout::JustifyContent justifyContent) {
    switch (justifyContent) {
    case LayerGroupLayout::JustifyContent::start:
        return ModelKit::Layout::Distribution::min;
    case LayerGroupLayout::JustifyContent::center:
        return ModelKit::Layout::Distribution::center;
    case LayerGroupLayout::JustifyContent::end:
        return ModelKit::Layout::Distribution::max;
    // The three ways of spreading items share one result, so the difference in space at the
    // container's edges is lost.
    case LayerGroupLayout::JustifyContent::spaceBetween:
    case LayerGroupLayout::JustifyContent::spaceEvenly:
    case LayerGroupLayout::JustifyContent::spaceAround:
        return ModelKit::Layout::Distribution::spaceBetween;
    }
    return ModelKit::Layout::Distribution::min;
}

ModelKit::Layout::Alignment itemAlignment(LayerGroupLayout::AlignItems alignItems) {
    switch (alignItems) {
    case LayerGroupLayout::AlignItems::start:
        return ModelKit::Layout::Alignment::min;
    case LayerGroupLayout::AlignItems::center:
        return ModelKit::Layout::Alignment::center;
    case LayerGroupLayout::AlignItems::end:
        return ModelKit::Layout::Alignment::max;
    }
    return ModelKit::Layout::Alignment::min;
}

std::shared_ptr<ModelKit::Layout> flexLayout(const Layer& layer) {
    // Only a flex group layout gives a result; a layer with no group layout or with another kind
    // gets null.
    const LayerGroupLayout::Flex* flex = layer.groupLayout ? layer.groupLayout->flex() : nullptr;
    if (!flex) {
        return nullptr;
    }
    auto direction = flex->direction == LayerGroupLayout::FlexDirection::horizontal
                         ? ModelKit::Layout::Direction::row
                         : ModelKit::Layout::Direction::column;
    // The padding is taken from the layer itself, not from its group layout, in the order top,
    // right, bottom, left.
    ModelKit::Layout::Padding padding{layer.topPadding, layer.rightPadding, layer.bottomPadding, layer.leftPadding};
    return ModelKit::Layout::make({.direction = direction,
                                   .padding = padding,
                                   .gap = flex->gap,
                                   .itemAlignment = itemAlignment(flex->alignItems),
                                   .distribution = distribution(flex->justifyContent)});
}

// The kind with what comes with it: a shape's type and the one radius of all its corners.
struct KindAndShape {
    ModelKit::Layer::Kind kind;
    std::optional<ModelKit::Layer::ShapeType> shapeType;
    double cornerRadius = 0;
};

// The text colour counts only where nothing else paints the text: a text layer's enabled fill colours its letters.
bool respectsTextColor(const Layer& layer) {
    if (!layer.style) {
        return true;
    }
    // An empty fill list also gives true, as does a list in which every fill is disabled.
    return std::none_of(layer.style->fills.begin(), layer.style->fills.end(),
                        [](const Fill& fill) { return fill.isEnabled; });
}

ModelKit::Layer::Kind textKind(const Layer& layer, const Layer::Kind::Text& text, QuarvelOptions options,
                               const FontProvider& fontProvider) {
    // Decided once for the whole layer, so one enabled fill withdraws the text colour from all of
    // its ranges.
    bool respectColor = respectsTextColor(layer);
    std::vector<std::shared_ptr<ModelKit::RangedTextStyle>> rangedTextStyles;
    for (const auto& textStyle : text.textStyles) {
        // A style without a range cannot be placed in the text and is skipped; the others keep
        // their order.
        if (!textStyle.range) {
            continue;
        }
        rangedTextStyles.push_back(ModelKit::RangedTextStyle::make(
            *textStyle.range, makeTextStyle(textStyle, respectColor, options, fontProvider)));
    }
    return ModelKit::Layer::Kind::Text{text.content, std::move(rangedTextStyles)};
}

// A container's style lists one radius for all corners or one per corner; when all corners share one radius, that
// is its radius, so that a uniformly rounded frame keeps its rounding.
double containerCornerRadius(const Layer& layer) {
    if (!layer.style || !layer.style->cornerRadii || layer.style->cornerRadii->empty()) {
        return 0;
    }
    const std::vector<double>& radii = *layer.style->cornerRadii;
    // Radii beyond the fourth are ignored, and a shorter list is compared over its own length, so
    // the range never runs past the end.
    auto corners = radii.begin() + static_cast<std::ptrdiff_t>(std::min(radii.size(), cornerCount));
    // The lists 8 and 8, 8, 8, 8 both give 8. The list 8, 8, 0, 0 gives 0 here, and cornerRadii
    // reports its four values instead.
    bool isUniform = std::all_of(radii.begin(), corners, [&radii](double radius) { return radius == radii.front(); });
    return isUniform ? radii.front() : 0;
}

// The match is exact and case-sensitive; any other value leaves the shape without a type.
std::optional<ModelKit::Layer::ShapeType> shapeType(const std::string& shapeValue) {
    if (shapeValue == "rectangle") {
        return ModelKit::Layer::ShapeType::rectangle;
    }
    if (shapeValue == "oval") {
        return ModelKit::Layer::ShapeType::ellipse;
    }
    return std::nullopt;
}

KindAndShape kindAndShape(const Layer& layer, QuarvelOptions options, const FontProvider& fontProvider) {
    // The answer for a layer without a kind and for kinds that no branch below recognises: a plain
    // shape with square corners.
    const ModelKit::Layer::Kind shape = ModelKit::Layer::Kind::Shape{};
    if (!layer.kind) {
        return {shape, std::nullopt, 0};
    }
    const Layer::Kind& kind = *layer.kind;
    if (const auto* text = kind.as<Layer::Kind::Text>()) {
        return {textKind(layer, *text, options, fontProvider), std::nullopt, 0};
    }
    // Symbol masters, groups and artboards all become groups, and only these take their single
    // radius from the style; the shapes below take it from their paths.
    if (kind.as<Layer::Kind::Symbol>() || kind.as<Layer::Kind::Group>() || kind.as<Layer::Kind::Artboard>()) {
        return {ModelKit::Layer::Kind::Group{}, std::nullopt, containerCornerRadius(layer)};
    }
    if (const auto* vectorShape = kind.as<Layer::Kind::Shape>()) {
        // The single path is wrapped in a list so that a shape and a shape group get their radius
        // by the same rule.
        return {shape, shapeType(vectorShape->shapeValue), LayerPath::cornerRadius({vectorShape->path})};
    }
    if (const auto* shapeGroup = kind.as<Layer::Kind::ShapeGroup>()) {
        return {shape, std::nullopt, LayerPath::cornerRadius(shapeGroup->paths)};
    }
    return {shape, std::nullopt, 0};
}

// The radii of the corners one by one, only when they differ: from the vector points when the layer has them (even
// none), else from the style.
std::optional<ModelKit::Layer::CornerRadii> cornerRadii(const Layer& layer) {
    std::vector<double> radii;
    // Present but empty points still win: the list of radii stays empty, the style is not
    // consulted and the result is nothing.
    if (layer.points) {
        for (const auto& point : *layer.points) {
            radii.push_back(point.cornerRadius);
        }
    } else if (layer.style && layer.style->cornerRadii) {
        radii = *layer.style->cornerRadii;
    }
    // A list with fewer than four radii, such as the points of a triangle, cannot be assigned to
    // four corners.
    if (radii.size() < cornerCount) {
        return std::nullopt;
    }
    // Four equal radii are left to the node's single corner radius; 8, 8, 0, 0 goes on and is
    // stored corner by corner.
    if (radii[0] == radii[1] && radii[1] == radii[2] && radii[2] == radii[3]) {
        return std::nullopt;
    }
    return ModelKit::Layer::CornerRadii{radii[0], radii[1], radii[2], radii[3]};
}

// The pointer leads into the layer and is valid only as long as the layer is.
const LayerPluginUserInfo::Tindrel* tindrel(const Layer& layer) {
    return layer.pluginUserInfo && layer.pluginUserInfo->tindrel ? &*layer.pluginUserInfo->tindrel : nullptr;
}

// Each link of the chain may be absent. A result that is not null points to an optional that holds
// a value, which is why the caller can dereference it twice.
const std::optional<std::string>* detachedSymbolInstanceIdentifier(const Layer& layer) {
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->sketchDetach ||
        !layer.pluginUserInfo->sketchDetach->symbolInstance) {
        return nullptr;
    }
    const auto& identifier = layer.pluginUserInfo->sketchDetach->symbolInstance->identifier;
    return identifier ? &identifier : nullptr;
}

// Images exported for the layer are named by its export identifier: the one the Tindrel plugin recorded, or, for a
// layer standing in for a detached symbol instance, which takes over the instance's identifier, a new one.
void applyPluginIdentifiers(ModelKit::Layer& node, const Layer& layer, QuarvelOptions options) {
    const auto* plugin = tindrel(layer);
    // A recorded export identifier takes precedence, and the return then keeps the node's own
    // identifier even when the layer also stands for a detached instance. With deterministicOutput
    // the recorded value only signals that an identifier is wanted, and the options supply it.
    if (plugin && plugin->exportIdentifier) {
        node.sketchExportIdentifier = options.contains(QuarvelOptions::deterministicOutput)
                                          ? options.localIdentifier()
                                          : ModelKit::Identifier(*plugin->exportIdentifier);
        return;
    }
    if (const auto* instanceIdentifier = detachedSymbolInstanceIdentifier(layer)) {
        node.sketchExportIdentifier = node.identifier;
        node.identifier = ModelKit::Identifier(**instanceIdentifier);
    }
}

} // namespace

// The layer must not be null, as it is dereferenced at once. The font provider is used only when
// the layer is a text.
std::shared_ptr<ModelKit::Layer> makeLayer(std::shared_ptr<const Layer> layer, QuarvelOptions options,
                                           const FontProvider& fontProvider) {
    // From here on these bindings hide the helper functions of the same names, among them
    // shapeType, blur and fills; cornerRadii and flexLayout can still be called below.
    auto [kind, shapeType, cornerRadius] = kindAndShape(*layer, options, fontProvider);
    auto [opacity, blendMode, blur, fills, borders, shadows] = paint(layer->style, options);
    auto node = ModelKit::Layer::make({.identifier = options.localIdentifier(),
                                       .name = layerName(*layer, options),
                                       .sourceIdentifier = ModelKit::Identifier(layer->identifier),
                                       .kind = std::move(kind),
                                       .shapeType = shapeType,
                                       .frame = layer->frame,
                                       .rotation = layer->rotation,
                                       .cornerRadius = cornerRadius,
                                       .cornerRadii = cornerRadii(*layer),
                                       .opacity = opacity,
                                       .blendMode = blendMode,
                                       .blur = std::move(blur),
                                       .isExportable = !layer->exportFormats.empty(),
                                       .fills = std::move(fills),
                                       .borders = std::move(borders),
                                       .shadows = std::move(shadows),
                                       .layout = flexLayout(*layer)});
    applyPluginIdentifiers(*node, *layer, options);
    // Moving the pointer empties it, so this has to follow the last reading of the layer. The node
    // now shares ownership and keeps the source layer alive.
    node->sketchLayer = std::move(layer);
    return node;
}

std::shared_ptr<const Layer> sketchLayer(const ModelKit::Layer& layer) {
    // Only makeLayer attaches anything, and always a QuarvelKit::Layer.
    return std::static_pointer_cast<const Layer>(layer.sketchLayer);
}

} // namespace QuarvelKit
