/*
 * Takes the conversion from requested identifiers to finished screens and components.
 * pageLevelConversion selects the layers, makes a collection without a layer tree for each and
 * puts them in order; convert fills in the tree at one place, and release drops the references
 * held to it. Progress lives in PageLevelConversion::State, whose name index, virtual components
 * and output budget serve all the places. versionCollectionsAndVirtualComponents runs these steps
 * in one go, while layerCount and overlappingLayerCopies measure layers without converting them.
 */
#include "QuarvelKit/Quarvel.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/SourceFile.hpp"
#include "QuarvelKit/Converter/BitmapFlags.hpp"
#include "QuarvelKit/Converter/LayerTreeConversion.hpp"
#include "QuarvelKit/Converter/NameIndex.hpp"
#include "QuarvelKit/Converter/Orders.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"
#include "QuarvelKit/Converter/OverlappingSiblings.hpp"
#include "QuarvelKit/Converter/PositionSort.hpp"
#include "QuarvelKit/Converter/VirtualComponents.hpp"
#include "QuarvelKit/Extensions/ModelKit/VersionCollectionFromSketch.hpp"

#include "Platform/FatalError.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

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

// Nothing reads the Sketch layers after the bitmap flags; the output of large documents is written with their memory
// free, and the converter's copies of them go in blocks that every node of the tree shares in. Each node is listed
// among the flattened layers or the groups, or both.
void releaseSketchLayers(const ModelKit::Snapshot& snapshot) {
    // Both lists are dereferenced unchecked, so this can run only once setLayers has filled them.
    // A layer found in both is reset twice, which does no harm.
    for (const auto* layers : {&*snapshot.flattenedLayers, &*snapshot.groupLayers}) {
        for (const auto& layer : *layers) {
            layer->sketchLayer.reset();
        }
    }
}

void storeComponents(ModelKit::Snapshot& snapshot) {
    std::set<ModelKit::Identifier> identifiers;
    std::set<std::string> names;
    for (const auto& layer : *snapshot.groupLayers) {
        // Relies on groupLayers holding nothing but groups, as the result of asGroup is not
        // checked. The sets fold repeats: a component used ten times gives one name and one
        // identifier.
        const auto& group = *layer->kind()->asGroup();
        if (group.componentIdentifier) {
            identifiers.insert(*group.componentIdentifier);
        }
        if (group.componentName) {
            names.insert(*group.componentName);
        }
    }
    if (!names.empty()) {
        snapshot.componentNames = componentNameOrder(names);
    }
    if (!identifiers.empty()) {
        snapshot.componentIdentifiers = componentIdentifierOrder(identifiers);
    }
}

// The snapshot lists the tree's layers in draw order and its groups as it takes the tree, placing each layer in the
// snapshot's space; the bitmap flags and the components are read from those lists rather than from a walk of its own.
void storeTree(ModelKit::Snapshot& snapshot, LayerTree tree) {
    // The order of these steps matters. setLayers fills the lists that the next three read, and
    // the bitmap flags need the Sketch layers, so they must be set before those layers are
    // released.
    snapshot.setLayers(std::move(tree.layers));
    setBitmapFlags(snapshot, *snapshot.flattenedLayers);
    releaseSketchLayers(snapshot);
    storeComponents(snapshot);
    if (!tree.links.empty()) {
        snapshot.links = std::move(tree.links);
    }
}

// A selected layer with what converting it needs, before its collection holds a layer tree.
struct Selected {
    const Page* page;
    std::shared_ptr<const Layer> layer;
    std::shared_ptr<ModelKit::VersionCollection> collection;
    std::size_t selectionPosition;
};

// The order of the sort kind. Only the collections' frames and names decide it, and both are known before any
// layer tree is converted.
std::vector<Selected> inOrder(std::vector<Selected> selected, Quarvel::SortKind sortKind) {
    if (sortKind == Quarvel::SortKind::position) {
        std::vector<VersionCollectionWithFrame> found;
        found.reserve(selected.size());
        // The position sort hands back collections without their selected elements, so this map
        // leads from a collection to its element. A selection position works as an index into
        // selected because the vector still is in selection order here.
        std::unordered_map<const ModelKit::VersionCollection*, std::size_t> selectionPositions;
        for (const auto& element : selected) {
            found.push_back({element.collection, element.layer->frame});
            selectionPositions.emplace(element.collection.get(), element.selectionPosition);
        }
        std::vector<Selected> sorted;
        sorted.reserve(selected.size());
        for (const auto& element : sortVersionCollectionsByPosition(std::move(found))) {
            sorted.push_back(selected[selectionPositions.at(element.versionCollection.get())]);
        }
        return sorted;
    }
    // layerList needs no branch: the selection already has that order.
    if (sortKind == Quarvel::SortKind::reverseLayerList) {
        std::reverse(selected.begin(), selected.end());
    } else if (sortKind == Quarvel::SortKind::name) {
        sortByName(selected, [](const Selected& element) -> const std::string& { return element.collection->name; });
    }
    return selected;
}

