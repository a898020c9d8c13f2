/*
 * Encodes a failure's kind and description as two keyed values, neither of them optional.
 */
#include "QuarvelTool/Models/OutputError.hpp"

namespace quarveltool {

void OutputError::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::kind, kind);
    keys.encode(CodingKeys::description, description);
}

} // namespace quarveltool
