#pragma once

#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// A user of the service with the role, tags and restriction the user has in one container.
class BarrelMember {
public:
    // Declaration order only; roles have no ranking.
    enum class Role { user, admin, owner, pawn, knight, rook, queen, king };

    struct CodingKeys {
        static constexpr std::string_view user = "user", role = "role", tags = "tags", isRestricted = "restricted";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/BarrelMemberPartial.hpp).
    class Partial;

    std::shared_ptr<User> user;
    std::optional<Role> role;
    std::optional<std::vector<std::string>> tags;
    std::optional<bool> isRestricted;
    // Set by the container that lists the member; never coded.
    std::weak_ptr<Barrel> barrel;

    static std::shared_ptr<BarrelMember> make(std::shared_ptr<User> user, std::optional<Role> role = {},
                                              std::optional<std::vector<std::string>> tags = {},
                                              std::optional<bool> isRestricted = {});
    // "role" is lenient: anything that is no role leaves it empty.
    static std::shared_ptr<BarrelMember> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    BarrelMember() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::BarrelMember::Role> =
    platform::json::stringRawValues<ModelKit::BarrelMember::Role>({
        {ModelKit::BarrelMember::Role::user, "user"},
        {ModelKit::BarrelMember::Role::admin, "admin"},
        {ModelKit::BarrelMember::Role::owner, "owner"},
        {ModelKit::BarrelMember::Role::pawn, "pawn"},
        {ModelKit::BarrelMember::Role::knight, "knight"},
        {ModelKit::BarrelMember::Role::rook, "rook"},
        {ModelKit::BarrelMember::Role::queen, "queen"},
        {ModelKit::BarrelMember::Role::king, "king"},
    });
