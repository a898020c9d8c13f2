/*
 * Reads one colour asset: the name may be missing, but the colour must decode.
 */
#include "QuarvelKit/Models/Sketch/ColorAsset.hpp"

namespace QuarvelKit {

ColorAsset ColorAsset::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    return {std::move(name), keys.decode<Color>(CodingKeys::color)};
}

} // namespace QuarvelKit
