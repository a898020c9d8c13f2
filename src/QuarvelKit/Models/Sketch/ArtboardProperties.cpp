#include "QuarvelKit/Models/Sketch/ArtboardProperties.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

namespace QuarvelKit {

ArtboardProperties ArtboardProperties::decode(const platform::json::Decoder& decoder, SublayerReading sublayers) {
    auto keys = decoder.container();
    ArtboardProperties properties;
    auto layers = keys.nestedUnkeyedContainer(CodingKeys::layers);
    if (sublayers == SublayerReading::all) {
        properties.layers = children<std::shared_ptr<const Layer>>(layers);
    }
    properties.exportsBackgroundColor = keys.decodeFlag(CodingKeys::exportsBackgroundColor);
    if (properties.exportsBackgroundColor) {
        properties.backgroundColor = keys.decodeIfPresent<Color>(CodingKeys::backgroundColor);
    }
    properties.layout = keys.decodeLeniently<Layout>(CodingKeys::layout);
    if (auto rulerData = nestedObjectIfPresent(keys, CodingKeys::horizontalRulerData)) {
        properties.horizontalOffset = rulerData->decode<double>(HorizontalRulerDataCodingKeys::base);
    }
    return properties;
}

} // namespace QuarvelKit
