#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Link.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <cstddef>

namespace QuarvelKit {

// The bytes the output of a conversion may take, charged as the converter makes each design layer and link with
// what it will write at least: its texts and the shortest text of each of its parts. Whatever multiplies what a
// document holds — a page layer copied into every artboard it overlaps, the name of a symbol, style or swatch
// repeated by every layer that uses it, the shadows each layer that fills a group takes from it — multiplies the
// charges too: a conversion that would write more than its budget stops as it passes it. What the conversion holds,
// which can be many times what it writes, is bounded apart, by measure (platform::MemoryBound).
class OutputBudget {
public:
    explicit OutputBudget(std::size_t bytes) : bytes_(bytes) {}

    std::size_t charged() const { return charged_; }

    // Each fails with a platform::json::TextLimitError of the budget once the charges pass it. A layer is charged
    // without its sublayers, which are charged on their own.
    void charge(const ModelKit::Layer& layer);
    void charge(const ModelKit::Link& link);
    // The document's colours and candidate text styles, charged as each is kept for the output: a long swatch or font
    // family name that many styles take is held once by each of them.
    void charge(const ModelKit::Color& color);
    void charge(const ModelKit::Barrel::CandidateTextStyle& textStyle);
    // Takes back the charges of a layer and its sublayers that are left out of the output after all: converted for
    // what they hold alone (the links and components below a group taken without its sublayers), they are charged
    // while they are held.
    void refund(const ModelKit::Layer& layer);
    // Takes back the charge of a colour or candidate text style that is let go or changed after all.
    void refund(const ModelKit::Color& color);
    void refund(const ModelKit::Barrel::CandidateTextStyle& textStyle);

    // What the layer writes at least, its sublayers aside; never more than it writes.
    static std::size_t leastTextSize(const ModelKit::Layer& layer);
    static std::size_t leastTextSize(const ModelKit::Link& link);
    static std::size_t leastTextSize(const ModelKit::Color& color);
    static std::size_t leastTextSize(const ModelKit::Barrel::CandidateTextStyle& textStyle);
    // What the design layers converted from the Sketch layer and its sublayers write at least where all of them show:
    // the least text of a layer and its text, for each layer that is not hidden. Known before converting, it weighs a
    // layer that is to be copied many times.
    static std::size_t leastTreeTextSize(const Layer& layer);

private:
    void charge(std::size_t bytes);
    void refund(std::size_t bytes);

    std::size_t bytes_;
    std::size_t charged_ = 0;
};

} // namespace QuarvelKit
