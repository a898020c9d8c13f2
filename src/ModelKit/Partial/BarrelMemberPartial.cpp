/*
 * Decodes a member from one JSON object, where an unreadable user fails the whole member but an
 * unreadable role or restriction is only left empty.
 */
#include "ModelKit/Partial/BarrelMemberPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

BarrelMember::Partial BarrelMember::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = BarrelMember::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.user_ = fields.optional<User::Partial>(Keys::user);
    partial.role_ = fields.lenient<Role>(Keys::role);
    partial.isRestricted_ = fields.lenient<bool>(Keys::isRestricted);
    return partial;
}

} // namespace ModelKit
