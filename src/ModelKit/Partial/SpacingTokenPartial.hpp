#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// A spacing token as the service reports a change to it. Only ever decoded; every field may be empty, and a value
// that is no number leaves the value empty rather than failing.
class SpacingToken::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::shared_ptr<Color>& color() const { return color_; }
    const std::optional<double>& value() const { return value_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::shared_ptr<Color> color_;
    std::optional<double> value_;
};

} // namespace ModelKit
