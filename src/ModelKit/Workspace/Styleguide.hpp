#pragma once

#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Design/Identifier.hpp"

#include <memory>

namespace ModelKit {

// A container of the shared components and styles that projects link to.
class Styleguide : public Barrel {
public:
    static std::shared_ptr<Styleguide> make(Identifier identifier);

private:
    Styleguide() = default;
};

} // namespace ModelKit
