/*
 * Writes a version source as a keyed JSON object holding its identifier and path.
 */
#include "QuarvelTool/Controllers/VersionSource.hpp"

namespace quarveltool {

void VersionSource::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::versionIdentifier, versionIdentifier);
    keys.encode(CodingKeys::url, url);
}

} // namespace quarveltool
