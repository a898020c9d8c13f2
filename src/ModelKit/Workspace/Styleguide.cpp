#include "ModelKit/Workspace/Styleguide.hpp"

namespace ModelKit {

std::shared_ptr<Styleguide> Styleguide::make(Identifier identifier) {
    std::shared_ptr<Styleguide> styleguide(new Styleguide());
    styleguide->identifier = std::move(identifier);
    return styleguide;
}

} // namespace ModelKit
