#pragma once

#include "ModelKit/Collaboration/Dot.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// A prototyping diagram of a container: nodes on a canvas, the connectors between them, named groups of nodes and
// discussion dots. Flows are only ever read; their parts are read and written.
class Flow : public std::enable_shared_from_this<Flow> {
public:
    // The parts of a flow, each in its own file pair (FlowNode.hpp and the node kinds, FlowScreen.hpp,
    // FlowVariantGroup.hpp, FlowConnector.hpp).
    class Node;
    class ScreenNode;
    class VariantGroupNode;
    class LabelNode;
    class ShapeNode;
    class PlaceholderNode;
    class Screen;
    class VariantGroup;
    class Connector;

    // A named, coloured set of the flow's nodes.
    class Group {
    public:
        struct CodingKeys {
            static constexpr std::string_view identifier = "_id", name = "name", color = "color", nodes = "nodes";
        };

        Identifier identifier;
        std::string name;
        std::shared_ptr<Color> color;
        // The identifiers of the nodes in the group; written as they are, local ones included.
        std::optional<std::vector<Identifier>> nodes;
        // Set by the flow that holds the group; never coded.
        std::weak_ptr<Flow> flow;

        static std::shared_ptr<Group> make(Identifier identifier, std::string name, std::shared_ptr<Color> color,
                                           std::optional<std::vector<Identifier>> nodes = {});
        static std::shared_ptr<Group> decode(const platform::json::Decoder& decoder);
        // Never writes "_id": the service keeps the group's identity itself.
        void encode(platform::json::Encoder& encoder) const;

    private:
        Group() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", nodes = "nodes", connectors = "connectors",
                                          groups = "groups", dots = "dots";
    };
    using Nodes = std::vector<std::shared_ptr<Node>>;
    using Connectors = std::vector<std::shared_ptr<Connector>>;
    using Groups = std::vector<std::shared_ptr<Group>>;
    using Dots = std::vector<std::shared_ptr<Dot>>;

    Identifier identifier;
    std::string name;
    // Set by the container that holds the flow; never coded.
    std::weak_ptr<Barrel> barrel;

    static std::shared_ptr<Flow> make(Identifier identifier, std::string name, std::optional<Nodes> nodes = {},
                                      std::optional<Connectors> connectors = {}, std::optional<Groups> groups = {},
                                      std::optional<Dots> dots = {});
    // Each node is read as a plain node first, to learn its kind, and then as the node class of that kind; a node
    // that its own class cannot read is left out, while one that is not even a plain node fails the flow.
    static std::shared_ptr<Flow> decode(const platform::json::Decoder& decoder);

    // The elements of each list point back to this flow whenever the list is assigned or changed; elements that
    // leave keep their old reference.
    const std::optional<Nodes>& nodes() const { return nodes_.get(); }
    void setNodes(std::optional<Nodes> nodes);
    void modifyNodes(const std::function<void(std::optional<Nodes>&)>& change);

    const std::optional<Connectors>& connectors() const { return connectors_.get(); }
    void setConnectors(std::optional<Connectors> connectors);
    void modifyConnectors(const std::function<void(std::optional<Connectors>&)>& change);

    const std::optional<Groups>& groups() const { return groups_.get(); }
    void setGroups(std::optional<Groups> groups);
    void modifyGroups(const std::function<void(std::optional<Groups>&)>& change);

    const std::optional<Dots>& dots() const { return dots_.get(); }
    void setDots(std::optional<Dots> dots);
    void modifyDots(const std::function<void(std::optional<Dots>&)>& change);

private:
    // Nodes and connectors are declared in files of their own, after the flow; their back-references are named
    // beside the flow's code.
    struct NodesPointBack;
    struct ConnectorsPointBack;

    Flow() = default;
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    ChildList<std::optional<Nodes>, NodesPointBack, "Flow.nodes"> nodes_;
    ChildList<std::optional<Connectors>, ConnectorsPointBack, "Flow.connectors"> connectors_;
    ChildList<std::optional<Groups>, BackReference<&Group::flow>, "Flow.groups"> groups_;
    ChildList<std::optional<Dots>, BackReference<&Dot::flow>, "Flow.dots"> dots_;
};

} // namespace ModelKit
