#pragma once

#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VirtualComponent.hpp"

#include <memory>
#include <unordered_map>

namespace ModelKit {

class ComponentUsageStatistics;
class VirtualComponentUsageStatistics;

// A container of screens and components for one product.
class Project : public Barrel {
public:
    class StyleguideLink;

    template <class Value> using BySourceIdentifier = std::unordered_map<Identifier, std::shared_ptr<Value>>;

    // Never coded; they start empty.
    BySourceIdentifier<ComponentUsageStatistics> componentUsageStatisticsBySourceIdentifiers;
    BySourceIdentifier<VirtualComponentUsageStatistics> virtualComponentUsageStatisticsBySourceIdentifiers;
    BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers;

    static std::shared_ptr<Project> make(Identifier identifier,
                                         BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers);

private:
    Project() = default;
};

} // namespace ModelKit
