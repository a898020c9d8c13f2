/*
 * Wraps a symbol master in a component that holds one version. The layer's kind is checked before
 * anything is built, since the version needs the symbol's properties; the name and the version are
 * then made from the same layer, whose Sketch identifier is kept as the source identifier.
 */
#include "QuarvelKit/Extensions/ModelKit/ComponentFromSketch.hpp"

#include "Platform/FatalError.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionFromSketch.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <optional>
#include <string>

namespace QuarvelKit {

std::shared_ptr<ModelKit::Component> makeComponent(const Layer& layer, QuarvelOptions options) {
    if (!layer.kind) {
        platform::fatalError("Initializing component failed with unknown layer kind");
    }
    const auto* symbol = layer.kind->as<Layer::Kind::Symbol>();
    if (!symbol) {
        platform::fatalError("Component for " + std::string(kindCaseName(*layer.kind)) + " failed");
    }
    // The option is negated: the argument is true, asking for the shortened name, when
    // keepGroupedSymbolNames is absent.
    auto name = Quarvel::versionCollectionName(layer, !options.contains(QuarvelOptions::keepGroupedSymbolNames));
    auto version = makeVersion(layer, *symbol->properties, options);
    return ModelKit::Component::make({.identifier = options.localIdentifier(),
                                      .name = std::move(name),
                                      .description = "",
                                      .latestVersion = std::move(version),
                                      .sourceIdentifier = ModelKit::Identifier(layer.identifier)});
}

} // namespace QuarvelKit
