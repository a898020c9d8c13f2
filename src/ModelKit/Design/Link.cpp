/*
 * Builds links from values or from JSON and writes them back. The frame is part of every link and
 * is coded through the rectangle helpers, while the two identifiers and the destination may be
 * missing.
 */
#include "ModelKit/Design/Link.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"

namespace ModelKit {

std::shared_ptr<Link> Link::make(std::optional<Identifier> sourceIdentifier,
                                 std::optional<Identifier> layerSourceIdentifier, platform::Rect frame,
                                 std::shared_ptr<Destination> destination) {
    auto link = std::make_shared<Link>();
    link->sourceIdentifier = std::move(sourceIdentifier);
    link->layerSourceIdentifier = std::move(layerSourceIdentifier);
    link->frame = frame;
    // No check is made here: a null destination is stored as given, and encode then leaves out its
    // key.
    link->destination = std::move(destination);
    return link;
}

std::shared_ptr<Link> Link::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto link = std::make_shared<Link>();
    link->sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    link->layerSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::layerSourceIdentifier);
    link->frame = decodeRect(keys, CodingKeys::frame);
    // A missing destination leaves the pointer null, the same state make gives for a null
    // argument, so code that follows a link must test it first.
    link->destination = keys.decodeIfPresent<std::shared_ptr<Destination>>(CodingKeys::destination);
    return link;
}

void Link::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    encodeIdentifier(keys, CodingKeys::layerSourceIdentifier, layerSourceIdentifier);
    encodeRect(keys, CodingKeys::frame, frame);
    keys.encodeIfPresent(CodingKeys::destination, destination);
}

} // namespace ModelKit
