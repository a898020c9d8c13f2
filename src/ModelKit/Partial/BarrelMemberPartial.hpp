#pragma once

#include "ModelKit/Partial/UserPartial.hpp"
#include "ModelKit/Workspace/BarrelMember.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>

namespace ModelKit {

// A container's member as the service lists it in passing: the user as a partial payload, the role and the
// restriction. Only ever decoded; every field may be empty.
class BarrelMember::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<User::Partial>& user() const { return user_; }
    const std::optional<Role>& role() const { return role_; }
    const std::optional<bool>& isRestricted() const { return isRestricted_; }

    void setIsRestricted(std::optional<bool> isRestricted) { isRestricted_ = isRestricted; }

private:
    Partial() = default;

    std::optional<User::Partial> user_;
    std::optional<Role> role_;
    std::optional<bool> isRestricted_;
};

} // namespace ModelKit
