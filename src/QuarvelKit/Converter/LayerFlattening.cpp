#include "QuarvelKit/Converter/LayerFlattening.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <algorithm>
#include <string_view>

namespace QuarvelKit {

namespace {

bool isAncestor(const Layer& layer, const std::vector<std::string_view>& ancestorIdentifiers) {
    return std::any_of(ancestorIdentifiers.begin(), ancestorIdentifiers.end(), [&](std::string_view identifier) {
        return isCanonicallyEqual(identifier, layer.identifier.rawValue());
    });
}

} // namespace

// The walk keeps its own stack of the sublayer lists it is in and one list of the identifiers of the layers above,
// which grows and shrinks with it, rather than a chain of parents copied for every layer.
std::vector<std::shared_ptr<const Layer>> flattenedLayers(std::span<const std::shared_ptr<const Layer>> layers,
                                                          std::span<const ParentLayer> parents) {
    struct Level {
        std::span<const std::shared_ptr<const Layer>> layers;
        std::size_t next = 0;
    };
    std::vector<std::string_view> ancestorIdentifiers;
    for (const auto& parent : parents) {
        ancestorIdentifiers.push_back(parent.layer->identifier.rawValue());
    }
    std::vector<std::shared_ptr<const Layer>> result;
    std::vector<Level> levels{Level{layers}};
    while (!levels.empty()) {
        auto& level = levels.back();
        if (level.next == level.layers.size()) {
            levels.pop_back();
            if (!levels.empty()) {
                ancestorIdentifiers.pop_back();
            }
            continue;
        }
        const auto& layer = level.layers[level.next++];
        if (isAncestor(*layer, ancestorIdentifiers)) {
            continue;
        }
        result.push_back(layer);
        if (auto children = layer->sublayers()) {
            ancestorIdentifiers.push_back(layer->identifier.rawValue());
            levels.push_back({*children});
        }
    }
    return result;
}

} // namespace QuarvelKit
