#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "Platform/Geometry.hpp"
#include "QuarvelKit/Converter/DrawnExtent.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The whole-number bounds of what the layers below a group draw, for the group's render frame: the smallest rectangle
// with whole-number edges holding the union of the frames of the perceivable layers that the flattened tree lists, as
// a walk down from the group finds them: adding up the places on the way down from the group's own layers and joining
// the frames one by one in the tree's draw order.
//
// The converter makes a tree from the bottom up and asks for each group as it makes it, so a group joins what its own
// layers draw with what was kept, when they were made, for the groups among them: each layer is met once, when the
// group holding it is made, however deep its groups nest. Sums made from the bottom up may round otherwise than the
// walk's, so each edge keeps the frames nearest it and how precisely they were added up: where no rounding can move an
// edge past a whole number it is the walk's, and where one might, the few frames kept nearest it are followed down from
// the group as the walk follows them, again from each group above that needs them. Only where neither tells, its
// layers are walked.
class DrawnBounds {
public:
    using Layers = std::vector<std::shared_ptr<ModelKit::Layer>>;

    // The whole-number bounds of what the layers below the group draw, measured from its origin; the zero rectangle
    // when nothing does. What was kept for the groups among its layers is taken, and what is found is kept for the
    // group that will hold it. A group for which nothing was kept is looked at through its own layers.
    platform::Rect integralBelow(const ModelKit::Layer& group);
    // Forgets what was kept of one tree.
    void reset();
    // How many groups so far could be told only by walking every layer below them.
    std::size_t walkedGroups() const { return walkedGroups_; }

private:
    struct Found {
        DrawnExtent horizontal;
        DrawnExtent vertical;
        std::uint32_t drawnCount = 0;

        void meetOwn(const ModelKit::Layer& layer);
        void meetBelow(const Found& below, platform::Point place);
    };

    Found joined(const Layers& layers);
    Found takeBelow(const ModelKit::Layer& group);

    std::unordered_map<const ModelKit::Layer*, Found> keptBelow_;
    std::size_t walkedGroups_ = 0;
};

} // namespace QuarvelKit
