/*
 * Decides whether a selected layer becomes a component or a screen and hands it to the matching
 * maker. Only a symbol can become a component, and only when the options ask for it.
 */
#include "QuarvelKit/Extensions/ModelKit/VersionCollectionFromSketch.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/FatalError.hpp"
#include "QuarvelKit/Extensions/ModelKit/ComponentFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/ScreenFromSketch.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionFromSketch.hpp"

#include <string>

namespace QuarvelKit {

namespace {

std::shared_ptr<ModelKit::VersionCollection> makeComponentOfSymbol(const Layer& layer, QuarvelOptions options) {
    auto component = makeComponent(layer, options);
    // The export flag is set on the finished component's snapshot, since makeVersion does not set
    // it.
    component->latestVersion()->snapshot()->isExportable = !layer.exportFormats.empty();
    return component;
}

// Accepts the same kinds that makeScreen can draw properties from; the two must change together.
bool isScreenLayer(const Layer::Kind& kind) {
    if (kind.as<Layer::Kind::Symbol>() || kind.as<Layer::Kind::Artboard>()) {
        return true;
    }
    const auto* group = kind.as<Layer::Kind::Group>();
    return group && group->behavior != Layer::Kind::GroupBehavior::group;
}

} // namespace

std::shared_ptr<ModelKit::VersionCollection> makeVersionCollection(const Layer& layer, QuarvelOptions options) {
    if (!layer.kind) {
        platform::fatalError("Generating version collection failed with unknown layer kind");
    }
    const Layer::Kind& kind = *layer.kind;
    // This test has to come before the screen check, which accepts symbols too and would turn each
    // one into a screen.
    if (kind.as<Layer::Kind::Symbol>() && options.contains(QuarvelOptions::convertSymbolsToComponents)) {
        return makeComponentOfSymbol(layer, options);
    }
    if (!isScreenLayer(kind)) {
        platform::fatalError("Version collection for " + std::string(kindCaseName(kind)) + " failed");
    }
    return makeScreen(layer, options);
}

} // namespace QuarvelKit
