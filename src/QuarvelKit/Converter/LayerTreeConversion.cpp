#include "QuarvelKit/Converter/LayerTreeConversion.hpp"

#include "ModelKit/Design/Destination.hpp"
#include "QuarvelKit/Converter/LayerAdjustment.hpp"
#include "QuarvelKit/Converter/Orders.hpp"
#include "QuarvelKit/Converter/RenderBounds.hpp"
#include "QuarvelKit/Converter/ResizingConstraints.hpp"
#include "QuarvelKit/Converter/SymbolLookup.hpp"
#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>
#include <array>

namespace QuarvelKit {

namespace {

using platform::Rect;
using GroupKind = ModelKit::Layer::Kind::Group;
using InteractionLevel = ModelKit::Layer::InteractionLevel;

const LayerPluginUserInfo::Tindrel* tindrel(const Layer& layer) {
    return layer.pluginUserInfo && layer.pluginUserInfo->tindrel ? &*layer.pluginUserInfo->tindrel : nullptr;
}

// The frame of the symbol instance that Sketch detached the layer from.
std::optional<Rect> detachedInstanceFrame(const Layer& layer) {
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->sketchDetach ||
        !layer.pluginUserInfo->sketchDetach->symbolInstance) {
        return std::nullopt;
    }
    return layer.pluginUserInfo->sketchDetach->symbolInstance->frame;
}

bool hasSameSize(const Rect& first, const Rect& second) {
    return first.width() == second.width() && first.height() == second.height();
}

// The part of the frame inside the rectangle. Along an axis on which the rectangle cuts nothing the frame keeps its
// own numbers: working out its far edge and back would change by a rounding step a width or height that needs no
// change.
Rect clippedTo(const Rect& frame, const Rect& rectangle) {
    Rect clipped = frame.intersection(rectangle);
    if (clipped.isNull()) {
        return clipped;
    }
    Rect whole = frame.standardized();
    if (whole.minX() >= rectangle.minX() && whole.maxX() <= rectangle.maxX()) {
        clipped.origin.x = whole.origin.x;
        clipped.size.width = whole.size.width;
    }
    if (whole.minY() >= rectangle.minY() && whole.maxY() <= rectangle.maxY()) {
        clipped.origin.y = whole.origin.y;
        clipped.size.height = whole.size.height;
    }
    return clipped;
}

Rect clipped(Rect frame, const std::vector<Rect>& bounds, const std::optional<Rect>& mask) {
    for (const auto& rectangle : bounds) {
        frame = clippedTo(frame, rectangle);
    }
    return mask ? clippedTo(frame, *mask) : frame;
}

// Only a clip that leaves nothing at all drops a layer: a line of zero width still shows.
bool isClippedAway(const Rect& frame) {
    return frame.width() == 0 && frame.height() == 0;
}

bool excludesSublayers(const Layer& layer) {
    return layer.name.starts_with(Quarvel::excludeSublayersPrefix);
}

bool isContainer(const Layer& layer) {
    return layer.kind && (layer.kind->as<Layer::Kind::Symbol>() || layer.kind->as<Layer::Kind::Group>() ||
                          layer.kind->as<Layer::Kind::Artboard>());
}

// Instances count as virtual components only inside screens that are drawn as a whole.
bool recordsVirtualComponents(const Layer& rootLayer) {
    if (!rootLayer.kind) {
        return false;
    }
    if (rootLayer.kind->as<Layer::Kind::Artboard>()) {
        return true;
    }
    auto group = rootLayer.kind->as<Layer::Kind::Group>();
    return group && group->behavior != Layer::Kind::GroupBehavior::group;
}

} // namespace

LayerTreeConversion::LayerTreeConversion(Settings settings, const NameIndex& names,
                                         VirtualComponents& virtualComponents, OutputBudget& budget)
    : settings_(std::move(settings)), names_(names), virtualComponents_(virtualComponents), budget_(budget),
      swatches_(settings_.source->document()), textStyles_(settings_.source->document()) {}

