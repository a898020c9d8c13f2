#include "QuarvelKit/Converter/BitmapFlags.hpp"

#include "QuarvelKit/Converter/FrameOverlap.hpp"
#include "QuarvelKit/Extensions/ModelKit/LayerFromSketch.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace QuarvelKit {

namespace {

using platform::Rect;

const Layer::Kind::Slice* exportableSlice(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    if (!sketch || sketch->exportFormats.empty() || !sketch->kind) {
        return nullptr;
    }
    return sketch->kind->as<Layer::Kind::Slice>();
}

bool isSymbolMaster(const ModelKit::Layer& layer) {
    auto sketch = sketchLayer(layer);
    return sketch && sketch->kind && sketch->kind->as<Layer::Kind::Symbol>();
}

const ModelKit::Layer::Kind::Group* groupKind(const ModelKit::Layer& layer) {
    return layer.kind() ? layer.kind()->asGroup() : nullptr;
}

// The bitmap layers of one tree and the scopes that slices look for them in.
class SliceScopes {
public:
    explicit SliceScopes(std::vector<std::shared_ptr<ModelKit::Layer>> bitmapLayers)
        : bitmapLayers_(std::move(bitmapLayers)) {}

    bool showsBitmap(const ModelKit::Layer& slice, bool exportsGroupOnly) {
        Rect frame = slice.absoluteFrame();
        auto parent = slice.parent.lock();
        if (exportsGroupOnly) {
            return parent && showsBitmapBelow(*parent, frame);
        }
        for (auto ancestor = parent; ancestor; ancestor = ancestor->parent.lock()) {
            if (isSymbolMaster(*ancestor)) {
                return showsBitmapBelow(*ancestor, frame);
            }
        }
        return std::any_of(bitmapLayers_.begin(), bitmapLayers_.end(),
                           [&](const auto& bitmapLayer) { return overlaps(bitmapLayer->absoluteFrame(), frame); });
    }

private:
    bool showsBitmapBelow(const ModelKit::Layer& scope, const Rect& frame) {
        const auto* group = groupKind(scope);
        if (!group) {
            return false;
        }
        const auto& identifiers = sketchIdentifiersBelow(scope, *group);
        return std::any_of(bitmapLayers_.begin(), bitmapLayers_.end(), [&](const auto& bitmapLayer) {
            return identifiers.contains(sketchLayer(*bitmapLayer)->identifier) &&
                   overlaps(bitmapLayer->absoluteFrame(), frame);
        });
    }

    // Kept for each scope, since the slices of one symbol master share it.
    const std::unordered_set<ModelKit::Identifier>& sketchIdentifiersBelow(const ModelKit::Layer& scope,
                                                                           const ModelKit::Layer::Kind::Group& group) {
        auto [entry, isNew] = identifiersByScope_.try_emplace(&scope);
        if (!isNew) {
            return entry->second;
        }
        for (const auto& layer : ModelKit::Layer::flattenedLayers(group.layers, scope.absoluteFrame().origin)) {
            if (auto sketch = sketchLayer(*layer)) {
                entry->second.insert(sketch->identifier);
            }
        }
        return entry->second;
    }

    std::vector<std::shared_ptr<ModelKit::Layer>> bitmapLayers_;
    std::unordered_map<const ModelKit::Layer*, std::unordered_set<ModelKit::Identifier>> identifiersByScope_;
};

} // namespace

void setBitmapFlags(ModelKit::Snapshot& snapshot,
                    const std::vector<std::shared_ptr<ModelKit::Layer>>& flattenedLayers) {
    std::vector<std::shared_ptr<ModelKit::Layer>> bitmapLayers;
    for (const auto& layer : flattenedLayers) {
        auto sketch = sketchLayer(*layer);
        if (sketch && sketch->hasBitmap()) {
            bitmapLayers.push_back(layer);
        }
    }
    snapshot.exportsBitmap = !bitmapLayers.empty();
    SliceScopes scopes(std::move(bitmapLayers));
    for (const auto& layer : flattenedLayers) {
        if (const auto* slice = exportableSlice(*layer)) {
            layer->exportsBitmap = scopes.showsBitmap(*layer, slice->exportsGroupOnly);
        }
    }
}

} // namespace QuarvelKit
