#pragma once

#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace ModelKit {

// The renditions the service reports for an asset. Only ever decoded; every field may be empty.
class Asset::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::vector<std::shared_ptr<Content>>>& contents() const { return contents_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::vector<std::shared_ptr<Content>>> contents_;
};

} // namespace ModelKit
