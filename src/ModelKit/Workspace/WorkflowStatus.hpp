#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// A workflow status as the service defines it: an identified, named status with a colour.
class WorkflowStatus {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view color = "color";
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/WorkflowStatusPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::shared_ptr<Color> color;

    explicit WorkflowStatus(const ConstructionKey<WorkflowStatus>&) {}

    static std::shared_ptr<WorkflowStatus> make(Identifier identifier, std::string name, std::shared_ptr<Color> color);
    static std::shared_ptr<WorkflowStatus> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
