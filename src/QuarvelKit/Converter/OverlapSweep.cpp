#include "QuarvelKit/Converter/OverlapSweep.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace QuarvelKit {

namespace {

using platform::Rect;

constexpr double nothing = -std::numeric_limits<double>::infinity();

// `overlaps` is false for the null frame, and for a frame with an edge that is not a number, whatever the other
// frame: such frames take no part in the sweep, whose order needs numbers.
bool canOverlap(const Rect& frame) {
    return !frame.isNull() && !std::isnan(frame.minX()) && !std::isnan(frame.maxX()) && !std::isnan(frame.minY()) &&
           !std::isnan(frame.maxY());
}

// The largest of the values held by the first slots of a row; a slot holds nothing until set.
class MaximumTree {
public:
    explicit MaximumTree(std::size_t slots)
        : leaves_(std::bit_ceil(std::max<std::size_t>(slots, 1))), values_(2 * leaves_, nothing) {}

    void set(std::size_t slot, double value) {
        auto node = leaves_ + slot;
        values_[node] = value;
        for (node /= 2; node > 0; node /= 2) {
            values_[node] = std::max(values_[2 * node], values_[2 * node + 1]);
        }
    }

    // Of the first `count` slots.
    double maximum(std::size_t count) const {
        double largest = nothing;
        for (auto low = leaves_, high = leaves_ + count; low < high; low /= 2, high /= 2) {
            if (low % 2 == 1) {
                largest = std::max(largest, values_[low++]);
            }
            if (high % 2 == 1) {
                largest = std::max(largest, values_[--high]);
            }
        }
        return largest;
    }

    // Empties every one of the first `count` slots that holds more than `bound`, passing it to `take`.
    template <class Take> void takeAbove(std::size_t count, double bound, Take&& take) {
        takeAbove(1, 0, leaves_, count, bound, take);
    }

private:
    template <class Take>
    void takeAbove(std::size_t node, std::size_t first, std::size_t end, std::size_t count, double bound, Take& take) {
        if (first >= count || !(values_[node] > bound)) {
            return;
        }
        if (node >= leaves_) {
            set(first, nothing);
            take(first);
            return;
        }
        auto middle = first + (end - first) / 2;
        takeAbove(2 * node, first, middle, count, bound, take);
        takeAbove(2 * node + 1, middle, end, count, bound, take);
    }

    std::size_t leaves_;
    std::vector<double> values_;
};

// One of the two lists, its frames that can overlap in slots in order of their tops: the frames that the sweep
// stands in hold their bottoms there, so that those whose tops lie above a frame's bottom are the first slots, and
// those of them whose bottoms lie below its top overlap it along the y axis.
class SweptFrames {
public:
    explicit SweptFrames(std::span<const Rect> frames) : frames_(frames), slots_(frames.size()), tree_(0) {
        for (std::size_t index = 0; index < frames.size(); ++index) {
            if (canOverlap(frames[index])) {
                indexes_.push_back(index);
            }
        }
        std::ranges::sort(indexes_, {}, [&](std::size_t index) { return frames[index].minY(); });
        tops_.reserve(indexes_.size());
        for (std::size_t slot = 0; slot < indexes_.size(); ++slot) {
            slots_[indexes_[slot]] = slot;
            tops_.push_back(frames[indexes_[slot]].minY());
        }
        tree_ = MaximumTree(indexes_.size());
    }

    const Rect& operator[](std::size_t index) const { return frames_[index]; }
    const std::vector<std::size_t>& indexesThatCanOverlap() const { return indexes_; }

    void enter(std::size_t index) { tree_.set(slots_[index], frames_[index].maxY()); }
    void leave(std::size_t index) { tree_.set(slots_[index], nothing); }

    bool holdsOverlapping(const Rect& frame) const { return tree_.maximum(slotsAbove(frame.maxY())) > frame.minY(); }

    // Lets go of every frame held that overlaps the frame along the y axis, passing its index to `take`.
    template <class Take> void takeOverlapping(const Rect& frame, Take&& take) {
        tree_.takeAbove(slotsAbove(frame.maxY()), frame.minY(), [&](std::size_t slot) { take(indexes_[slot]); });
    }

private:
    std::size_t slotsAbove(double bottom) const {
        return static_cast<std::size_t>(std::ranges::lower_bound(tops_, bottom) - tops_.begin());
    }

