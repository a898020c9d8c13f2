#pragma once

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "Platform/Json/Coding.hpp"

#include <string>

namespace testsupport {

// The context in which the model reads and writes the tool's own import form instead of the service's.
inline platform::json::CodingContext importContext() {
    platform::json::CodingContext context;
    context.userInfo.set(std::string(ModelKit::CodingUserInfoKey::fromImportSource), true);
    return context;
}

} // namespace testsupport