LayerTree LayerTreeConversion::convert(std::shared_ptr<const Layer> layer, std::shared_ptr<const Layer> rootLayer) {
    rootLayer_ = std::move(rootLayer);
    Placement placement{{Rect{{0, 0}, layer->frame.size}}, std::nullopt, std::nullopt, {0, 0}, true};
    std::array layers{std::move(layer)};
    LayerTree tree;
    tree.layers = models(layers, placement);
    tree.links = std::move(links_);
    links_.clear();
    containedBitmaps_.reset();
    drawnBounds_.reset();
    // A block lets go of its copies all at once, so none outlives its tree for a block shared with the next one.
    copies_ = {};
    return tree;
}

// Masks clip in stacking order: a mask clips the siblings stacked above it, which follow it in the document, up to
// one that breaks the mask chain. The converted siblings are listed left to right all the same.
LayerTreeConversion::Nodes LayerTreeConversion::models(std::span<const std::shared_ptr<const Layer>> layers,
                                                       const Placement& placement) {
    auto siblings = placedSiblings(layers, placement);
    sortInSiblingOrder(siblings, [](const PlacedSibling& sibling) -> const Layer& { return *sibling.stored; });
    Nodes nodes;
    nodes.reserve(siblings.size());
    for (const auto& sibling : siblings) {
        if (auto node = convertSibling(sibling, placement)) {
            nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

// The siblings that show, in document order. Each is placed from its own adjusted copy, also when siblings share an
// identifier. Adjusting leaves alone what decides whether a sibling shows, so only the siblings that show are
// adjusted.
std::vector<LayerTreeConversion::PlacedSibling>
LayerTreeConversion::placedSiblings(std::span<const std::shared_ptr<const Layer>> layers, const Placement& placement) {
    std::vector<PlacedSibling> placed;
    placed.reserve(layers.size());
    std::optional<Rect> mask = placement.maskFrame;
    for (const auto& sibling : layers) {
        if (sibling->isEphemeral()) {
            continue;
        }
        Rect frame = adjustedFrame(*sibling, placement);
        SiblingFrames frames{frame, frame};
        if (auto instanceFrame = detachedInstanceFrame(*sibling);
            instanceFrame && !hasSameSize(frame, *instanceFrame)) {
            frames.workingFrame = *instanceFrame;
            frames.isDetachResized = true;
        }
        if (sibling->breaksMask) {
            mask = placement.maskFrame;
        }
        frames.workingFrame = clipped(frames.workingFrame, placement.bounds, mask);
        if (isClippedAway(frames.workingFrame)) {
            continue;
        }
        // A hidden mask clips all the same.
        if (sibling->masks) {
            mask = frames.workingFrame;
        }
        if (!sibling->isVisible) {
            continue;
        }
        auto layer =
            adjustedLayer(*sibling, frame, parents_, swatches_, textStyles_, Quarvel::excludedFontNames, copies_);
        layer->frame = frames.workingFrame;
        placed.push_back({sibling.get(), std::move(layer), frames, mask});
    }
    return placed;
}

// The sibling's frame in the space of its design-model parent, mirrored inside its parent container for every
// odd number of flips above it.
Rect LayerTreeConversion::adjustedFrame(const Layer& layer, const Placement& placement) const {
    if (placement.placesAtOrigin) {
        return Rect{{0, 0}, layer.frame.size};
    }
    Rect frame = layer.frame.offsetBy(placement.offset.x, placement.offset.y);
    if (!placement.superlayerResizedSize || flips_.empty()) {
        return frame;
    }
    if (flips_.back().horizontal) {
        frame.origin.x = placement.superlayerResizedSize->width - frame.maxX();
    }
    if (flips_.back().vertical) {
        frame.origin.y = placement.superlayerResizedSize->height - frame.maxY();
    }
    return frame;
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::convertSibling(const PlacedSibling& sibling,
                                                                     const Placement& placement) {
    const auto& layer = sibling.layer;
    std::shared_ptr<ModelKit::Layer> node;
    if (isContainer(*layer)) {
        node = container(sibling, placementBelow(placement, sibling.mask, sibling.frames));
    } else if (!layer->kind || !layer->kind->as<Layer::Kind::Hotspot>()) {
        node = plainLayer(layer);
    }
    if (node) {
        finish(*node, *layer);
        budget_.charge(*node);
    }
    appendLink(*layer, node.get(), sibling.frames.workingFrame);
    return node;
}

// The sublayers' frames are relative to the origin of the frame their container was adjusted for; the node stands
// where the part that shows begins.
LayerTreeConversion::Placement LayerTreeConversion::placementBelow(const Placement& placement,
                                                                   const std::optional<Rect>& mask,
                                                                   const SiblingFrames& frames) {
    const Rect& working = frames.workingFrame;
    const Rect& adjusted = frames.adjustedFrame;
    Placement below;
    // With room for the clip of a container that clips its contents.
    below.bounds.reserve(placement.bounds.size() + 1);
    for (const auto& rectangle : placement.bounds) {
        below.bounds.push_back(rectangle.offsetBy(-working.minX(), -working.minY()));
    }
    if (mask) {
        below.maskFrame = mask->offsetBy(-working.minX(), -working.minY());
    }
    below.superlayerResizedSize = adjusted.size;
    below.offset = {adjusted.minX() - working.minX(), adjusted.minY() - working.minY()};
    return below;
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::plainLayer(const std::shared_ptr<const Layer>& layer) {
    auto node = makeLayer(layer, settings_.options, settings_.fontProvider);
    node->exportsBitmap = !layer->exportFormats.empty() && layer->hasBitmap();
    return node;
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::container(const PlacedSibling& sibling,
                                                                Placement childPlacement) {
    const auto& layer = sibling.layer;
    if (auto symbol = layer->kind->as<Layer::Kind::Symbol>()) {
        auto converted =
            sublayerModels(sibling, symbol->properties->layers, std::move(childPlacement), symbol->shouldClipContents);
        return symbolMaster(sibling, *symbol, std::move(converted));
    }
    if (auto groupKind = layer->kind->as<Layer::Kind::Group>()) {
        auto converted =
            sublayerModels(sibling, groupKind->layers, std::move(childPlacement), groupKind->shouldClipContents);
        return group(sibling, *groupKind, std::move(converted));
    }
    const auto& artboardKind = *layer->kind->as<Layer::Kind::Artboard>();
    auto converted = sublayerModels(sibling, artboardKind.properties->layers, std::move(childPlacement), true);
    return artboard(layer, artboardKind, std::move(converted));
}

LayerTreeConversion::Nodes LayerTreeConversion::sublayerModels(const PlacedSibling& sibling,
                                                               std::span<const std::shared_ptr<const Layer>> sublayers,
                                                               Placement childPlacement, bool clipsContents) {
    const auto& layer = sibling.layer;
    if (clipsContents) {
        childPlacement.bounds.insert(childPlacement.bounds.begin(),
                                     Rect::make(0, 0, layer->frame.width(), layer->frame.height()));
    }
    Flips above = flips_.empty() ? Flips{} : flips_.back();
    parents_.push_back(ParentLayer(parents_, layer, settings_.source));
    flips_.push_back({above.horizontal != layer->isFlippedHorizontal, above.vertical != layer->isFlippedVertical});
    containedBitmaps_.enter(*sibling.stored, *layer);
    auto converted = models(sublayers, childPlacement);
    containedBitmaps_.leave();
    parents_.pop_back();
    flips_.pop_back();
    return converted;
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::symbolMaster(const PlacedSibling& sibling,
                                                                   const Layer::Kind::Symbol& symbol, Nodes sublayers) {
    const auto& layer = sibling.layer;
    auto node = makeLayer(layer, settings_.options, settings_.fontProvider);
    node->exportsBitmap =
        !layer->exportFormats.empty() && containedBitmaps_.containsBitmap(*sibling.stored, symbol.properties->layers);
    GroupKind kind;
    kind.componentIdentifier = ModelKit::Identifier(symbol.identifier);
    kind.componentName =
        Quarvel::versionCollectionName(*layer, !settings_.options.contains(QuarvelOptions::keepGroupedSymbolNames));
    if (excludesSublayers(*layer)) {
        leaveOut(sublayers);
        kind.interactionLevel = InteractionLevel::bottom;
        return groupNode(std::move(node), std::move(kind), {});
    }
    if (!layer->exportFormats.empty()) {
        kind.interactionLevel = InteractionLevel::top;
    } else if (symbol.properties->backgroundColor) {
        kind.interactionLevel = InteractionLevel::bottom;
    }
    return groupNode(std::move(node), std::move(kind), std::move(sublayers));
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::group(const PlacedSibling& sibling,
                                                            const Layer::Kind::Group& groupKind, Nodes sublayers) {
    const auto& layer = sibling.layer;
    auto identity = ComponentIdentity::of(
        *layer, [this](const std::string& symbolIdentifier) { return symbolMasterLayer(symbolIdentifier); },
        settings_.libraryNamesBySymbolIdentifier, settings_.options);
    auto shown = layer;
    if (identity.layerName || identity.exportFormats) {
        Layer copy = *layer;
        copy.name = identity.layerName.value_or(copy.name);
        copy.exportFormats = identity.exportFormats.value_or(copy.exportFormats);
        shown = std::make_shared<const Layer>(std::move(copy));
    }
    auto node = makeLayer(shown, settings_.options, settings_.fontProvider);
    // The design layer refers to the layer it was converted from rather than to the copy that names it after its
    // symbol: nothing read through that reference depends on the name, and a long symbol name would be held twice
    // by each of many detached groups.
    node->sketchLayer = layer;
    node->exportsBitmap =
        !shown->exportFormats.empty() && containedBitmaps_.containsBitmap(*sibling.stored, groupKind.layers);
    bool isInteractive = groupKind.behavior != Layer::Kind::GroupBehavior::group || sibling.frames.isDetachResized;
    if (auto plugin = tindrel(*layer); plugin && plugin->isInteractive) {
        isInteractive = *plugin->isInteractive;
    }
    recordVirtualComponent(identity);
    GroupKind kind{{}, identity.identifier, identity.name, identity.source, std::nullopt, std::nullopt};
    if (excludesSublayers(*shown)) {
        leaveOut(sublayers);
        kind.interactionLevel = InteractionLevel::bottom;
        return groupNode(std::move(node), std::move(kind), {});
    }
    if (!shown->exportFormats.empty()) {
        kind.interactionLevel = InteractionLevel::top;
    } else if (isInteractive) {
        kind.interactionLevel = InteractionLevel::bottom;
    }
    return groupNode(std::move(node), std::move(kind), std::move(sublayers));
}

std::shared_ptr<ModelKit::Layer> LayerTreeConversion::artboard(const std::shared_ptr<const Layer>& layer,
                                                               const Layer::Kind::Artboard& artboardKind,
                                                               Nodes sublayers) {
    auto node = makeLayer(layer, settings_.options, settings_.fontProvider);
    GroupKind kind;
    if (artboardKind.properties->backgroundColor) {
        kind.interactionLevel = InteractionLevel::bottom;
    }
    return groupNode(std::move(node), std::move(kind), std::move(sublayers));
}

// The sublayers of a container taken without them were converted for the links and components they hold alone.
void LayerTreeConversion::leaveOut(const Nodes& sublayers) {
    for (const auto& sublayer : sublayers) {
        budget_.refund(*sublayer);
    }
}

// The render frame covers what the group's perceivable descendants draw beyond its frame, in whole numbers
// measured from the group's own origin. What they draw is kept for the group above.
std::shared_ptr<ModelKit::Layer> LayerTreeConversion::groupNode(std::shared_ptr<ModelKit::Layer> node, GroupKind kind,
                                                                Nodes sublayers) {
    kind.layers = std::move(sublayers);
    node->setKind(std::move(kind));
    node->renderFrame = renderFrame(node->frame, drawnBounds_.integralBelow(*node));
    return node;
}

void LayerTreeConversion::finish(ModelKit::Layer& node, const Layer& layer) const {
    adjustTextRuns(node, layer);
    setSharedStyle(node, layer);
    node.constraints = constraints(layer, relatedLayerSourceIdentifier(parents_));
    setFlexChildProperties(node, layer);
}

void LayerTreeConversion::adjustTextRuns(const ModelKit::Layer& node, const Layer& layer) const {
    const auto* text = node.kind() ? node.kind()->asText() : nullptr;
    if (!text) {
        return;
    }
    std::optional<ModelKit::TextStyle::VerticalAlignment> verticalAlignment;
    if (layer.style && layer.style->textStyle && layer.style->textStyle->verticalAlignment) {
        verticalAlignment =
            caseAtSamePosition<ModelKit::TextStyle::VerticalAlignment>(*layer.style->textStyle->verticalAlignment);
    }
    for (const auto& run : text->rangedTextStyles) {
        if (auto fontName = names_.adjustedFontName(*run->textStyle)) {
            run->textStyle->setFontName(std::move(*fontName));
        }
        if (verticalAlignment) {
            run->textStyle->setVerticalAlignment(verticalAlignment);
        }
    }
}

void LayerTreeConversion::setSharedStyle(ModelKit::Layer& node, const Layer& layer) const {
    if (!layer.sharedStyleIdentifier) {
        return;
    }
    const std::string& identifier = *layer.sharedStyleIdentifier;
    if (node.kind() && node.kind()->asText()) {
        node.textStyleSourceIdentifier = ModelKit::Identifier(identifier);
        node.textStyleName = names_.textStyleName(identifier);
        return;
    }
    node.styleSourceIdentifier = ModelKit::Identifier(identifier);
    node.styleName = names_.layerStyleName(identifier);
}

// A child of a flex layout grows along the main axis and stretches across it when it fills its parent that way.
void LayerTreeConversion::setFlexChildProperties(ModelKit::Layer& node, const Layer& layer) const {
    if (parents_.empty() || !layer.horizontalSizingMode || !layer.verticalSizingMode) {
        return;
    }
    const auto& parentLayout = parents_.back().layer->groupLayout;
    const auto* flex = parentLayout ? parentLayout->flex() : nullptr;
    if (!flex) {
        return;
    }
    bool isHorizontal = flex->direction == LayerGroupLayout::FlexDirection::horizontal;
    auto mainAxis = isHorizontal ? *layer.horizontalSizingMode : *layer.verticalSizingMode;
    auto crossAxis = isHorizontal ? *layer.verticalSizingMode : *layer.horizontalSizingMode;
    node.layoutGrow = mainAxis == Layer::SizingMode::fill ? 1 : 0;
    node.layoutAlignment = crossAxis == Layer::SizingMode::fill ? ModelKit::Layout::Alignment::stretch
                                                                : ModelKit::Layout::Alignment::inherit;
}

// Links are placed in the space of the collection's top-level layer.
void LayerTreeConversion::appendLink(const Layer& layer, const ModelKit::Layer* node, const Rect& workingFrame) {
    if (!layer.connection || !layer.connection->destinationArtboardIdentifier) {
        return;
    }
    const std::string& destinationIdentifier = *layer.connection->destinationArtboardIdentifier;
    std::shared_ptr<ModelKit::Destination> destination;
    if (destinationIdentifier == Quarvel::previousDestinationArtboardIdentifier) {
        destination = ModelKit::Destination::make(ModelKit::Destination::Kind::Previous{});
    } else if (auto name = names_.artboardName(destinationIdentifier)) {
        destination = ModelKit::Destination::make(
            ModelKit::Destination::Kind::Screen{std::move(*name), ModelKit::Identifier(destinationIdentifier)});
    } else {
        return;
    }
    Rect frame = workingFrame;
    for (const auto& parent : parents_) {
        frame = frame.offsetBy(parent.layer->frame.origin.x, parent.layer->frame.origin.y);
    }
    std::optional<ModelKit::Identifier> layerSourceIdentifier;
    if (node) {
        layerSourceIdentifier = node->sourceIdentifier;
    }
    auto link = ModelKit::Link::make(std::nullopt, std::move(layerSourceIdentifier), frame, destination);
    budget_.charge(*link);
    links_.push_back(std::move(link));
}

void LayerTreeConversion::recordVirtualComponent(const ComponentIdentity& identity) {
    if (!identity.identifier || !identity.name || !recordsVirtualComponents(*rootLayer_)) {
        return;
    }
    virtualComponents_.record(*identity.identifier, *identity.name, ModelKit::Identifier(rootLayer_->identifier));
}

std::shared_ptr<const Layer> LayerTreeConversion::symbolMasterLayer(const std::string& symbolIdentifier) {
    auto [entry, isNew] = symbolMasters_.try_emplace(symbolIdentifier);
    if (isNew) {
        auto found = symbol(symbolIdentifier, settings_.source, {}, settings_.libraryPaths);
        entry->second = found ? found->symbol : nullptr;
    }
    return entry->second;
}

} // namespace QuarvelKit
