/*
 * Builds, reads and writes connectors together with their ends, the place where an end touches its
 * node, and their labels. Reading runs from the outside in: a connector decodes its two points,
 * each point decodes its node position, and each level hands the values to its own `make`. The
 * required parts are checked there, and checked again on writing because the fields are public.
 * Optional styling that is not recognised is dropped without failing the connector.
 */
#include "ModelKit/Collaboration/FlowConnector.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

using NodePosition = Flow::Connector::Point::NodePosition;

namespace {
// Each of these pairs the owning type with the key of a part it cannot do without. `make` and
// `encode` share the same constant, so both name the part alike.
constexpr RequiredPart nodePositionPart{"Flow.Connector.Point", Flow::Connector::Point::CodingKeys::nodePosition};
constexpr RequiredPart startPointPart{"Flow.Connector", Flow::Connector::CodingKeys::startPoint};
constexpr RequiredPart endPointPart{"Flow.Connector", Flow::Connector::CodingKeys::endPoint};
} // namespace

std::shared_ptr<NodePosition> NodePosition::make(platform::Point origin, std::optional<Edge> edge,
                                                 std::int64_t dotIndex) {
    std::shared_ptr<NodePosition> nodePosition(new NodePosition());
    nodePosition->origin = origin;
    nodePosition->edge = edge;
    nodePosition->dotIndex = dotIndex;
    return nodePosition;
}

std::shared_ptr<NodePosition> NodePosition::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The coordinates lie flat beside the other keys, not in a point object of their own. For
    // example, {"x": 10, "y": 4, "side": "left", "dotIndex": 2} gives the origin (10, 4), the left
    // edge and the index 2.
    platform::Point origin{keys.decode<double>(CodingKeys::x), keys.decode<double>(CodingKeys::y)};
    // An unknown side leaves the edge unset, while a missing coordinate or index fails the node
    // position.
    auto edge = keys.decodeLeniently<Edge>(CodingKeys::edge);
    auto dotIndex = keys.decode<std::int64_t>(CodingKeys::dotIndex);
    return make(origin, edge, dotIndex);
}

void NodePosition::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::x, origin.x);
    keys.encode(CodingKeys::y, origin.y);
    // An unset edge leaves "side" out of the object.
    keys.encodeIfPresent(CodingKeys::edge, edge);
    keys.encode(CodingKeys::dotIndex, dotIndex);
}

std::shared_ptr<Flow::Connector::Point> Flow::Connector::Point::make(Identifier nodeIdentifier,
                                                                     std::shared_ptr<NodePosition> nodePosition,
                                                                     std::optional<Style> style,
                                                                     std::optional<Identifier> layerSourceIdentifier) {
    std::shared_ptr<Point> point(new Point());
    point->nodeIdentifier = std::move(nodeIdentifier);
    // Refuses a null position, so a point cannot be built without a place on its node. The style
    // and the layer identifier may stay unset.
    point->nodePosition = givenPart(nodePositionPart, std::move(nodePosition));
    point->style = style;
    point->layerSourceIdentifier = std::move(layerSourceIdentifier);
    return point;
}

std::shared_ptr<Flow::Connector::Point> Flow::Connector::Point::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto nodeIdentifier = keys.decode<Identifier>(CodingKeys::nodeIdentifier);
    auto nodePosition = keys.decode<std::shared_ptr<NodePosition>>(CodingKeys::nodePosition);
    // A style other than "arrow" or "point" is read as none, and the end itself is kept.
    auto style = keys.decodeLeniently<Style>(CodingKeys::style);
    auto layerSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::layerSourceIdentifier);
    return make(std::move(nodeIdentifier), std::move(nodePosition), style, std::move(layerSourceIdentifier));
}

void Flow::Connector::Point::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::nodeIdentifier, nodeIdentifier);
    // Throws if the position was cleared after the point was built. The node identifier has been
    // handled by then, so output from a failed encoding is incomplete.
    encodeRequired(keys, nodePositionPart, nodePosition);
    keys.encodeIfPresent(CodingKeys::style, style);
    encodeIdentifier(keys, CodingKeys::layerSourceIdentifier, layerSourceIdentifier);
}

