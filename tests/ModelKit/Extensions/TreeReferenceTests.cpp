#include "ModelKit/Extensions/TreeReference.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

struct Root {};

// A node of a tree that counts how often any node's children are looked at.
struct Node : std::enable_shared_from_this<Node> {
    std::weak_ptr<Node> parent;
    ModelKit::TreeReference<Root> root;
    std::vector<std::shared_ptr<Node>> list;
    static inline std::size_t childListings = 0;

    const std::vector<std::shared_ptr<Node>>& children() const {
        ++childListings;
        return list;
    }
};

using Passing = ModelKit::TreeReferencePassing<Node, &Node::root, &Node::parent, &Node::children>;

// Takes the children as a group takes its layers: they point back to it and take its root.
void adopt(Node& node, std::vector<std::shared_ptr<Node>> children) {
    for (const auto& child : children) {
        child->parent = node.weak_from_this();
    }
    node.list = std::move(children);
    Passing::passToChildren(node);
}

// A chain of nodes built from the bottom up, each adopting the one made before it: the leaf first.
std::vector<std::shared_ptr<Node>> chainBuiltBottomUp(std::size_t length) {
    std::vector<std::shared_ptr<Node>> chain{std::make_shared<Node>()};
    while (chain.size() < length) {
        auto node = std::make_shared<Node>();
        adopt(*node, {chain.back()});
        chain.push_back(node);
    }
    return chain;
}

bool holdsRoot(const Node& node, const std::shared_ptr<Root>& root) {
    return node.root.target.lock() == root;
}

TEST(TreeReference, EachNodeOfATreeBuiltFromTheBottomUpIsLookedAtOnceAndOnceMoreWhenTheTreeJoinsItsRoot) {
    constexpr std::size_t length = 500;
    Node::childListings = 0;
    auto chain = chainBuiltBottomUp(length);
    EXPECT_LE(Node::childListings, length);

    auto root = std::make_shared<Root>();
    Node::childListings = 0;
    Passing::set(*chain.back(), root);
    EXPECT_LE(Node::childListings, length);
    for (const auto& node : chain) {
        EXPECT_TRUE(holdsRoot(*node, root));
    }

    Node::childListings = 0;
    Passing::set(*chain.back(), root);
    auto added = std::make_shared<Node>();
    adopt(*chain.front(), {added});
    EXPECT_LE(Node::childListings, 2u);
    EXPECT_TRUE(holdsRoot(*added, root));
}

// A node that was never told about its children, linked by a way that neither passes its reference to them nor learns
// what they hold, does not count as holding its reference throughout: setting it reaches every child.
TEST(TreeReference, ASubtreeNobodyToldAboutIsVisited) {
    auto root = std::make_shared<Root>();
    auto node = std::make_shared<Node>();
    node->root.target = root;
    auto child = std::make_shared<Node>();
    child->parent = node;
    node->list = {child};
    Passing::set(*node, root);
    EXPECT_TRUE(holdsRoot(*child, root));
}

} // namespace
