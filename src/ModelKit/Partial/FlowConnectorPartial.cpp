/*
 * Decodes a connector with a strict read for its identifier and a separate geometry reader for its
 * path, which works on the same already opened object.
 */
#include "ModelKit/Partial/FlowConnectorPartial.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"
#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Flow::Connector::Partial Flow::Connector::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Connector::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.pathPoints_ = decodePointsLeniently(fields.container(), Keys::pathPoints);
    return partial;
}

} // namespace ModelKit
