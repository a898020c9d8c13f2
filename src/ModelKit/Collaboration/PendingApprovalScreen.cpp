/*
 * Builds a screen from its parts or from JSON and keeps its approvals linked upwards. Linking has
 * two levels: the list's own operations are given this screen, while the project reaches the
 * approvals through pointApprovalsAt.
 */
#include "ModelKit/Collaboration/PendingApprovalScreen.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<PendingApprovalScreen>
PendingApprovalScreen::make(Identifier identifier, std::optional<std::string> name, Approvals approvals) {
    std::shared_ptr<PendingApprovalScreen> screen(new PendingApprovalScreen());
    screen->identifier = std::move(identifier);
    screen->name = std::move(name);
    screen->setApprovals(std::move(approvals));
    return screen;
}

std::shared_ptr<PendingApprovalScreen> PendingApprovalScreen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    auto approvals = keys.decode<Approvals>(CodingKeys::approvals);
    return make(std::move(identifier), std::move(name), std::move(approvals));
}

void PendingApprovalScreen::setApprovals(Approvals approvals) {
    approvals_.assign(*this, std::move(approvals));
}

void PendingApprovalScreen::modifyApprovals(const std::function<void(Approvals&)>& change) {
    approvals_.modify(*this, change);
}

// Called through the project's list, as its BackReference. The list must hold no null entry, since
// each approval is dereferenced unchecked.
void PendingApprovalScreen::pointApprovalsAt(const std::weak_ptr<PendingApprovalProject>& project) noexcept {
    // Renews the link to the screen first, so both links are set after one call.
    approvals_.link(*this);
    for (const auto& approval : approvals_.get()) {
        approval->project = project;
    }
}

} // namespace ModelKit
