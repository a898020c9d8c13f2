#pragma once

#include "ModelKit/Workspace/Barrel.hpp"
#include "QuarvelKit/FontProvider.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

namespace QuarvelKit {

// A shared text style offered to the styleguide: its name ("Untitled" when empty), its own identifier (for the copy
// of a library style, the library's identifier of it) and its text style with the colour kept.
ModelKit::Barrel::CandidateTextStyle makeCandidateTextStyle(const SharedTextStyle& sharedTextStyle,
                                                            QuarvelOptions options, const FontProvider& fontProvider);

} // namespace QuarvelKit