    std::span<const Rect> frames_;
    std::vector<std::size_t> indexes_;
    std::vector<std::size_t> slots_;
    std::vector<double> tops_;
    MaximumTree tree_;
};

// At one x, the frames that end there leave before the frames of no width there are looked at, and those before the
// frames that begin there enter: a frame overlaps none that ends where it begins, and a frame of no width none that
// begins or ends at it, nor any other of no width.
enum class Step { leave, cross, enter };

struct Event {
    double x;
    Step step;
    bool isQueried;
    std::size_t index;
};

void appendEvents(const SweptFrames& frames, bool isQueried, std::vector<Event>& events) {
    for (auto index : frames.indexesThatCanOverlap()) {
        const auto& frame = frames[index];
        if (frame.minX() == frame.maxX()) {
            events.push_back({frame.minX(), Step::cross, isQueried, index});
        } else {
            events.push_back({frame.minX(), Step::enter, isQueried, index});
            events.push_back({frame.maxX(), Step::leave, isQueried, index});
        }
    }
}

} // namespace

// The sweep stands in the frames whose x ranges hold its x. A frame that enters, or crosses at no width, overlaps
// along the x axis exactly the frames of the other list that the sweep stands in: a frame found overlapping takes
// each waiting queried frame that it overlaps along the y axis, and a queried frame that finds one does not wait.
std::vector<bool> overlapsAny(std::span<const Rect> frames, std::span<const Rect> queried) {
    std::vector<bool> found(queried.size(), false);
    SweptFrames sweptFrames(frames);
    SweptFrames waiting(queried);
    std::vector<Event> events;
    appendEvents(sweptFrames, false, events);
    appendEvents(waiting, true, events);
    std::ranges::sort(events, [](const Event& first, const Event& second) {
        return first.x < second.x || (first.x == second.x && first.step < second.step);
    });
    auto markFound = [&](std::size_t index) { found[index] = true; };
    for (const auto& event : events) {
        if (!event.isQueried) {
            if (event.step == Step::leave) {
                sweptFrames.leave(event.index);
                continue;
            }
            waiting.takeOverlapping(sweptFrames[event.index], markFound);
            if (event.step == Step::enter) {
                sweptFrames.enter(event.index);
            }
        } else if (event.step == Step::leave) {
            waiting.leave(event.index);
        } else if (sweptFrames.holdsOverlapping(waiting[event.index])) {
            found[event.index] = true;
        } else if (event.step == Step::enter) {
            waiting.enter(event.index);
        }
    }
    return found;
}

namespace {

// A query's range as indexes into the frames in order of position.
struct QueryPart {
    std::size_t query;
    std::size_t first;
    std::size_t end;
};

// Answers the queries that cover the frames from `first` to `end` by one sweep, and hands the others to the halves
// they reach into, skipping those already answered.
void answerWithin(std::span<const Rect> frames, std::size_t first, std::size_t end, const std::vector<QueryPart>& parts,
                  std::span<const RangeQuery> queries, std::vector<bool>& found) {
    auto middle = first + (end - first) / 2;
    std::vector<std::size_t> covering;
    std::vector<QueryPart> firstHalf;
    std::vector<QueryPart> secondHalf;
    for (const auto& part : parts) {
        if (found[part.query]) {
            continue;
        }
        if (part.first <= first && end <= part.end) {
            covering.push_back(part.query);
            continue;
        }
        if (part.first < middle) {
            firstHalf.push_back(part);
        }
        if (part.end > middle) {
            secondHalf.push_back(part);
        }
    }
    if (!covering.empty()) {
        std::vector<Rect> queried;
        queried.reserve(covering.size());
        for (auto query : covering) {
            queried.push_back(queries[query].frame);
        }
        auto overlapped = overlapsAny(frames.subspan(first, end - first), queried);
        for (std::size_t index = 0; index < covering.size(); ++index) {
            if (overlapped[index]) {
                found[covering[index]] = true;
            }
        }
    }
    if (!firstHalf.empty()) {
        answerWithin(frames, first, middle, firstHalf, queries, found);
    }
    if (!secondHalf.empty()) {
        answerWithin(frames, middle, end, secondHalf, queries, found);
    }
}

} // namespace

std::vector<bool> overlapsAnyWithin(std::vector<PlacedFrame> frames, std::span<const RangeQuery> queries) {
    std::ranges::sort(frames, {}, &PlacedFrame::position);
    std::vector<std::size_t> positions;
    std::vector<Rect> rectangles;
    positions.reserve(frames.size());
    rectangles.reserve(frames.size());
    for (const auto& frame : frames) {
        positions.push_back(frame.position);
        rectangles.push_back(frame.frame);
    }
    auto indexOf = [&](std::size_t position) {
        return static_cast<std::size_t>(std::ranges::lower_bound(positions, position) - positions.begin());
    };
    std::vector<QueryPart> parts;
    for (std::size_t query = 0; query < queries.size(); ++query) {
        QueryPart part{query, indexOf(queries[query].begin), indexOf(queries[query].end)};
        if (part.first < part.end) {
            parts.push_back(part);
        }
    }
    std::vector<bool> found(queries.size(), false);
    if (!parts.empty()) {
        answerWithin(rectangles, 0, rectangles.size(), parts, queries, found);
    }
    return found;
}

} // namespace QuarvelKit
