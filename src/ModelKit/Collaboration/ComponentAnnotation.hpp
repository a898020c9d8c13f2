#pragma once

#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

class Project;

// An annotation attached to a component, held by a project.
class ComponentAnnotation : public Annotation {
public:
    struct ComponentAnnotationCodingKeys {
        static constexpr std::string_view componentSourceIdentifier = "componentSourceId";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/ComponentAnnotationPartial.hpp).
    class Partial;

    Identifier componentSourceIdentifier;
    // Set by the project that holds the annotation; never coded.
    std::weak_ptr<Project> project;

    struct Fields {
        Identifier identifier{};
        std::optional<Identifier> kindIdentifier{};
        Identifier componentSourceIdentifier{};
        std::string text{};
        double x{};
        double y{};
        std::shared_ptr<User> creator{};
        platform::Date createDate{};
        platform::Date updateDate{};
    };

    static std::shared_ptr<ComponentAnnotation> make(Fields fields);
    static std::shared_ptr<ComponentAnnotation> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const override;

private:
    ComponentAnnotation() = default;
    ComponentAnnotation(Identifier identifier, std::optional<Identifier> kindIdentifier,
                        Identifier componentSourceIdentifier, std::string text, double x, double y,
                        std::shared_ptr<User> creator, platform::Date createDate, platform::Date updateDate);
};

} // namespace ModelKit
