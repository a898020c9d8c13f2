#pragma once

#include "ModelKit/Design/Version.hpp"
#include "QuarvelKit/Models/Sketch/ArtboardProperties.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>
#include <string_view>

namespace QuarvelKit {

// The one version of a screen or component made from a Sketch layer, with its snapshot: the layer's size, the
// background colour it exports and its layout grid. Layers, links and the source-file record are added by the
// page-level driver.
//
// The exported background is the layer's first fill when that is a colour, whether enabled or not, since Sketch
// paints an artboard's background from it; otherwise the stored background colour.
std::shared_ptr<ModelKit::Version> makeVersion(const Layer& layer, const ArtboardProperties& properties,
                                               QuarvelOptions options);

// The name of a layer kind's case, for the messages of callers that break their contract.
std::string_view kindCaseName(const Layer::Kind& kind);

} // namespace QuarvelKit
