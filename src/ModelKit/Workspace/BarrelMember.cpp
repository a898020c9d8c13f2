/*
 * Builds a container's member from its user, role, tags and restriction, and reads and writes it
 * as JSON. Decoding collects the values and hands them to make, so a decoded member passes the
 * same check of its user as one built in code.
 */
#include "ModelKit/Workspace/BarrelMember.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

namespace {
// Shared by make and encode, so that both name the same type and key for the user.
constexpr RequiredPart userPart{"BarrelMember", BarrelMember::CodingKeys::user};
} // namespace

std::shared_ptr<BarrelMember> BarrelMember::make(std::shared_ptr<User> user, std::optional<Role> role,
                                                 std::optional<std::vector<std::string>> tags,
                                                 std::optional<bool> isRestricted) {
    std::shared_ptr<BarrelMember> member(new BarrelMember());
    member->user = givenPart(userPart, std::move(user));
    member->role = role;
    member->tags = std::move(tags);
    member->isRestricted = isRestricted;
    return member;
}

std::shared_ptr<BarrelMember> BarrelMember::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto user = keys.decode<std::shared_ptr<User>>(CodingKeys::user);
    // A role such as "bishop" leaves this empty and the member is still read.
    auto role = keys.decodeLeniently<Role>(CodingKeys::role);
    auto tags = keys.decodeIfPresent<std::vector<std::string>>(CodingKeys::tags);
    auto isRestricted = keys.decodeIfPresent<bool>(CodingKeys::isRestricted);
    // The back-reference to the container stays empty here, since the container sets it on listing
    // the member.
    return make(std::move(user), role, std::move(tags), isRestricted);
}

void BarrelMember::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeRequired(keys, userPart, user);
    keys.encodeIfPresent(CodingKeys::role, role);
    keys.encodeIfPresent(CodingKeys::tags, tags);
    keys.encodeIfPresent(CodingKeys::isRestricted, isRestricted);
}

} // namespace ModelKit
