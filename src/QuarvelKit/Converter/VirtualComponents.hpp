#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The symbols met behind detached symbol instances in the layer trees of one conversion, each recorded once with
// the root layers of the screens in whose trees its instances were met.
class VirtualComponents {
public:
    using Component = ModelKit::VirtualComponentDump::Component;

    // The first instance of a symbol fixes its name; later ones only add their root layer.
    void record(const ModelKit::Identifier& sourceIdentifier, const std::string& name,
                const ModelKit::Identifier& rootLayerSourceIdentifier);

    // In the order in which they were first met.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    std::unordered_map<ModelKit::Identifier, std::shared_ptr<Component>> componentsBySourceIdentifier_;
    std::vector<std::shared_ptr<Component>> components_;
};

} // namespace QuarvelKit
