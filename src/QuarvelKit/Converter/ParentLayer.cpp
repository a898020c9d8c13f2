#include "QuarvelKit/Converter/ParentLayer.hpp"

#include "QuarvelKit/Converter/Tint.hpp"

namespace QuarvelKit {

ParentLayer::ParentLayer(std::span<const ParentLayer> above, std::shared_ptr<const Layer> layer,
                         std::shared_ptr<const Source> source)
    : layer(std::move(layer)), source(std::move(source)),
      tintingLayer(above.empty() ? nullptr : above.back().tintingLayer) {
    if (!tintingLayer && Tint::isSetBy(*this->layer)) {
        tintingLayer = this->layer.get();
    }
}

} // namespace QuarvelKit
