#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// Whether the layers below an exportable container hold a bitmap, as a walk of every layer below it finds them:
// symbol masters, groups and artboards are entered whatever their kind or visibility, no master is looked up, and a
// layer that carries the identifier of one of its ancestors is left out with its subtree, so that no layer is taken
// to lie below itself. The ancestors are the containers the converter stands in, by the identifiers of the copies it
// converts, and the layers on the way down, by their own.
//
// The converter asks for each exportable container after converting its sublayers, innermost first, and the answer
// for each is kept for the containers above it: every layer below exportable containers is looked at once per tree,
// however deeply the containers nest. What is kept for a layer is the set of depths of the ancestors that would find
// a bitmap in or below it: the container at depth d leaves out a layer whose identifier repeats that of a stored
// layer between them, or that of the converted copy of a container above depth d, so each layer admits the depths
// from the deepest stored layer above it that shares its identifier to the shallowest converted container that
// does.
class ContainedBitmaps {
public:
    // The converter enters the sublayers of a container, given as stored and as the copy it converts, and leaves
    // them again.
    void enter(const Layer& stored, const Layer& converted);
    void leave();

    // Whether a bitmap lies below the container, given as stored, among its sublayers, with the containers entered
    // as its ancestors.
    bool containsBitmap(const Layer& container, std::span<const std::shared_ptr<const Layer>> sublayers);

    // Forgets what was learnt of one tree: the next may hold the same layers below other ancestors.
    void reset();

private:
    using Depth = long;

    struct DepthRange {
        Depth lowest = std::numeric_limits<Depth>::min();
        Depth highest = std::numeric_limits<Depth>::max();
    };

    // Disjoint ranges in increasing order.
    class DepthSet {
    public:
        static DepthSet all() { return DepthSet({DepthRange{}}); }

        bool isAll() const;
        bool contains(Depth depth) const;
        void add(const DepthSet& other);
        void limit(const DepthRange& range);

    private:
        DepthSet() = default;
        explicit DepthSet(std::vector<DepthRange> ranges) : ranges_(std::move(ranges)) {}
        friend class ContainedBitmaps;

        std::vector<DepthRange> ranges_;
    };

    struct Container {
        const Layer* stored;
        const Layer* converted;
    };

    DepthSet findingDepths(const Layer& layer, Depth depth);
    DepthSet findingDepthsBelow(std::span<const std::shared_ptr<const Layer>> sublayers, Depth depth);
    DepthRange admittedDepths(std::string_view key) const;
    std::string_view key(const Layer& layer);
    void indexContainers();
    static void push(std::unordered_map<std::string_view, std::vector<Depth>>& depths, std::string_view key,
                     Depth depth);
    static void pop(std::unordered_map<std::string_view, std::vector<Depth>>& depths, std::string_view key);

    std::vector<Container> containers_;
    // How many of the containers, outermost first, the depth tables hold: they are filled when a container asks.
    std::size_t indexedContainers_ = 0;
    // The depths at which each identifier stands on the way down: the stored layers' own, and the converted copies'
    // of the containers.
    std::unordered_map<std::string_view, std::vector<Depth>> storedDepths_;
    std::unordered_map<std::string_view, std::vector<Depth>> convertedDepths_;
    // The canonical forms of identifiers that are not plain ASCII, kept for the tree so that the tables can refer to
    // them.
    std::deque<std::string> canonicalKeys_;
    std::unordered_map<const Layer*, DepthSet> containerDepths_;
};

} // namespace QuarvelKit
