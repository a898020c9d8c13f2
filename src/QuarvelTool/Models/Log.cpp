/*
 * Encodes a log record as keyed values, passing the message unconditionally and the kind and
 * detail as optional ones.
 */
#include "QuarvelTool/Models/Log.hpp"

namespace quarveltool {

void Log::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encode(CodingKeys::message, message);
    keys.encodeIfPresent(CodingKeys::detail, detail);
}

} // namespace quarveltool
