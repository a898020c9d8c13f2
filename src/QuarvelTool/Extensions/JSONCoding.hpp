#pragma once

#include "Platform/Json/UserInfo.hpp"

namespace quarveltool {

// The coders of the result envelope and the model files: dates as "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in GMT and, when
// asked, the import form of the model.
platform::json::CodingContext makeCodingContext(bool fromImportSource);

} // namespace quarveltool
