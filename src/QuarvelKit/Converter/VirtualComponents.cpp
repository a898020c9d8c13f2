/*
 * Collects one component per source identifier while trees are converted, then lists them by their
 * earliest meeting. Each record call takes the selection position last set, so beginCollection has
 * to come before the records of its tree.
 */
#include "QuarvelKit/Converter/VirtualComponents.hpp"

#include <algorithm>

namespace QuarvelKit {

void VirtualComponents::record(const ModelKit::Identifier& sourceIdentifier, const std::string& name,
                               const ModelKit::Identifier& rootLayerSourceIdentifier) {
    Meeting meeting{selectionPosition_, records_++};
    auto found = recordedBySourceIdentifier_.find(sourceIdentifier);
    if (found == recordedBySourceIdentifier_.end()) {
        auto component = Component::make(sourceIdentifier, name, nullptr, std::set{rootLayerSourceIdentifier});
        recordedBySourceIdentifier_.emplace(sourceIdentifier, Recorded{std::move(component), meeting});
        return;
    }
    auto& recorded = found->second;
    if (auto& rootLayers = recorded.component->rootLayerSourceIdentifiers) {
        rootLayers->insert(rootLayerSourceIdentifier);
    }
    // If the tree at position 2 is converted first, its meeting is (2, 0). A later one from
    // position 0 is (0, 1), which is smaller, so its name and place take over.
    if (meeting < recorded.first) {
        recorded.first = meeting;
        recorded.component->name = name;
    }
}

std::vector<std::shared_ptr<VirtualComponents::Component>> VirtualComponents::components() const {
    std::vector<const Recorded*> recorded;
    recorded.reserve(recordedBySourceIdentifier_.size());
    for (const auto& [identifier, entry] : recordedBySourceIdentifier_) {
        recorded.push_back(&entry);
    }
    // The record counter makes every meeting distinct, so the map's unspecified order cannot show
    // in the result.
    std::ranges::sort(recorded, {}, &Recorded::first);
    std::vector<std::shared_ptr<Component>> components;
    components.reserve(recorded.size());
    for (const auto* entry : recorded) {
        components.push_back(entry->component);
    }
    return components;
}

} // namespace QuarvelKit
