#pragma once

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A line or arrow of a flow from one node to another, with an optional text on it and the points it passes
// through.
class Flow::Connector {
public:
    enum class Kind { solid, dashed };

    // One end of a connector: the node it touches and where.
    class Point {
    public:
        enum class Style { arrow, point };

        // The place on the node's outline where the end touches it.
        class NodePosition {
        public:
            enum class Edge { top, bottom, left, right };

            struct CodingKeys {
                static constexpr std::string_view x = "x", y = "y", edge = "side", dotIndex = "dotIndex";
            };

            // Read from and written to "x" and "y" of the node position's own object.
            platform::Point origin;
            std::optional<Edge> edge;
            std::int64_t dotIndex = 0;

            static std::shared_ptr<NodePosition> make(platform::Point origin, std::optional<Edge> edge,
                                                      std::int64_t dotIndex);
            static std::shared_ptr<NodePosition> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            NodePosition() = default;
        };

        struct CodingKeys {
            static constexpr std::string_view nodeIdentifier = "node", nodePosition = "nodePosition", style = "style",
                                              layerSourceIdentifier = "layerSourceId";
        };

        Identifier nodeIdentifier;
        std::shared_ptr<NodePosition> nodePosition;
        std::optional<Style> style;
        std::optional<Identifier> layerSourceIdentifier;

        static std::shared_ptr<Point> make(Identifier nodeIdentifier, std::shared_ptr<NodePosition> nodePosition,
                                           std::optional<Style> style = {},
                                           std::optional<Identifier> layerSourceIdentifier = {});
        static std::shared_ptr<Point> decode(const platform::json::Decoder& decoder);
        // Leaves out the node and the layer identifiers when they are local.
        void encode(platform::json::Encoder& encoder) const;

    private:
        Point() = default;
    };

    // A text placed along the connector.
    class Label {
    public:
        struct CodingKeys {
            static constexpr std::string_view text = "text", positionRatio = "position", width = "width";
        };

        // The ratio of the middle of the connector.
        static constexpr double centerPositionRatio = 0.5;

        std::string text;
        // Where along the connector the text sits, from 0 at its start to 1 at its end.
        double positionRatio = centerPositionRatio;
        std::optional<double> width;

        static std::shared_ptr<Label> make(std::string text, double positionRatio, std::optional<double> width);
        static std::shared_ptr<Label> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        // The JSON wraps the ratio in an object of its own.
        struct PositionCodingKeys {
            static constexpr std::string_view percentage = "percentage";
        };

        Label() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", kind = "type", color = "color", startPoint = "start",
                                          endPoint = "end", label = "label", pathPoints = "lineTrajectory";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/FlowConnectorPartial.hpp).
    class Partial;

    Identifier identifier;
    // Lenient: a line style this model does not know has none.
    std::optional<Kind> kind;
    std::shared_ptr<Color> color;
    std::shared_ptr<Point> startPoint;
    std::shared_ptr<Point> endPoint;
    std::shared_ptr<Label> label;
    // The points the line passes through between its ends. A list that cannot be read in full is left unset,
    // never half read and never a failure of the connector.
    std::optional<std::vector<platform::Point>> pathPoints;
    // Set by the flow that holds the connector; never coded.
    std::weak_ptr<Flow> flow;

    struct Fields {
        Identifier identifier{};
        std::optional<Kind> kind{};
        std::shared_ptr<Color> color{};
        std::shared_ptr<Point> startPoint{};
        std::shared_ptr<Point> endPoint{};
        std::shared_ptr<Label> label{};
        std::optional<std::vector<platform::Point>> pathPoints{};
    };

    static std::shared_ptr<Connector> make(Fields fields);
    static std::shared_ptr<Connector> decode(const platform::json::Decoder& decoder);
    // Leaves out "_id" when the identifier is local; an empty point list is written as an empty array.
    void encode(platform::json::Encoder& encoder) const;

private:
    Connector() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::Connector::Kind> =
    platform::json::stringRawValues<ModelKit::Flow::Connector::Kind>({
        {ModelKit::Flow::Connector::Kind::solid, "solid-line"},
        {ModelKit::Flow::Connector::Kind::dashed, "dashed-line"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::Connector::Point::Style> =
    platform::json::stringRawValues<ModelKit::Flow::Connector::Point::Style>({
        {ModelKit::Flow::Connector::Point::Style::arrow, "arrow"},
        {ModelKit::Flow::Connector::Point::Style::point, "point"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::Connector::Point::NodePosition::Edge> =
    platform::json::stringRawValues<ModelKit::Flow::Connector::Point::NodePosition::Edge>({
        {ModelKit::Flow::Connector::Point::NodePosition::Edge::top, "top"},
        {ModelKit::Flow::Connector::Point::NodePosition::Edge::bottom, "bottom"},
        {ModelKit::Flow::Connector::Point::NodePosition::Edge::left, "left"},
        {ModelKit::Flow::Connector::Point::NodePosition::Edge::right, "right"},
    });
