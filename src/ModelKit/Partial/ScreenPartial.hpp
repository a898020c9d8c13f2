#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Partial/VersionCollectionPartialFields.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// A screen as the service describes it in passing: its name, latest version and variant group, without its
// notes. Only ever decoded; every field may be empty.
class Screen::Partial : public VersionCollectionPartialFields {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::shared_ptr<VariantGroup>& variantGroup() const { return variantGroup_; }

private:
    Partial() = default;

    std::shared_ptr<VariantGroup> variantGroup_;
};

} // namespace ModelKit
