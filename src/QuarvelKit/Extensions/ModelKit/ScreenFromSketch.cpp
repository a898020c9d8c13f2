/*
 * Wraps one Sketch layer as a screen. The layer's kind yields a set of artboard properties,
 * makeVersion turns these into the single version with its snapshot, and the screen takes that
 * version together with the layer's name and identifier. A missing kind, or one without such
 * properties, stops the process before any version is made.
 */
#include "QuarvelKit/Extensions/ModelKit/ScreenFromSketch.hpp"

#include "Platform/FatalError.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionFromSketch.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <optional>
#include <string>

namespace QuarvelKit {

namespace {

// A frame or graphic group exports its background like an artboard but stores no colour of its own.
ArtboardProperties groupProperties(const Layer::Kind::Group& group) {
    return {group.layers, group.exportsBackgroundColor, std::nullopt, group.layout, group.horizontalOffset};
}

// Symbols and artboards share the properties they already hold, while a group gets a set built on
// the spot; a plain group falls through to the fatal error.
std::shared_ptr<const ArtboardProperties> screenProperties(const Layer::Kind& kind) {
    if (const auto* symbol = kind.as<Layer::Kind::Symbol>()) {
        return symbol->properties;
    }
    if (const auto* artboard = kind.as<Layer::Kind::Artboard>()) {
        return artboard->properties;
    }
    const auto* group = kind.as<Layer::Kind::Group>();
    if (group && group->behavior != Layer::Kind::GroupBehavior::group) {
        return std::make_shared<const ArtboardProperties>(groupProperties(*group));
    }
    platform::fatalError("Screen for " + std::string(kindCaseName(kind)) + " failed");
}

} // namespace

std::shared_ptr<ModelKit::Screen> makeScreen(const Layer& layer, QuarvelOptions options) {
    if (!layer.kind) {
        platform::fatalError("Initializing screen failed with unknown layer kind");
    }
    auto name = Quarvel::versionCollectionName(layer, false);
    // The properties may exist only for this call: the temporary pointer keeps them alive until
    // makeVersion returns.
    auto version = makeVersion(layer, *screenProperties(*layer.kind), options);
    return ModelKit::Screen::make({.identifier = options.localIdentifier(),
                                   .name = std::move(name),
                                   .latestVersion = std::move(version),
                                   .sourceIdentifier = ModelKit::Identifier(layer.identifier)});
}

} // namespace QuarvelKit
