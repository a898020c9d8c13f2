#include "ModelKit/Workspace/Project.hpp"

namespace ModelKit {

std::shared_ptr<Project> Project::make(Identifier identifier,
                                       BySourceIdentifier<VirtualComponent> virtualComponentsBySourceIdentifiers) {
    std::shared_ptr<Project> project(new Project());
    project->identifier = std::move(identifier);
    project->virtualComponentsBySourceIdentifiers = std::move(virtualComponentsBySourceIdentifiers);
    return project;
}

} // namespace ModelKit
