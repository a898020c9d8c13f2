/*
 * Builds the version and snapshot that screens and components are based on. The snapshot comes
 * first, with its size from the layer's frame and its background and grid from helpers that return
 * null when there is nothing to carry over; the version then takes ownership of it. The kind names
 * used in fatal messages are kept here as well.
 */
#include "QuarvelKit/Extensions/ModelKit/VersionFromSketch.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "QuarvelKit/Extensions/ModelKit/ColorFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/GridFromSketch.hpp"

#include <iterator>
#include <optional>
#include <variant>
#include <vector>

namespace QuarvelKit {

namespace {

// Looks at the first fill alone: a colour further down the list is not considered. The pointer
// leads into the layer and is valid only as long as the layer is.
const Color* firstFillColor(const Layer& layer) {
    if (!layer.style || layer.style->fills.empty() || !layer.style->fills.front().kind) {
        return nullptr;
    }
    return layer.style->fills.front().kind->color();
}

// Without the export flag there is no background, whatever colours exist. With it, a red first
// fill wins over a stored white. Groups store no colour, so theirs can come only from the fill.
std::shared_ptr<ModelKit::Color> backgroundColor(const Layer& layer, const ArtboardProperties& properties,
                                                 QuarvelOptions options) {
    if (!properties.exportsBackgroundColor) {
        return nullptr;
    }
    const Color* color = firstFillColor(layer);
    if (!color && properties.backgroundColor) {
        color = &*properties.backgroundColor;
    }
    return color ? makeColor(*color, options) : nullptr;
}

std::shared_ptr<ModelKit::Grid> grid(const ArtboardProperties& properties, QuarvelOptions options) {
    if (!properties.layout) {
        return nullptr;
    }
    return makeGrid(*properties.layout, properties.horizontalOffset, options);
}

} // namespace

std::shared_ptr<ModelKit::Version> makeVersion(const Layer& layer, const ArtboardProperties& properties,
                                               QuarvelOptions options) {
    // Layers and links start out empty rather than absent, ready to be filled later.
    auto snapshot = ModelKit::Snapshot::make({.identifier = options.localIdentifier(),
                                              .size = platform::Size{layer.frame.width(), layer.frame.height()},
                                              .source = ModelKit::Snapshot::Source::sketch,
                                              .backgroundColor = backgroundColor(layer, properties, options),
                                              .grid = grid(properties, options),
                                              .assets = ModelKit::Snapshot::Assets{},
                                              .layers = ModelKit::Snapshot::Layers{},
                                              .links = std::vector<std::shared_ptr<ModelKit::Link>>{}});
    return ModelKit::Version::make({.identifier = options.localIdentifier(),
                                    .snapshot = std::move(snapshot),
                                    .createDate = options.creationDate()});
}

std::string_view kindCaseName(const Layer::Kind& kind) {
    // Indexed by the variant's position, so the order must follow its alternatives: index 4 is
    // "symbol". The assertion compares only the counts and would not notice two swapped entries.
    static constexpr std::string_view names[] = {"shape", "shapeGroup", "text",   "slice",  "symbol",
                                                 "group", "artboard",   "bitmap", "hotspot"};
    static_assert(std::size(names) == std::variant_size_v<decltype(kind.value)>);
    return names[kind.value.index()];
}

} // namespace QuarvelKit
