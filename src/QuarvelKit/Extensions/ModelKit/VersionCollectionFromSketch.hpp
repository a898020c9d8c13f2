#pragma once

#include "ModelKit/Design/VersionCollection.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>

namespace QuarvelKit {

// The screen or component of a selected layer, before its layer tree is added. A symbol master becomes a component
// with convertSymbolsToComponents, exportable when it has export formats, and otherwise a screen; artboards and
// frame or graphic groups become screens. Screens are never exportable. Any other layer breaks the selection's
// contract and ends the process.
std::shared_ptr<ModelKit::VersionCollection> makeVersionCollection(const Layer& layer, QuarvelOptions options);

} // namespace QuarvelKit
