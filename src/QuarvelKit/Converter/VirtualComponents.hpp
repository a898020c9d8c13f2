#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The symbols met behind detached symbol instances in the layer trees of one conversion, each recorded once with
// the root layers of the screens in whose trees its instances were met. Trees may be converted in any order: what
// each symbol is listed as is decided by the order in which the trees were selected.
class VirtualComponents {
public:
    using Component = ModelKit::VirtualComponentDump::Component;

    // The records that follow come from the tree of the collection selected at this place.
    void beginCollection(std::size_t selectionPosition) { selectionPosition_ = selectionPosition; }

    // The first instance of a symbol fixes its name; later ones only add their root layer.
    void record(const ModelKit::Identifier& sourceIdentifier, const std::string& name,
                const ModelKit::Identifier& rootLayerSourceIdentifier);

    // In the order in which they were first met.
    std::vector<std::shared_ptr<Component>> components() const;

private:
    // Where an instance was met: the selection place of its tree, then the order of the records.
    struct Meeting {
        std::size_t selectionPosition;
        std::size_t record;

        auto operator<=>(const Meeting&) const = default;
    };

    struct Recorded {
        std::shared_ptr<Component> component;
        Meeting first;
    };

    std::unordered_map<ModelKit::Identifier, Recorded> recordedBySourceIdentifier_;
    std::size_t selectionPosition_ = 0;
    std::size_t records_ = 0;
};

} // namespace QuarvelKit
