#include "QuarvelKit/Converter/VirtualComponents.hpp"

namespace QuarvelKit {

void VirtualComponents::record(const ModelKit::Identifier& sourceIdentifier, const std::string& name,
                               const ModelKit::Identifier& rootLayerSourceIdentifier) {
    auto found = componentsBySourceIdentifier_.find(sourceIdentifier);
    if (found != componentsBySourceIdentifier_.end()) {
        if (auto& rootLayers = found->second->rootLayerSourceIdentifiers) {
            rootLayers->insert(rootLayerSourceIdentifier);
        }
        return;
    }
    auto component = Component::make(sourceIdentifier, name, nullptr, std::set{rootLayerSourceIdentifier});
    componentsBySourceIdentifier_.emplace(sourceIdentifier, component);
    components_.push_back(std::move(component));
}

} // namespace QuarvelKit
