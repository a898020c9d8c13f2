#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "QuarvelKit/Converter/SumPrecision.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace QuarvelKit {

enum class Axis { horizontal, vertical };

// One of the frames that the layers below a group draw: the layer whose frame it is, and its place in their draw
// order.
struct DrawnFrame {
    const ModelKit::Layer* layer = nullptr;
    std::uint32_t drawIndex = 0;
};

// The frames drawn nearest one edge of what a group's layers draw, along one axis: the edge as found from the bottom
// up, how precisely the frames within a small window of it were added up, and a few of them, all of them unless
// `isOverflowed`, each standing for the later ones that every walk finds at the same edge. Frames beyond the window
// are far enough from the edge that no rounding of the sums brings them to it.
class NearestFrames {
public:
    enum class Side { low, high };
    static constexpr std::size_t capacity = 4;
    // Frames this close to the edge are kept, in points.
    static constexpr double window = 0x1p-12;

    explicit NearestFrames(Side side) : side_(side) {}

    // Meets a frame of the group's own, whose edge on this side is `edge`.
    void meetOwn(double edge, const SumPrecision& precision, DrawnFrame frame, Axis axis);
    // Meets the nearest frames below a group among the layers, at the place given, after `drawnBefore` frames.
    void meetBelow(const NearestFrames& below, double place, std::uint32_t drawnBefore, Axis axis);

    // Whether an edge lies beyond the window inside the edge, where it is not met.
    bool liesInside(double edge) const {
        return !isEmpty_ && (side_ == Side::low ? edge - edge_ > window : edge_ - edge > window);
    }
    bool isEmpty() const { return isEmpty_; }
    double edge() const { return edge_; }
    const SumPrecision& precision() const { return precision_; }
    std::span<const DrawnFrame> frames() const { return {frames_.data(), count_}; }
    bool isOverflowed() const { return isOverflowed_; }

private:
    enum class Meeting { beyond, within, inside };
    Meeting meet(double edge, const SumPrecision& precision);
    void keep(const DrawnFrame& frame, std::size_t met, Axis axis);

    Side side_;
    bool isEmpty_ = true;
    double edge_ = 0;
    SumPrecision precision_;
    std::array<DrawnFrame, capacity> frames_{};
    std::size_t count_ = 0;
    bool isOverflowed_ = false;
};

// What the layers below a group draw along one axis, as the group made from the bottom up finds it: its low and high
// edges with the frames nearest them, and the precision of every frame's sums. From these it tells the whole-number
// edges that a walk down from the group finds, adding up the places from the top and joining the frames one by one,
// without the walk wherever the edges settle them.
class DrawnExtent {
public:
    // The smallest whole number at or below the low edge, and the largest at or above the high one.
    struct WholeEdges {
        double low;
        double high;
    };

    void meetOwn(const ModelKit::Layer& layer, std::uint32_t drawIndex, Axis axis);
    void meetBelow(const DrawnExtent& below, double place, std::uint32_t drawnBefore, Axis axis);

    // The whole-number edges a walk from the group finds through the `drawnCount` frames below it; none when they can
    // be told only by the walk. Frames nearest an edge within a rounding step of a whole number are followed from the
    // group down, as the walk finds them.
    std::optional<WholeEdges> wholeEdges(const ModelKit::Layer& group, Axis axis, std::uint32_t drawnCount) const;

private:
    struct LowEnd {
        double edge;
        std::uint32_t firstDrawIndex;
    };
    // Each walks to the near edge's frames only where it must, keeping what it found in `lowEnd` for the other.
    std::optional<double> wholeLow(const ModelKit::Layer& group, Axis axis, std::optional<LowEnd>& lowEnd) const;
    std::optional<double> wholeHigh(const ModelKit::Layer& group, Axis axis, double drift, std::uint32_t drawnCount,
                                    std::optional<LowEnd>& lowEnd) const;
    std::optional<LowEnd> walkedLowEnd(const ModelKit::Layer& group, Axis axis) const;
    std::optional<double> walkedHighEdge(const ModelKit::Layer& group, Axis axis, double drift,
                                         std::uint32_t drawnCount, const LowEnd& lowEnd) const;

    NearestFrames low_{NearestFrames::Side::low};
    NearestFrames high_{NearestFrames::Side::high};
    // The sums of every frame: their magnitudes and terms bound how far any of them may round; their digits, those of
    // the places alone, with a length that is not finite caught by the magnitude.
    SumPrecision all_;
    // The sums of every frame's low edge, which the union's low edge passes through as the frames join.
    SumPrecision lows_;
};

} // namespace QuarvelKit
