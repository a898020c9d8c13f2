#pragma once

#include "ModelKit/Design/TextStyle.hpp"
#include "QuarvelKit/FontProvider.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// The design-model text style of one Sketch text style; its range is left to the caller. The colour is carried
// over only with respectColor, since a text layer whose own fill paints it has no colour of its own text. Variable
// font axes are written by their tag text, without the values that equal the font's defaults, as far as the font
// provider knows the font.
std::shared_ptr<ModelKit::TextStyle> makeTextStyle(const TextStyle& textStyle, bool respectColor,
                                                   QuarvelOptions options, const FontProvider& fontProvider);

} // namespace QuarvelKit
