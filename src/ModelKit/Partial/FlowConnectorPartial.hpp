#pragma once

#include "ModelKit/Collaboration/FlowConnector.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <vector>

namespace ModelKit {

// A connector as the service reports a change to its path. Only ever decoded; both fields may be empty.
class Flow::Connector::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    // Empty, never a failure, when the list cannot be read in full.
    const std::optional<std::vector<platform::Point>>& pathPoints() const { return pathPoints_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::vector<platform::Point>> pathPoints_;
};

} // namespace ModelKit
