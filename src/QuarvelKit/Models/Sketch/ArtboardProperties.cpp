/*
 * Reads what an artboard has beyond an ordinary layer. The decode that takes only a decoder looks
 * the members up and passes them to the other one, which a caller that has already found them can
 * use directly. Sublayers and the background are read strictly, the grid leniently.
 */
#include "QuarvelKit/Models/Sketch/ArtboardProperties.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

namespace QuarvelKit {

ArtboardProperties ArtboardProperties::decode(const platform::json::KeyedDecodingContainer& keys,
                                              const Members& members, SublayerReading sublayers) {
    ArtboardProperties properties;
    // Opened even when the sublayers are not wanted, so a value that is no array fails in both
    // modes.
    auto layers = keys.decoder(members.layers).unkeyedContainer();
    if (sublayers == SublayerReading::all) {
        properties.layers = children<std::shared_ptr<const Layer>>(layers);
    }
    properties.exportsBackgroundColor = keys.decoder(members.exportsBackgroundColor).decodeFlag();
    // A colour that is not exported is never decoded, so a malformed one cannot fail the artboard.
    if (properties.exportsBackgroundColor) {
        properties.backgroundColor = keys.decodeIfPresent<Color>(members.backgroundColor);
    }
    properties.layout = keys.decodeLeniently<std::shared_ptr<const Layout>>(members.layout);
    // Without a ruler object the offset stays 0.
    if (auto rulerData = nestedObjectIfPresent(members.horizontalRulerData)) {
        properties.horizontalOffset = rulerData->decode<double>(HorizontalRulerDataCodingKeys::base);
    }
    return properties;
}

const std::shared_ptr<const ArtboardProperties>& ArtboardProperties::none() {
    // Built on the first call, with initialisation that is thread-safe in C++, and then shared as
    // const.
    static const auto properties = std::make_shared<const ArtboardProperties>();
    return properties;
}

ArtboardProperties ArtboardProperties::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    return decode(keys,
                  {keys.decoderIfPresent(CodingKeys::layers), keys.decoderIfPresent(CodingKeys::exportsBackgroundColor),
                   keys.decoderIfPresent(CodingKeys::backgroundColor), keys.decoderIfPresent(CodingKeys::layout),
                   keys.decoderIfPresent(CodingKeys::horizontalRulerData)},
                  SublayerReading::all);
}

} // namespace QuarvelKit
