/*
 * Holds what one payload said about a dot, filled by decode and read through const accessors.
 * There are no setters and the constructor is private, so decode is the way to build one from a
 * payload, and callers test each field before using it.
 */
#pragma once

#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/CommentPartial.hpp"
#include "ModelKit/Partial/UserPartial.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ModelKit {

// A dot as the service reports a change to it, with its comments as partial payloads too. Only ever decoded;
// every field may be empty.
class Dot::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<Status>& status() const { return status_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<User::Partial>& creator() const { return creator_; }
    const std::optional<double>& x() const { return x_; }
    const std::optional<double>& y() const { return y_; }
    const std::shared_ptr<Color>& color() const { return color_; }
    const std::optional<std::vector<Comment::Partial>>& comments() const { return comments_; }
    const std::optional<Identifier>& nodeIdentifier() const { return nodeIdentifier_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    // Empty also when the status sent is not one this model knows.
    std::optional<Status> status_;
    std::optional<std::string> name_;
    std::optional<User::Partial> creator_;
    // Read independently of y_, so one coordinate can be present without the other.
    std::optional<double> x_;
    std::optional<double> y_;
    // Null stands for a missing color, so no optional is wrapped around it.
    std::shared_ptr<Color> color_;
    std::optional<std::vector<Comment::Partial>> comments_;
    std::optional<Identifier> nodeIdentifier_;
};

} // namespace ModelKit
