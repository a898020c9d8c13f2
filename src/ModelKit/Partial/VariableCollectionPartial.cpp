/*
 * Reads a variable collection's description, the one field this decode looks at, and leaves it
 * empty when the key is missing.
 */
#include "ModelKit/Partial/VariableCollectionPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

VariableCollection::Partial VariableCollection::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader fields(decoder);
    Partial partial;
    partial.description_ = fields.optional<std::string>(CodingKeys::description);
    return partial;
}

} // namespace ModelKit
