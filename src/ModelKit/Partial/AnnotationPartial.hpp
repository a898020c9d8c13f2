#pragma once

#include "ModelKit/Collaboration/Annotation.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/UserPartial.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>

namespace ModelKit {

// An annotation as the service reports a change to it. Only ever decoded; every field may be empty. Its creator
// comes from "creator" alone, and its node is not read.
class Annotation::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<Identifier>& kindIdentifier() const { return kindIdentifier_; }
    const std::optional<std::string>& text() const { return text_; }
    const std::optional<double>& x() const { return x_; }
    const std::optional<double>& y() const { return y_; }
    const std::optional<User::Partial>& creator() const { return creator_; }
    const std::optional<platform::Date>& createDate() const { return createDate_; }
    const std::optional<platform::Date>& updateDate() const { return updateDate_; }

protected:
    Partial() = default;

private:
    std::optional<Identifier> identifier_;
    std::optional<Identifier> kindIdentifier_;
    std::optional<std::string> text_;
    std::optional<double> x_;
    std::optional<double> y_;
    std::optional<User::Partial> creator_;
    std::optional<platform::Date> createDate_;
    std::optional<platform::Date> updateDate_;
};

} // namespace ModelKit
