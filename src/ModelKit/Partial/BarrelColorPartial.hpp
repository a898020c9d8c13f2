#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/BarrelColor.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>

namespace ModelKit {

// A container colour as the service reports a change to it. The channels are kept exactly as sent, with no
// range check and no scaling. Only ever decoded; every field may be empty.
class BarrelColor::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<Identifier>& sourceIdentifier() const { return sourceIdentifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<double>& red() const { return red_; }
    const std::optional<double>& green() const { return green_; }
    const std::optional<double>& blue() const { return blue_; }
    const std::optional<double>& alpha() const { return alpha_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<Identifier> sourceIdentifier_;
    std::optional<std::string> name_;
    std::optional<double> red_;
    std::optional<double> green_;
    std::optional<double> blue_;
    std::optional<double> alpha_;
};

} // namespace ModelKit
