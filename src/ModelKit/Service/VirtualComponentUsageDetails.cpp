/*
 * Decodes usage reports that can contain further reports: a report may list similar ones and name
 * a variant, and the variant may list reports of its components. Decoding therefore recurses as
 * deep as the JSON is nested.
 */
#include "ModelKit/Service/VirtualComponentUsageDetails.hpp"

namespace ModelKit {

using platform::json::Decoder;
using Reports = std::vector<std::shared_ptr<VirtualComponentUsageDetails>>;

std::shared_ptr<VirtualComponentUsageDetails> VirtualComponentUsageDetails::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<VirtualComponentUsageDetails> details(new VirtualComponentUsageDetails());
    details->variant = keys.decodeIfPresent<std::shared_ptr<Variant>>(VirtualComponentCodingKeys::variant);
    details->similarComponents = keys.decodeIfPresent<Reports>(VirtualComponentCodingKeys::similarComponents);
    // The inherited fields are read from the same decoder, so their keys sit beside variant and
    // similarComponents in one JSON object.
    details->decodeComponentUsageDetailsKeys(decoder);
    return details;
}

std::shared_ptr<VirtualComponentUsageDetails::Variant>
VirtualComponentUsageDetails::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Variant> variant(new Variant());
    variant->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    variant->properties = keys.decode<std::vector<std::shared_ptr<Property>>>(CodingKeys::properties);
    // May be absent, which leaves an empty optional and not an empty list; the source identifier
    // and the properties are required.
    variant->components = keys.decodeIfPresent<Reports>(CodingKeys::components);
    return variant;
}

std::shared_ptr<VirtualComponentUsageDetails::Variant::Property>
VirtualComponentUsageDetails::Variant::Property::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Property> property(new Property());
    property->name = keys.decode<std::string>(CodingKeys::name);
    property->value = keys.decode<std::string>(CodingKeys::value);
    return property;
}

} // namespace ModelKit
