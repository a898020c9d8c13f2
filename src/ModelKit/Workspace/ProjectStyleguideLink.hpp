#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Project.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// The styleguide a project is linked to, as the service describes it inside the project; read, never written.
class Project::StyleguideLink {
public:
    enum class Status { active, invalid, archived };

    struct CodingKeys {
        static constexpr std::string_view styleguide = "styleguide", status = "status";
    };
    // The keys of the nested "styleguide" object.
    struct StyleguideCodingKeys {
        static constexpr std::string_view styleguideIdentifier = "_id", ancestorStyleguideIdentifiers = "ancestors";
    };

    Identifier styleguideIdentifier;
    std::optional<Status> status;
    std::optional<std::vector<Identifier>> ancestorStyleguideIdentifiers;

    static std::shared_ptr<StyleguideLink> make(Identifier styleguideIdentifier, std::optional<Status> status,
                                                std::optional<std::vector<Identifier>> ancestorStyleguideIdentifiers);
    // "status" is lenient; the styleguide's identifier must sit inside the "styleguide" object.
    static std::shared_ptr<StyleguideLink> decode(const platform::json::Decoder& decoder);

private:
    StyleguideLink() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Project::StyleguideLink::Status> =
    platform::json::stringRawValues<ModelKit::Project::StyleguideLink::Status>({
        {ModelKit::Project::StyleguideLink::Status::active, "active"},
        {ModelKit::Project::StyleguideLink::Status::invalid, "invalid"},
        {ModelKit::Project::StyleguideLink::Status::archived, "archived"},
    });
