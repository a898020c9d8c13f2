#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

class TagGroup;

// A label that a project's screens can carry.
class Tag {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", order = "order", color = "color";
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/TagPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<std::string> order;
    std::shared_ptr<Color> color;
    // The first of the project's groups that lists this tag, set by the project; never coded.
    std::weak_ptr<TagGroup> tagGroup;

    static std::shared_ptr<Tag> make(Identifier identifier, std::string name, std::optional<std::string> order = {},
                                     std::shared_ptr<Color> color = nullptr);
    static std::shared_ptr<Tag> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    Tag() = default;
};

} // namespace ModelKit
