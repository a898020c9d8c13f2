#pragma once

#include "ModelKit/Design/Identifier.hpp"

#include <memory>

namespace ModelKit {

// A request to approve a screen. Screens keep their approvals in memory only; they never code them.
class Approval {
public:
    Identifier identifier;

    static std::shared_ptr<Approval> make(Identifier identifier);

private:
    Approval() = default;
};

} // namespace ModelKit
