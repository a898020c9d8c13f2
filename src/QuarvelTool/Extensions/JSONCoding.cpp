/*
 * Builds a new coding context on each call, with the date strategy always set; the import key
 * enters userInfo only when asked for, so otherwise it is absent rather than false.
 */
#include "QuarvelTool/Extensions/JSONCoding.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"

namespace quarveltool {

platform::json::CodingContext makeCodingContext(bool fromImportSource) {
    platform::json::CodingContext context;
    context.dateStrategy = platform::json::DateStrategy::iso8601WithMilliseconds;
    if (fromImportSource) {
        context.userInfo.set(std::string(ModelKit::CodingUserInfoKey::fromImportSource), true);
    }
    return context;
}

} // namespace quarveltool