// The layer with all the layers below it; walked without recursion, since pages may nest as deep as the reader
// allows.
std::size_t treeLayerCount(const std::shared_ptr<const Layer>& layer) {
    // The layer itself counts, so a group with two plain layers gives 3. Siblings are visited last
    // first, which makes no difference to a count.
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

// What one conversion keeps between calls. Members are initialised in the order they are declared,
// so names, virtualComponents and budget must stay ahead of conversion, which is constructed with
// them. The state sits behind a unique_ptr, so its address stays the same when the
// PageLevelConversion is moved.
struct Quarvel::PageLevelConversion::State {
    State(const Quarvel& converter, const std::optional<std::string>& shareIdentifier,
          const std::optional<std::string>& sourceFileName, std::size_t outputBytes)
        : source(converter.defaultSource_), names(*source), budget(outputBytes),
          conversion({source, converter.libraryPaths_, converter.libraryNamesBySymbolIdentifier_, converter.options_,
                      *converter.fontProvider_},
                     names, virtualComponents, budget),
          shareIdentifier(shareIdentifier), sourceFileName(sourceFileName) {}

    // Shared with the converter, so that the pages behind the raw pointers below live as long as
    // this state.
    std::shared_ptr<const Source> source;
    NameIndex names;
    VirtualComponents virtualComponents;
    OutputBudget budget;
    LayerTreeConversion conversion;
    std::optional<std::string> shareIdentifier;
    std::optional<std::string> sourceFileName;
    std::vector<Selected> selected;
    // Runs parallel to selected: the same place holds the same collection, and both become null on
    // release.
    std::vector<std::shared_ptr<ModelKit::VersionCollection>> collections;
    // Indexed by place in the final order, not by selection position.
    std::vector<bool> converted;
    std::map<std::string, std::string> exportIdentifierBySourceIdentifier;
    // The page-level siblings that may overlap artboards, indexed once per page on its first artboard and let go
    // with its last collection.
    std::unordered_map<const Page*, OverlappingSiblings> overlappingSiblings;
    // How many collections of each page are still to be converted; at zero the page's sibling
    // index can go.
    std::unordered_map<const Page*, std::size_t> unconvertedByPage;
};

Quarvel::PageLevelConversion::PageLevelConversion(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is complete; unique_ptr could not destroy it where the header merely
// declares it. A moved-from conversion has no state left and can only be assigned to or destroyed.
Quarvel::PageLevelConversion::~PageLevelConversion() = default;
Quarvel::PageLevelConversion::PageLevelConversion(PageLevelConversion&&) noexcept = default;
Quarvel::PageLevelConversion& Quarvel::PageLevelConversion::operator=(PageLevelConversion&&) noexcept = default;

const std::vector<std::shared_ptr<ModelKit::VersionCollection>>&
Quarvel::PageLevelConversion::versionCollections() const {
    return state_->collections;
}

void Quarvel::PageLevelConversion::convert(std::size_t position) {
    auto& state = *state_;
    // The position is not checked against the size, so it must be below that of
    // versionCollections(). This test precedes the next one: a place that was converted and then
    // released ends the process instead of returning quietly.
    if (!state.selected[position].collection) {
        platform::fatalError("A released version collection was asked to be converted.");
    }
    if (state.converted[position]) {
        return;
    }
    // Set before the work starts, so a place whose conversion throws is not tried again: a second
    // call would return above and leave the collection as the failure left it.
    state.converted[position] = true;
    const auto& [page, layer, collection, selectionPosition] = state.selected[position];
    std::shared_ptr<const Layer> converted = layer;
    if (isArtboard(*layer)) {
        // Finds the page's index if an earlier artboard or overlappingLayerCopies built it, and
        // builds it otherwise.
        auto siblings = state.overlappingSiblings.try_emplace(page, page->layers).first;
        converted = siblings->second.withOverlappingLayers(layer);
    }
    // Each conversion counts, artboard or not. A page with two artboards and one symbol master
    // starts at 3 and loses its index on the third, in whatever order they come. This must follow
    // the use of the index above.
    if (--state.unconvertedByPage[page] == 0) {
        state.overlappingSiblings.erase(page);
    }
    auto& snapshot = *collection->latestVersion()->snapshot();
    // Takes the selected layer itself, not the artboard with its overlapping layers, for the
    // origin on the page.
    snapshot.sourceFile =
        sourceFile(state.source->document(), *page, *layer, state.shareIdentifier, state.sourceFileName);
    // Says which selected layer the symbols met from here on belong to, and so must come before
    // the tree is converted. This lets places be converted in any order while the virtual
    // components keep the order of the selection.
    state.virtualComponents.beginCollection(selectionPosition);
    storeTree(snapshot, state.conversion.convert(std::move(converted), layer));
}

Quarvel::PageLevelConversion::LayerCopies
Quarvel::PageLevelConversion::overlappingLayerCopies(const LayerCopies& limits) {
    auto& state = *state_;
    // Undoes the sort: selection positions run from 0 without gaps, so each slot is filled exactly
    // once.
    std::vector<const Selected*> inSelectionOrder(state.selected.size());
    for (const auto& element : state.selected) {
        inSelectionOrder[element.selectionPosition] = &element;
    }
    // What one copy of each page layer adds, found when the layer is first copied.
    std::unordered_map<const Page*, std::vector<std::optional<LayerCopies>>> treeCopies;
    LayerCopies copied;
    for (const auto* element : inSelectionOrder) {
        if (!isArtboard(*element->layer)) {
            continue;
        }
        const auto& pageLayers = element->page->layers;
        const auto& siblings = state.overlappingSiblings.try_emplace(element->page, pageLayers).first->second;
        auto& copies = treeCopies.try_emplace(element->page, pageLayers.size()).first->second;
        for (auto position : siblings.addedPositions(*element->layer)) {
            // One slot for each page layer, empty until that layer is first copied. A layer that
            // overlaps five artboards is measured once and added five times.
            auto& copy = copies[position];
            if (!copy) {
                copy = {treeLayerCount(pageLayers[position]), OutputBudget::leastTreeTextSize(*pageLayers[position])};
            }
            copied.count += copy->count;
            copied.textSize += copy->textSize;
        }
        // Tested after a whole artboard, so the result can exceed a limit, while reaching it
        // exactly is still within it. With a count limit of 100 and three artboards adding 60
        // layers each, 120 is returned and the third is not looked at, provided the text size
        // stays within its own limit.
        if (copied.count > limits.count || copied.textSize > limits.textSize) {
            return copied;
        }
    }
    return copied;
}

void Quarvel::PageLevelConversion::release(std::size_t position) {
    // Both lists hold a reference, so both must let go for the memory to be freed; a caller's own
    // pointer still keeps the collection alive. The layer and page stay in place for
    // overlappingLayerCopies. Releasing a place twice changes nothing.
    state_->selected[position].collection.reset();
    state_->collections[position].reset();
}

std::vector<std::shared_ptr<ModelKit::VirtualComponentDump::Component>>
Quarvel::PageLevelConversion::virtualComponents() const {
    return state_->virtualComponents.components();
}

const std::map<std::string, std::string>& Quarvel::PageLevelConversion::exportIdentifierBySourceIdentifier() const {
    return state_->exportIdentifierBySourceIdentifier;
}

Quarvel::PageLevelConversion Quarvel::pageLevelConversion(const std::vector<std::string>& identifiers,
                                                          const std::optional<std::string>& shareIdentifier,
                                                          const std::optional<std::string>& sourceFileName,
                                                          std::size_t outputBytes) const {
    auto state = std::make_unique<PageLevelConversion::State>(*this, shareIdentifier, sourceFileName, outputBytes);
    std::vector<Selected> selected;
    for (const auto& [page, layers] : versionCollectionLayers(identifiers, defaultSource_->pages())) {
        for (const auto& layer : layers) {
            if (isArtboard(*layer)) {
                if (auto identifier = exportIdentifier(*layer)) {
                    // Should two selected artboards share an identifier, the later one's export
                    // identifier stands. Artboards without one get no entry.
                    state->exportIdentifierBySourceIdentifier.insert_or_assign(
                        std::string(layer->identifier.rawValue()), *identifier);
                }
            }
            // The name page is bound to the reference inside PageLayers, so this is the address of
            // the document's own page. It stays valid after the temporary selection is gone and is
            // the same for all layers of that page.
            ++state->unconvertedByPage[&page];
            // The size is read before the element is added, so positions count 0, 1, 2 and so on
            // across all pages. inOrder and overlappingLayerCopies use them as indexes.
            selected.push_back({&page, layer, makeVersionCollection(*layer, options_), selected.size()});
        }
    }
    state->selected = inOrder(std::move(selected), sortKind_);
    // Filled only after the ordering, so that a position means the same element in selected,
    // collections and converted.
    for (const auto& element : state->selected) {
        state->collections.push_back(element.collection);
    }
    state->converted.assign(state->selected.size(), false);
    return PageLevelConversion(std::move(state));
}

Quarvel::VersionCollectionsAndVirtualComponents
Quarvel::versionCollectionsAndVirtualComponents(const std::vector<std::string>& identifiers,
                                                const std::optional<std::string>& shareIdentifier,
                                                const std::optional<std::string>& sourceFileName) const {
    // The output limit stays at its default, the largest std::size_t, so the output is in effect
    // unlimited.
    auto conversion = pageLevelConversion(identifiers, shareIdentifier, sourceFileName);
    for (std::size_t position = 0; position < conversion.versionCollections().size(); ++position) {
        conversion.convert(position);
    }
    // Read after the loop, because the virtual components are complete only when every place is
    // converted. Nothing is released on the way, so all the trees are in memory together.
    return {conversion.versionCollections(), conversion.virtualComponents(),
            conversion.exportIdentifierBySourceIdentifier()};
}

} // namespace QuarvelKit
