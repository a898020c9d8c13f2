/*
 * Numbers font names as nodes and answers repeated adjustment with jumps of one, two, four and so
 * on. The prepare step follows a name's chain until it reaches a known name, then extends the
 * doubled levels. A lookup combines those levels, so it needs an earlier prepare with a count at
 * least as large.
 */
#include "QuarvelKit/Converter/RepeatedFontNameAdjustment.hpp"

#include <bit>

namespace QuarvelKit {

void RepeatedFontNameAdjustment::prepare(const std::string& fontName, std::size_t count) {
    // A new node's number equals the first level's size, so the walk stops at names already
    // stepped, even in a cycle.
    for (Node current = node(fontName); current == steps_[0].size();) {
        steps_[0].push_back(current);
        auto adjusted = familyNames_.adjustedFontName(*names_[current]);
        if (adjusted && *adjusted != *names_[current]) {
            Node next = node(adjusted->str());
            steps_[0][current] = next;
            current = next;
        }
    }
    doubleSteps(count);
}

const std::string& RepeatedFontNameAdjustment::adjusted(const std::string& fontName, std::size_t count) {
    Node current = node(fontName);
    // Count 5, binary 101, takes level 0 and then level 2: one step plus four.
    for (std::size_t level = 0; count != 0; ++level, count >>= 1) {
        if (count & 1) {
            current = steps_[level][current];
        }
    }
    return *names_[current];
}

RepeatedFontNameAdjustment::Node RepeatedFontNameAdjustment::node(const std::string& name) {
    auto [found, isNew] = nodes_.try_emplace(name, static_cast<Node>(names_.size()));
    if (isNew) {
        // Rehashing leaves the map's keys in place, so this pointer stays valid.
        names_.push_back(&found->first);
    }
    return found->second;
}

// Keeps one level for each bit of the largest count, each complete for every name known.
void RepeatedFontNameAdjustment::doubleSteps(std::size_t count) {
    std::size_t levels = std::max<std::size_t>(std::bit_width(count), 1);
    while (steps_.size() < levels) {
        steps_.emplace_back();
    }
    for (std::size_t level = 1; level < steps_.size(); ++level) {
        auto& doubled = steps_[level];
        const auto& single = steps_[level - 1];
        for (auto name = static_cast<Node>(doubled.size()); name < single.size(); ++name) {
            doubled.push_back(single[single[name]]);
        }
    }
}

} // namespace QuarvelKit
