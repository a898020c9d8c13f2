/*
 * Decides for each colour added whether it joins a kept one or is appended. The search goes
 * through tables of positions in colors_, by source identifier and by channels, and isSame
 * confirms what the channel tables suggest. The tables must mirror colors_: a position is indexed
 * once it is filled, and a replaced colour is unindexed before the new one takes its place.
 * Positions are kept sorted, so that the earliest match can be picked.
 */
#include "QuarvelKit/Converter/DistinctColors.hpp"

#include "ModelKit/Design/ColorRepresenting.hpp"

#include <cmath>

namespace QuarvelKit {

namespace {

// The model's tolerance of alphas: alphas in one slot are always the same, and the same alphas are at most one slot
// apart, two where the division rounds.
constexpr double alphaSlotWidth = 0.0001;
constexpr std::int64_t alphaSlotReach = 2;

// A zero rounded from below equals one rounded from above.
double roundedChannel(double channel) {
    return std::round(channel) + 0.0;
}

} // namespace

void DistinctColors::add(std::shared_ptr<ModelKit::Color> color) {
    auto same = firstSame(*color);
    if (!same) {
        budget_.charge(*color);
        colors_.push_back(std::move(color));
        index(colors_.size() - 1);
        return;
    }
    auto& kept = colors_[*same];
    // The named colour takes over the whole entry, channels and identifier included; once a name
    // is there, later ones are dropped.
    if (color->name && !kept->name) {
        budget_.charge(*color);
        budget_.refund(*kept);
        // Must run while kept still points at the old colour, whose keys unindex reads; the named
        // one may have another identifier or alpha slot.
        unindex(*same);
        kept = std::move(color);
        index(*same);
    }
}

// Channels that are not numbers are the same as nothing, and neither is an alpha that is not finite.
bool DistinctColors::hasChannelKey(const ModelKit::Color& color) {
    return !std::isnan(color.red) && !std::isnan(color.green) && !std::isnan(color.blue) && std::isfinite(color.alpha);
}

DistinctColors::ChannelKey DistinctColors::channelKey(const ModelKit::Color& color, std::int64_t alphaSlotOffset) {
    return {roundedChannel(color.red), roundedChannel(color.green), roundedChannel(color.blue),
            std::floor(color.alpha / alphaSlotWidth) + static_cast<double>(alphaSlotOffset)};
}

std::optional<std::size_t> DistinctColors::firstSame(const ModelKit::Color& color) const {
    if (!color.sourceIdentifier) {
        return firstSameByChannels(color, byChannels_);
    }
    // A colour with an identifier is compared by channels only with those that have none, so equal
    // channels alone do not join two different identifiers. The lower position of both searches
    // wins.
    auto first = firstSameByChannels(color, withoutSourceIdentifierByChannels_);
    auto sameIdentifier = bySourceIdentifier_.find(std::string(color.sourceIdentifier->rawValue()));
    if (sameIdentifier != bySourceIdentifier_.end() && (!first || *sameIdentifier->second.begin() < *first)) {
        first = *sameIdentifier->second.begin();
    }
    return first;
}

std::optional<std::size_t> DistinctColors::firstSameByChannels(const ModelKit::Color& color,
                                                               const Positions& positions) const {
    if (!hasChannelKey(color)) {
        return std::nullopt;
    }
    std::optional<std::size_t> first;
    for (auto offset = -alphaSlotReach; offset <= alphaSlotReach; ++offset) {
        auto slot = positions.find(channelKey(color, offset));
        if (slot == positions.end()) {
            continue;
        }
        for (auto position : slot->second) {
            if (first && position >= *first) {
                break;
            }
            if (ModelKit::isSame(*colors_[position], color)) {
                first = position;
                break;
            }
        }
    }
    return first;
}

void DistinctColors::index(std::size_t position) {
    const auto& color = *colors_[position];
    if (color.sourceIdentifier) {
        bySourceIdentifier_[std::string(color.sourceIdentifier->rawValue())].insert(position);
    }
    // Without a channel key a colour can be found by its identifier alone; with neither it is not
    // found again, and each occurrence is kept.
    if (!hasChannelKey(color)) {
        return;
    }
    byChannels_[channelKey(color, 0)].insert(position);
    if (!color.sourceIdentifier) {
        withoutSourceIdentifierByChannels_[channelKey(color, 0)].insert(position);
    }
}

void DistinctColors::unindex(std::size_t position) {
    const auto& color = *colors_[position];
    auto remove = [position](auto& positions, const auto& key) {
        auto found = positions.find(key);
        if (found != positions.end() && found->second.erase(position) && found->second.empty()) {
            positions.erase(found);
        }
    };
    if (color.sourceIdentifier) {
        remove(bySourceIdentifier_, std::string(color.sourceIdentifier->rawValue()));
    }
    if (hasChannelKey(color)) {
        remove(byChannels_, channelKey(color, 0));
        // For a colour with an identifier this changes nothing, as index did not put its position
        // there.
        remove(withoutSourceIdentifierByChannels_, channelKey(color, 0));
    }
}

} // namespace QuarvelKit
