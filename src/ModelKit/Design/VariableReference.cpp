/*
 * Reads and writes the binding of a property to a design variable, being strict about the variable
 * and lenient about the property.
 */
#include "ModelKit/Design/VariableReference.hpp"

namespace ModelKit {

std::shared_ptr<VariableReference> VariableReference::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto reference = std::make_shared<VariableReference>();
    reference->variableSourceIdentifier = keys.decode<Identifier>(CodingKeys::variableSourceIdentifier);
    // The result is optional, so code using a reference must be ready for one without a property.
    reference->property = keys.decodeLeniently<Property>(CodingKeys::property);
    return reference;
}

void VariableReference::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::variableSourceIdentifier, variableSourceIdentifier);
    keys.encodeIfPresent(CodingKeys::property, property);
}

} // namespace ModelKit
