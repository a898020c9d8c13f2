#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "Platform/Geometry.hpp"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The bounds of what the layers below a group draw, for the group's render frame: the union of the frames of the
// perceivable layers that the flattened tree lists, measured from the group's origin and joined in the tree's draw
// order, where a group with an interaction level comes before its layers at the bottom and after them at the top, and
// a group without one is not listed.
//
// The converter makes a tree from the bottom up and asks for each group as it makes it, so a group can join what its
// own layers draw with what was kept, when they were made, for the groups among them: each layer is then looked at
// once, however deep its groups nest. That gives the very numbers a walk from the group gives (adding up the origins
// on the way down, joining the frames one by one) only where no sum rounds, in whatever order it is taken: where every
// number has few enough binary digits after the point for its size (whole numbers, halves, quarters…). Below a group
// where some sum may round, the group's layers are walked as they always were, so that every render frame comes out
// the same to the last bit.
class DrawnBounds {
public:
    using Layers = std::vector<std::shared_ptr<ModelKit::Layer>>;

    // What the layers below the group draw, measured from its origin; none when nothing does. What was kept for the
    // groups among its layers is taken, and what is found is kept for the group that will hold it; a group for which
    // nothing was kept draws nothing below it when nothing rounds.
    std::optional<platform::Rect> below(const ModelKit::Layer& group);
    // Forgets what was kept of one tree.
    void reset();

private:
    // The most binary digits after the point among the numbers met below a group, and the largest sum of their sizes
    // along one way down: while that sum fits in the digits a double holds at that precision, every sum of them is
    // exact.
    struct Digits {
        int afterPoint = 0;
        double largestSum = 0;

        void add(const platform::Rect& frame);
        // What was met below a group at the origin given, as seen from the group's parent.
        void add(const Digits& below, platform::Point origin);
        bool keepEverySumExact() const;
    };

    struct Found {
        std::optional<platform::Rect> bounds;
        Digits digits;
    };

    Found joined(const Layers& layers);
    std::optional<Found> takeBelow(const ModelKit::Layer& group);

    std::unordered_map<const ModelKit::Layer*, Found> keptBelow_;
};

} // namespace QuarvelKit
