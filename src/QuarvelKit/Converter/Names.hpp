#pragma once

#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <string>

namespace QuarvelKit {

// The name of the screen or component made from the layer: its name without the "-g-" prefix, reduced to the last
// path component when asked, cut to at most 100 UTF-16 code units, and "Untitled" when nothing remains. A cut that
// would split a character outside the basic plane falls before that character, so that a long name ending in an
// emoji keeps its text.
std::string versionCollectionName(const Layer& layer, bool usingLastPathComponent);

} // namespace QuarvelKit
