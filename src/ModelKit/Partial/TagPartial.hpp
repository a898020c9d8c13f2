#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Tag.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ModelKit {

// A tag as the service reports a change to it. Only ever decoded; every field may be empty, and every field may
// be set.
class Tag::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    // A text, as in the full tag.
    const std::optional<std::string>& order() const { return order_; }
    const std::shared_ptr<Color>& color() const { return color_; }

    void setIdentifier(std::optional<Identifier> identifier) { identifier_ = std::move(identifier); }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    void setOrder(std::optional<std::string> order) { order_ = std::move(order); }
    void setColor(std::shared_ptr<Color> color) { color_ = std::move(color); }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> order_;
    std::shared_ptr<Color> color_;
};

} // namespace ModelKit
