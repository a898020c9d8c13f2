#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>

namespace ModelKit {

// The tiling of a snapshot's image as the service reports it. Only ever decoded; every field may be empty.
class Snapshot::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::shared_ptr<TilingInfo>& tilingInfo() const { return tilingInfo_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::shared_ptr<TilingInfo> tilingInfo_;
};

} // namespace ModelKit
