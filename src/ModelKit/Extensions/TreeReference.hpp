#pragma once

#include "ModelKit/Extensions/ChildList.hpp"

#include <memory>
#include <type_traits>
#include <utility>

namespace ModelKit {

// A weak reference that a node of a tree shares with every node below it, as each layer of a snapshot's layer tree
// points to the snapshot, and whether every node below the node is known to hold the same one: not until the node
// passes its reference down or learns what its children hold, so that a subtree nobody told about is visited.
template <class Target> struct TreeReference {
    std::weak_ptr<Target> target;
    bool isHeldBelow = false;

    // Whether the node and every node below it hold the target given, so that setting it would change nothing. Two
    // references are the same when they share their owner, as a snapshot's references to itself do.
    bool isHeldThroughout(const std::weak_ptr<Target>& other) const noexcept {
        return isHeldBelow && !target.owner_before(other) && !other.owner_before(target);
    }
};

// How a tree reference passes among the nodes of class `Node`: `reference` names the node's TreeReference member,
// `parent` its weak reference to the node that lists it, and `children` the getter of the list of its children,
// which `forEachChild` visits.
//
// Setting the reference on a node sets it on the node's whole subtree, but a subtree that holds it throughout is not
// walked: so a tree built from the bottom up, each node passing its reference down as it takes its children, is
// walked once, not once per ancestor, and once more when it joins its target. What a node keeps of its subtree holds
// however the tree changes. A node that takes children without passing its reference to them (a factory links them
// as they are) learns whether they hold it. A node whose reference is set on its own tells its ancestors, up the
// parent references, that their subtrees may hold another one now. A node is listed by one node, the one its parent
// reference names: a node listed by two is kept up to date below the one it names.
template <class Node, auto reference, auto parent, auto children> class TreeReferencePassing {
public:
    using Target = typename std::remove_reference_t<decltype((std::declval<Node&>().*reference).target)>::element_type;

    // Sets the target on the node and on every node below it.
    static void set(Node& node, const std::weak_ptr<Target>& target) noexcept {
        const auto& own = node.*reference;
        if (own.isHeldThroughout(target)) {
            return;
        }
        bool changesNode = own.target.owner_before(target) || target.owner_before(own.target);
        assign(node, target);
        if (changesNode) {
            forgetAbove(node);
        }
    }

    // Passes the node's target down to its children, after they changed.
    static void passToChildren(Node& node) noexcept {
        auto& own = node.*reference;
        forEachChild((node.*children)(), [&](const auto& child) { assign(*child, own.target); });
        own.isHeldBelow = true;
    }

    // Learns whether the node's children, linked as they are, hold the node's target throughout.
    static void learnFromChildren(Node& node) noexcept {
        auto& own = node.*reference;
        bool isHeldBelow = true;
        forEachChild((node.*children)(), [&](const auto& child) {
            isHeldBelow = isHeldBelow && ((*child).*reference).isHeldThroughout(own.target);
        });
        own.isHeldBelow = isHeldBelow;
    }

private:
    static void assign(Node& node, const std::weak_ptr<Target>& target) noexcept {
        auto& own = node.*reference;
        if (own.isHeldThroughout(target)) {
            return;
        }
        own.target = target;
        passToChildren(node);
    }

    // An ancestor that already knows its subtree may differ has ancestors that know it too.
    static void forgetAbove(const Node& node) noexcept {
        for (auto ancestor = (node.*parent).lock(); ancestor && ((*ancestor).*reference).isHeldBelow;
             ancestor = ((*ancestor).*parent).lock()) {
            ((*ancestor).*reference).isHeldBelow = false;
        }
    }
};

} // namespace ModelKit
