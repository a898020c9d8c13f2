/*
 * Builds a project from its parts or from JSON and hands its screen list to a ChildList together
 * with the project, so that the approvals below can be linked back.
 */
#include "ModelKit/Collaboration/PendingApprovalProject.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<PendingApprovalProject> PendingApprovalProject::make(Identifier identifier,
                                                                     std::optional<std::string> name, Screens screens) {
    // The constructor is private, which make_shared cannot reach, hence the plain new.
    std::shared_ptr<PendingApprovalProject> project(new PendingApprovalProject());
    project->identifier = std::move(identifier);
    project->name = std::move(name);
    // Runs only once the shared_ptr owns the project; before that, weak_from_this would give an
    // empty reference.
    project->setScreens(std::move(screens));
    return project;
}

std::shared_ptr<PendingApprovalProject> PendingApprovalProject::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    // Must be present, while a missing name just stays empty.
    auto screens = keys.decode<Screens>(CodingKeys::screens);
    return make(std::move(identifier), std::move(name), std::move(screens));
}

void PendingApprovalProject::setScreens(Screens screens) {
    screens_.assign(*this, std::move(screens));
}

void PendingApprovalProject::modifyScreens(const std::function<void(Screens&)>& change) {
    screens_.modify(*this, change);
}

} // namespace ModelKit
