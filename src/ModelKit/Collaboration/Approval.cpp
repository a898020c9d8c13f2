#include "ModelKit/Collaboration/Approval.hpp"

namespace ModelKit {

std::shared_ptr<Approval> Approval::make(Identifier identifier) {
    std::shared_ptr<Approval> approval(new Approval());
    approval->identifier = std::move(identifier);
    return approval;
}

} // namespace ModelKit
