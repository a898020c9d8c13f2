/*
 * Answers, for one container at a time, whether a bitmap lies below it, by joining the sets of
 * depths that its sublayers give. The way down is held as a stack of containers, and two tables,
 * extended from that stack when a question comes, give the depths at which each identifier stands.
 * Each answered container leaves its set under its address, and a question for a container above
 * takes that set instead of walking the subtree again. Calls to enter and leave must pair, and
 * reset belongs between trees, once the stack is empty.
 */
#include "QuarvelKit/Converter/ContainedBitmaps.hpp"

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"

#include <algorithm>

namespace QuarvelKit {

bool ContainedBitmaps::DepthSet::isAll() const {
    return ranges_.size() == 1 && ranges_[0].lowest == DepthRange{}.lowest &&
           ranges_[0].highest == DepthRange{}.highest;
}

bool ContainedBitmaps::DepthSet::contains(Depth depth) const {
    return std::ranges::any_of(
        ranges_, [&](const DepthRange& range) { return range.lowest <= depth && depth <= range.highest; });
}

void ContainedBitmaps::DepthSet::add(const DepthSet& other) {
    if (other.ranges_.empty() || isAll()) {
        return;
    }
    std::vector<DepthRange> merged;
    merged.reserve(ranges_.size() + other.ranges_.size());
    std::ranges::merge(ranges_, other.ranges_, std::back_inserter(merged),
                       [](const DepthRange& first, const DepthRange& second) { return first.lowest < second.lowest; });
    ranges_.clear();
    for (const auto& range : merged) {
        // Ranges that overlap or touch become one: 1 to 3 and 4 to 6 give 1 to 6, while 1 to 2 and
        // 4 to 6 stay apart. The test against the highest depth comes first because adding 1 to it
        // would overflow.
        if (!ranges_.empty() &&
            (ranges_.back().highest == DepthRange{}.highest || range.lowest <= ranges_.back().highest + 1)) {
            ranges_.back().highest = std::max(ranges_.back().highest, range.highest);
        } else {
            ranges_.push_back(range);
        }
    }
}

void ContainedBitmaps::DepthSet::limit(const DepthRange& limits) {
    std::vector<DepthRange> limited;
    for (const auto& range : ranges_) {
        DepthRange part{std::max(range.lowest, limits.lowest), std::min(range.highest, limits.highest)};
        if (part.lowest <= part.highest) {
            limited.push_back(part);
        }
    }
    ranges_ = std::move(limited);
}

void ContainedBitmaps::enter(const Layer& stored, const Layer& converted) {
    containers_.push_back({&stored, &converted});
}

void ContainedBitmaps::leave() {
    // A container that was entered but not indexed has nothing in the tables to take out. The
    // popping comes before containers_ shrinks, as it reads the container's layers.
    if (indexedContainers_ == containers_.size()) {
        const auto& container = containers_.back();
        pop(storedDepths_, key(*container.stored));
        pop(convertedDepths_, key(*container.converted));
        --indexedContainers_;
    }
    containers_.pop_back();
}

bool ContainedBitmaps::containsBitmap(const Layer& container, std::span<const std::shared_ptr<const Layer>> sublayers) {
    indexContainers();
    auto depth = static_cast<Depth>(containers_.size());
    auto containerKey = key(container);
    push(storedDepths_, containerKey, depth);
    auto below = findingDepthsBelow(sublayers, depth + 1);
    // Taken out before admittedDepths is asked below: its own depth would otherwise be the deepest
    // stored one for its identifier, and the containers above would lose this layer.
    pop(storedDepths_, containerKey);
    bool contains = below.contains(depth);
    auto own = container.hasBitmap() ? DepthSet::all() : std::move(below);
    own.limit(admittedDepths(containerKey));
    containerDepths_.insert_or_assign(&container, std::move(own));
    return contains;
}

// The depth tables can hold views into canonicalKeys_, so every entered container must have been
// left before it is cleared.
void ContainedBitmaps::reset() {
    containerDepths_.clear();
    canonicalKeys_.clear();
}

// The depths of the ancestors that find a bitmap in the layer or below it.
ContainedBitmaps::DepthSet ContainedBitmaps::findingDepths(const Layer& layer, Depth depth) {
    if (auto known = containerDepths_.find(&layer); known != containerDepths_.end()) {
        auto depths = std::move(known->second);
        containerDepths_.erase(known);
        return depths;
    }
    auto layerKey = key(layer);
    auto admitted = admittedDepths(layerKey);
    if (admitted.lowest > admitted.highest) {
        return {};
    }
    DepthSet depths;
    if (layer.hasBitmap()) {
        depths = DepthSet::all();
    } else if (const auto* sublayers = layer.sublayers()) {
        push(storedDepths_, layerKey, depth);
        depths = findingDepthsBelow(*sublayers, depth + 1);
        pop(storedDepths_, layerKey);
    }
    depths.limit(admitted);
    return depths;
}

ContainedBitmaps::DepthSet ContainedBitmaps::findingDepthsBelow(std::span<const std::shared_ptr<const Layer>> sublayers,
                                                                Depth depth) {
    DepthSet depths;
    for (const auto& sublayer : sublayers) {
        // No further sublayer can add a depth to a full set. Sets kept for those passed over stay
        // until reset.
        if (depths.isAll()) {
            break;
        }
        depths.add(findingDepths(*sublayer, depth));
    }
    return depths;
}

// A layer is left out by the ancestors at the depths below the deepest layer on the way down that shares its
// identifier, and by those below the shallowest container whose converted copy carries it.
ContainedBitmaps::DepthRange ContainedBitmaps::admittedDepths(std::string_view key) const {
    DepthRange admitted;
    // Depths are pushed in increasing order, so back is the deepest and front the shallowest.
    // Stored at 1 and converted at 3 admits depths 1 to 3; stored at 4 and converted at 3 admits
    // none.
    if (auto stored = storedDepths_.find(key); stored != storedDepths_.end()) {
        admitted.lowest = stored->second.back();
    }
    if (auto converted = convertedDepths_.find(key); converted != convertedDepths_.end()) {
        admitted.highest = converted->second.front();
    }
    return admitted;
}

// Identifiers that are equal as the platform's strings compare them share one key.
std::string_view ContainedBitmaps::key(const Layer& layer) {
    std::string_view identifier = layer.identifier.rawValue();
    if (std::ranges::all_of(identifier, [](char character) { return (character & 0x80) == 0; })) {
        return identifier;
    }
    // A deque leaves its elements in place as it grows at the end, so views of earlier keys stay
    // valid.
    return canonicalKeys_.emplace_back(canonicalText(identifier));
}

void ContainedBitmaps::indexContainers() {
    for (; indexedContainers_ < containers_.size(); ++indexedContainers_) {
        const auto& container = containers_[indexedContainers_];
        auto depth = static_cast<Depth>(indexedContainers_);
        push(storedDepths_, key(*container.stored), depth);
        push(convertedDepths_, key(*container.converted), depth);
    }
}

void ContainedBitmaps::push(std::unordered_map<std::string_view, std::vector<Depth>>& depths, std::string_view key,
                            Depth depth) {
    depths[key].push_back(depth);
}

// Each pop must match an earlier push, as the entry is used unchecked. Dropping an emptied entry
// lets admittedDepths read back and front of whatever it finds.
void ContainedBitmaps::pop(std::unordered_map<std::string_view, std::vector<Depth>>& depths, std::string_view key) {
    auto entry = depths.find(key);
    entry->second.pop_back();
    if (entry->second.empty()) {
        depths.erase(entry);
    }
}

} // namespace QuarvelKit
