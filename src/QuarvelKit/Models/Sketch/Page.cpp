#include "QuarvelKit/Models/Sketch/Page.hpp"

#include "Platform/Error.hpp"

namespace QuarvelKit {

Page Page::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Page page;
    page.identifier = keys.decode<std::string>(CodingKeys::identifier);
    page.name = keys.decodeLeniently<std::string>(CodingKeys::name).value_or("");
    // The layers are read leniently, as children are, each with its size.
    auto layers = keys.nestedUnkeyedContainer(CodingKeys::layers);
    page.layers.reserve(layers.count());
    page.layerParsedSizes.reserve(layers.count());
    while (!layers.isAtEnd()) {
        auto layer = layers.currentDecoder();
        try {
            page.layers.push_back(layers.decode<std::shared_ptr<const Layer>>());
            page.layerParsedSizes.push_back(layer.parsedSize());
        } catch (const platform::Error&) {
            layers.skip();
        }
    }
    return page;
}

} // namespace QuarvelKit
