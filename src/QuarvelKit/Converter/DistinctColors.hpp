#pragma once

#include "ModelKit/Design/Color.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QuarvelKit {

// The colours of a document, each once: at the place of its first occurrence, under the first name any occurrence
// has. Colours are the same as ModelKit::isSame finds them, and a colour is compared with the kept ones in their
// order, so that it joins the first kept colour it is the same as. Each colour is found among the kept ones in a few
// steps, and only the kept colours are held and charged to the budget: many styles that take one long swatch name
// cost one copy of it.
class DistinctColors {
public:
    explicit DistinctColors(OutputBudget& budget) : budget_(budget) {}

    void add(std::shared_ptr<ModelKit::Color> color);

    const std::vector<std::shared_ptr<ModelKit::Color>>& colors() const { return colors_; }

private:
    // The rounded channels and a slot of the alpha one tolerance wide: colours the same by their channels fall into
    // the same key or a neighbouring alpha slot.
    using ChannelKey = std::array<double, 4>;
    using Positions = std::map<ChannelKey, std::set<std::size_t>>;

    static bool hasChannelKey(const ModelKit::Color& color);
    static ChannelKey channelKey(const ModelKit::Color& color, std::int64_t alphaSlotOffset);
    std::optional<std::size_t> firstSame(const ModelKit::Color& color) const;
    std::optional<std::size_t> firstSameByChannels(const ModelKit::Color& color, const Positions& positions) const;
    void index(std::size_t position);
    void unindex(std::size_t position);

    OutputBudget& budget_;
    std::vector<std::shared_ptr<ModelKit::Color>> colors_;
    std::map<std::string, std::set<std::size_t>> bySourceIdentifier_;
    // All kept colours, and those without source identifier, which a colour with one is compared with by channels.
    Positions byChannels_;
    Positions withoutSourceIdentifierByChannels_;
};

} // namespace QuarvelKit
