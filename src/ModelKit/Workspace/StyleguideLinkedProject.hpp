#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A short record of a project linked to a styleguide. No model object holds one; it is there for callers that read
// or write such records themselves.
class Styleguide::LinkedProject {
public:
    Identifier identifier;
    std::string name;
    platform::Date updateDate;
    std::optional<Barrel::Kind> kind;

    static std::shared_ptr<LinkedProject> make(Identifier identifier, std::string name, platform::Date updateDate,
                                               std::optional<Barrel::Kind> kind);
    // "type" is lenient: anything that names no platform leaves the kind absent.
    static std::shared_ptr<LinkedProject> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", updateDate = "updated", kind = "type";
    };

    LinkedProject() = default;
};

} // namespace ModelKit
