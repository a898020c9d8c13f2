#pragma once

#include "ModelKit/Design/Border.hpp"
#include "QuarvelKit/Models/Sketch/Border.hpp"
#include "QuarvelKit/Models/Sketch/Style.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>
#include <optional>

namespace QuarvelKit {

// One border of a layer style, with the dash pattern and join that its style gives all of its borders. Null when
// the border's fill paints nothing (see makeFill): a border is enabled exactly when its fill is.
std::shared_ptr<ModelKit::Border> makeBorder(const Border& border, const std::optional<DashPattern>& dashPattern,
                                             std::optional<Style::Join> styleJoin, QuarvelOptions options);

} // namespace QuarvelKit
