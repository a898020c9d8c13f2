#include "QuarvelKit/Quarvel.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/SourceFile.hpp"
#include "QuarvelKit/Converter/BitmapFlags.hpp"
#include "QuarvelKit/Converter/LayerTreeConversion.hpp"
#include "QuarvelKit/Converter/NameIndex.hpp"
#include "QuarvelKit/Converter/Orders.hpp"
#include "QuarvelKit/Converter/OverlappingSiblings.hpp"
#include "QuarvelKit/Converter/PositionSort.hpp"
#include "QuarvelKit/Converter/VirtualComponents.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionCollectionFromSketch.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

bool isArtboard(const Layer& layer) {
    return layer.kind && layer.kind->as<Layer::Kind::Artboard>();
}

std::optional<std::string> exportIdentifier(const Layer& layer) {
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->tindrel) {
        return std::nullopt;
    }
    return layer.pluginUserInfo->tindrel->exportIdentifier;
}

std::shared_ptr<ModelKit::SourceFile> sourceFile(const Document& document, const Page& page, const Layer& layer,
                                                 const std::optional<std::string>& shareIdentifier,
                                                 const std::optional<std::string>& sourceFileName) {
    std::optional<ModelKit::Identifier> share;
    if (shareIdentifier) {
        share = ModelKit::Identifier(*shareIdentifier);
    }
    return ModelKit::SourceFile::make(ModelKit::Identifier(document.identifier), sourceFileName,
                                      ModelKit::Identifier(page.identifier), page.name, std::nullopt,
                                      layer.frame.origin, std::move(share));
}

void storeTree(ModelKit::Snapshot& snapshot, LayerTree tree) {
    auto flattened = ModelKit::Layer::flattenedLayersAndComponentIdentifiersAndNames(tree.layers, {0, 0});
    setBitmapFlags(snapshot, flattened.flattenedLayers);
    // Nothing reads the Sketch layers after the bitmap flags; the output of large documents is written with
    // their memory free.
    for (const auto& layer : flattened.flattenedLayers) {
        layer->sketchLayer.reset();
    }
    snapshot.setLayers(std::move(tree.layers));
    if (!tree.links.empty()) {
        snapshot.links = std::move(tree.links);
    }
    if (!flattened.componentNames.empty()) {
        snapshot.componentNames = componentNameOrder(flattened.componentNames);
    }
    if (!flattened.componentIdentifiers.empty()) {
        snapshot.componentIdentifiers = componentIdentifierOrder(flattened.componentIdentifiers);
    }
}

std::vector<std::shared_ptr<ModelKit::VersionCollection>>
collectionsInOrder(std::vector<VersionCollectionWithFrame> found, Quarvel::SortKind sortKind) {
    if (sortKind == Quarvel::SortKind::position) {
        found = sortVersionCollectionsByPosition(std::move(found));
    }
    std::vector<std::shared_ptr<ModelKit::VersionCollection>> collections;
    collections.reserve(found.size());
    for (auto& element : found) {
        collections.push_back(std::move(element.versionCollection));
    }
    if (sortKind == Quarvel::SortKind::reverseLayerList) {
        std::reverse(collections.begin(), collections.end());
    } else if (sortKind == Quarvel::SortKind::name) {
        sortByName(collections, [](const auto& collection) -> const std::string& { return collection->name; });
    }
    return collections;
}

// The layer with all the layers below it; walked without recursion, since pages may nest as deep as the reader
// allows.
std::size_t treeLayerCount(const std::shared_ptr<const Layer>& layer) {
    std::size_t count = 0;
    std::vector<const Layer*> pending{layer.get()};
    while (!pending.empty()) {
        const Layer* next = pending.back();
        pending.pop_back();
        ++count;
        if (const auto* sublayers = next->sublayers()) {
            for (const auto& sublayer : *sublayers) {
                pending.push_back(sublayer.get());
            }
        }
    }
    return count;
}

} // namespace

std::size_t Quarvel::layerCount() const {
    std::size_t count = 0;
    for (const auto& page : defaultSource_->pages()) {
        for (const auto& layer : page.layers) {
            count += treeLayerCount(layer);
        }
    }
    return count;
}

std::size_t Quarvel::overlappingLayerCopyCount(const std::vector<std::string>& identifiers, std::size_t limit) const {
    std::size_t copied = 0;
    for (const auto& [page, layers] : versionCollectionLayers(identifiers, defaultSource_->pages())) {
        std::optional<OverlappingSiblings> overlappingSiblings;
        std::vector<std::optional<std::size_t>> treeLayerCounts;
        for (const auto& layer : layers) {
            if (!isArtboard(*layer)) {
                continue;
            }
            if (!overlappingSiblings) {
                overlappingSiblings.emplace(page.layers);
                treeLayerCounts.resize(page.layers.size());
            }
            for (auto position : overlappingSiblings->addedPositions(*layer)) {
                auto& count = treeLayerCounts[position];
                if (!count) {
                    count = treeLayerCount(page.layers[position]);
                }
                copied += *count;
            }
            if (copied > limit) {
                return copied;
            }
        }
    }
    return copied;
}

Quarvel::VersionCollectionsAndVirtualComponents
Quarvel::versionCollectionsAndVirtualComponents(const std::vector<std::string>& identifiers,
                                                const std::optional<std::string>& shareIdentifier,
                                                const std::optional<std::string>& sourceFileName) const {
    NameIndex names(*defaultSource_);
    VirtualComponents virtualComponents;
    LayerTreeConversion conversion(
        {defaultSource_, libraryPaths_, libraryNamesBySymbolIdentifier_, options_, *fontProvider_}, names,
        virtualComponents);
    VersionCollectionsAndVirtualComponents result;
    std::vector<VersionCollectionWithFrame> found;
    for (const auto& [page, layers] : versionCollectionLayers(identifiers, defaultSource_->pages())) {
        std::optional<OverlappingSiblings> overlappingSiblings;
        for (const auto& layer : layers) {
            auto collection = makeVersionCollection(*layer, options_);
            std::shared_ptr<const Layer> converted;
            if (isArtboard(*layer)) {
                if (auto identifier = exportIdentifier(*layer)) {
                    result.exportIdentifierBySourceIdentifier.insert_or_assign(layer->identifier, *identifier);
                }
                if (!overlappingSiblings) {
                    overlappingSiblings.emplace(page.layers);
                }
                converted = overlappingSiblings->artboardAtOrigin(*layer);
            } else {
                converted = layerAtOrigin(*layer);
            }
            auto& snapshot = *collection->latestVersion()->snapshot();
            snapshot.sourceFile = sourceFile(defaultSource_->document(), page, *layer, shareIdentifier, sourceFileName);
            storeTree(snapshot, conversion.convert(std::move(converted), layer));
            found.push_back({collection, layer->frame});
        }
    }
    result.virtualComponents = virtualComponents.components();
    result.versionCollections = collectionsInOrder(std::move(found), sortKind_);
    return result;
}

} // namespace QuarvelKit
