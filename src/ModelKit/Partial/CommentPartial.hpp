#pragma once

#include "ModelKit/Collaboration/Comment.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/UserPartial.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>

namespace ModelKit {

// A comment as the service reports a change to it. Only ever decoded; every field may be empty. The author and
// the dates fall back to the service's older key names.
class Comment::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& note() const { return note_; }
    const std::optional<User::Partial>& author() const { return author_; }
    const std::optional<platform::Date>& createDate() const { return createDate_; }
    const std::optional<platform::Date>& updateDate() const { return updateDate_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> note_;
    std::optional<User::Partial> author_;
    std::optional<platform::Date> createDate_;
    std::optional<platform::Date> updateDate_;
};

} // namespace ModelKit