std::shared_ptr<Flow::Connector::Label> Flow::Connector::Label::make(std::string text, double positionRatio,
                                                                     std::optional<double> width) {
    std::shared_ptr<Label> label(new Label());
    label->text = std::move(text);
    // Stored as given, without a range check; the caller keeps it between 0 and 1.
    label->positionRatio = positionRatio;
    label->width = width;
    return label;
}

std::shared_ptr<Flow::Connector::Label> Flow::Connector::Label::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto text = keys.decode<std::string>(CodingKeys::text);
    // Goes one object deeper for the ratio: {"text": "Yes", "position": {"percentage": 0.25}}
    // gives 0.25, a quarter of the way along. Despite its key the value is a fraction, and it is
    // not divided by 100. Both "position" and the number inside it must be present.
    auto positionRatio = keys.nestedContainer(CodingKeys::positionRatio).decode<double>(PositionCodingKeys::percentage);
    auto width = keys.decodeIfPresent<double>(CodingKeys::width);
    return make(std::move(text), positionRatio, width);
}

void Flow::Connector::Label::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::text, text);
    // Rebuilds the wrapping object that `decode` expects, with the ratio unscaled.
    keys.nestedContainer(CodingKeys::positionRatio).encode(PositionCodingKeys::percentage, positionRatio);
    keys.encodeIfPresent(CodingKeys::width, width);
}

std::shared_ptr<Flow::Connector> Flow::Connector::make(Fields fields) {
    std::shared_ptr<Connector> connector(new Connector());
    connector->identifier = std::move(fields.identifier);
    connector->kind = fields.kind;
    connector->color = std::move(fields.color);
    // Both ends are required and a null one is refused; the colour, the label and the path points
    // may be missing.
    connector->startPoint = givenPart(startPointPart, std::move(fields.startPoint));
    connector->endPoint = givenPart(endPointPart, std::move(fields.endPoint));
    connector->label = std::move(fields.label);
    connector->pathPoints = std::move(fields.pathPoints);
    return connector;
}

std::shared_ptr<Flow::Connector> Flow::Connector::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    auto color = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::color);
    // An end that cannot be read fails the whole connector, unlike an unknown line style or an
    // unreadable point list.
    auto startPoint = keys.decode<std::shared_ptr<Point>>(CodingKeys::startPoint);
    auto endPoint = keys.decode<std::shared_ptr<Point>>(CodingKeys::endPoint);
    auto label = keys.decodeIfPresent<std::shared_ptr<Label>>(CodingKeys::label);
    // Uses a lenient helper because one bad point would otherwise cost the connector: if the
    // second of three points is unreadable, the list stays unset and the connector is still
    // returned.
    auto pathPoints = decodePointsLeniently(keys, CodingKeys::pathPoints);
    return make({.identifier = std::move(identifier),
                 .kind = kind,
                 .color = std::move(color),
                 .startPoint = std::move(startPoint),
                 .endPoint = std::move(endPoint),
                 .label = std::move(label),
                 .pathPoints = std::move(pathPoints)});
}

void Flow::Connector::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encodeIfPresent(CodingKeys::color, color);
    // The ends are checked again here, since either field can be set to null after `make`.
    encodeRequired(keys, startPointPart, startPoint);
    encodeRequired(keys, endPointPart, endPoint);
    keys.encodeIfPresent(CodingKeys::label, label);
    // Opening the nested container is what puts the array in the output, so an empty list still
    // appears while an unset one leaves the key out.
    if (pathPoints) {
        auto elements = keys.nestedUnkeyedContainer(CodingKeys::pathPoints);
        // The points are written in list order, which is the order in which the line passes
        // through them.
        for (const auto& point : *pathPoints) {
            appendPoint(elements, point);
        }
    }
}

} // namespace ModelKit
