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
// once, however deep its groups nest. A walk from the group adds up the origins on the way down and joins the frames
// one by one, and its sums may round otherwise than the ones made from below: the render frame is the same where no
// sum rounds, in whatever order it is taken (every number has few enough binary digits after the point for its size:
// whole numbers, halves…), or where no whole number lies within what the sums may have rounded by. Below any other
// group its layers are walked as they always were, so that every render frame comes out the same to the last bit.
class DrawnBounds {
public:
    using Layers = std::vector<std::shared_ptr<ModelKit::Layer>>;

    // What the layers below the group draw, measured from its origin; none when nothing does. What was kept for the
    // groups among its layers is taken, and what is found is kept for the group that will hold it; a group for which
    // nothing was kept draws nothing below it unless its layers are walked.
    std::optional<platform::Rect> below(const ModelKit::Layer& group);
    // Forgets what was kept of one tree.
    void reset();

private:
    // What the numbers met along one axis below a group allow of their sums: the most binary digits after the point
    // among them and the largest sum of their sizes along one way down.
    struct AxisPrecision {
        int afterPoint = 0;
        double largestSum = 0;

        void add(double place, double length);
        void add(const AxisPrecision& below, double origin);
        bool keepsEverySumExact() const;
        // Whether the edges, found by joins and sums of which `steps` may round, have the same floor and ceiling as the
        // ones a walk finds.
        bool settles(double minimum, double maximum, double steps) const;
    };

    // Both axes' precision, and the steps that may round below a group: the frames and groups joined.
    struct SumPrecision {
        AxisPrecision horizontal;
        AxisPrecision vertical;
        double steps = 0;

        void add(const platform::Rect& frame);
        // What was met below a group at the origin given, as seen from the group's parent.
        void add(const SumPrecision& below, platform::Point origin);
        // Whether a walk from the group finds the same whole-number bounds as these.
        bool settles(const std::optional<platform::Rect>& bounds) const;
    };

    struct Found {
        std::optional<platform::Rect> bounds;
        SumPrecision precision;
    };

    Found joined(const Layers& layers);
    std::optional<Found> takeBelow(const ModelKit::Layer& group);

    std::unordered_map<const ModelKit::Layer*, Found> keptBelow_;
};

} // namespace QuarvelKit
