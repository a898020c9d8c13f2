#pragma once

#include "ModelKit/Partial/BarrelPartialFields.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "ModelKit/Workspace/ProjectStyleguideLink.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>

namespace ModelKit {

// A project as the service reports a change to it: the container's fields, with its members as partial
// payloads, and the project's visibility and styleguide link. Only ever decoded; every field may be empty.
class Project::Partial : public BarrelPartialFields {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<bool>& isPublic() const { return isPublic_; }
    const std::shared_ptr<StyleguideLink>& styleguideLink() const { return styleguideLink_; }

private:
    Partial() = default;

    std::optional<bool> isPublic_;
    std::shared_ptr<StyleguideLink> styleguideLink_;
};

} // namespace ModelKit
