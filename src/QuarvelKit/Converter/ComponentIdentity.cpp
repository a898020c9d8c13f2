/*
 * Works out which component a group stands for from the records that plugins left on its layer. A
 * record that names the component itself is tried first, then a detached symbol's identifier,
 * which the caller's lookup turns into a master whose name and export formats fill the identity.
 * The source, library or local, is added last and only to an identity that has an identifier or a
 * name, so a group that matches neither way comes back empty.
 */
#include "QuarvelKit/Converter/ComponentIdentity.hpp"

#include "QuarvelKit/Quarvel.hpp"

namespace QuarvelKit {

namespace {

const LayerPluginUserInfo::Tindrel* tindrel(const Layer& layer) {
    return layer.pluginUserInfo && layer.pluginUserInfo->tindrel ? &*layer.pluginUserInfo->tindrel : nullptr;
}

std::optional<std::string> sketchDetachSymbolIdentifier(const Layer& layer) {
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->sketchDetach || !layer.pluginUserInfo->sketchDetach->symbol) {
        return std::nullopt;
    }
    return layer.pluginUserInfo->sketchDetach->symbol->symbolIdentifier;
}

// Sketch's detach record wins over Anima's when a layer carries both.
std::optional<std::string> detachedSymbolIdentifier(const Layer& layer) {
    if (auto identifier = sketchDetachSymbolIdentifier(layer)) {
        return identifier;
    }
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->anima) {
        return std::nullopt;
    }
    return layer.pluginUserInfo->anima->detachedSymbolIdentifier;
}

// Only one leading prefix is taken off; the same text further on stays part of the name.
std::string withoutExcludeSublayersPrefix(std::string name) {
    if (name.starts_with(Quarvel::excludeSublayersPrefix)) {
        name.erase(0, Quarvel::excludeSublayersPrefix.size());
    }
    return name;
}

ComponentIdentity identityOfMaster(const Layer& group, const Layer& master, QuarvelOptions options) {
    ComponentIdentity identity;
    identity.identifier = ModelKit::Identifier(master.identifier);
    identity.name = Quarvel::versionCollectionName(master, !options.contains(QuarvelOptions::keepGroupedSymbolNames));
    if (!options.contains(QuarvelOptions::useSymbolInstanceNames)) {
        identity.layerName = master.name;
    }
    if (group.exportFormats.empty() && !master.exportFormats.empty()) {
        identity.exportFormats = std::vector{master.exportFormats.front()};
    }
    return identity;
}

// The plugin's library name wins. Otherwise the table is asked with the Sketch detach identifier
// alone, so a group known only by Anima's record counts as local.
ModelKit::ComponentSource componentSource(const Layer& group,
                                          const ComponentIdentity::LibraryNamesBySymbolIdentifier& libraryNames) {
    if (auto plugin = tindrel(group); plugin && plugin->libraryName) {
        return ModelKit::ComponentSource::library(plugin->libraryName);
    }
    auto symbolIdentifier = sketchDetachSymbolIdentifier(group);
    if (!symbolIdentifier) {
        return ModelKit::ComponentSource::local();
    }
    auto libraryName = libraryNames.find(*symbolIdentifier);
    if (libraryName == libraryNames.end()) {
        return ModelKit::ComponentSource::local();
    }
    return ModelKit::ComponentSource::library(libraryName->second);
}

ComponentIdentity identityOfInstance(const Layer& group, const ComponentIdentity::SymbolMasterLookup& symbolMaster,
                                     QuarvelOptions options) {
    // A record without a component name is passed over, even if it has an identifier, and the
    // detach records decide. With a name, no master is looked up, so layerName and exportFormats
    // stay unset.
    if (auto plugin = tindrel(group); plugin && plugin->componentName) {
        ComponentIdentity identity;
        identity.identifier = plugin->componentIdentifier;
        identity.name = withoutExcludeSublayersPrefix(*plugin->componentName);
        return identity;
    }
    auto symbolIdentifier = detachedSymbolIdentifier(group);
    if (!symbolIdentifier) {
        return {};
    }
    auto master = symbolMaster(*symbolIdentifier);
    return master ? identityOfMaster(group, *master, options) : ComponentIdentity{};
}

} // namespace

ComponentIdentity ComponentIdentity::of(const Layer& group, const SymbolMasterLookup& symbolMaster,
                                        const LibraryNamesBySymbolIdentifier& libraryNamesBySymbolIdentifier,
                                        QuarvelOptions options) {
    auto identity = identityOfInstance(group, symbolMaster, options);
    if (identity.identifier || identity.name) {
        identity.source = componentSource(group, libraryNamesBySymbolIdentifier);
    }
    return identity;
}

} // namespace QuarvelKit
