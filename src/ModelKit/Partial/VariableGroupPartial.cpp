/*
 * Reads a variable group's description through the payload's nested CodingKeys, which takes its
 * key from the full group.
 */
#include "ModelKit/Partial/VariableGroupPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

VariableGroup::Partial VariableGroup::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader fields(decoder);
    Partial partial;
    partial.description_ = fields.optional<std::string>(CodingKeys::description);
    return partial;
}

} // namespace ModelKit
