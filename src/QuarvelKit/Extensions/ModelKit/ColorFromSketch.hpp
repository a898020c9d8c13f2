#pragma once

#include "ModelKit/Design/Color.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>
#include <optional>
#include <string>

namespace QuarvelKit {

// Every colour the converter produces comes from here. Channels are scaled to 0 to 255 and clamped, then rounded to
// whole numbers with roundColors and to three decimals without; alpha is clamped to 0 to 1 and kept to three
// decimals either way. Rounding takes halves away from zero.
//
// A given source identifier wins over the colour's own swatch reference, even when it is empty; an empty result is
// none. A given name wins when it is not empty, else the colour's own non-empty name; the colour shares the name it
// takes.
std::shared_ptr<ModelKit::Color> makeColor(const std::optional<std::string>& sourceIdentifier,
                                           const std::optional<platform::SharedText>& name, const Color& color,
                                           QuarvelOptions options);
// The colour with its own swatch reference and name.
std::shared_ptr<ModelKit::Color> makeColor(const Color& color, QuarvelOptions options);

} // namespace QuarvelKit
