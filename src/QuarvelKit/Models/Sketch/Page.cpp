/*
 * Builds a Page from a page's JSON object: the identifier and the layers array are asked for
 * outright, while a name that cannot be read becomes empty.
 */
#include "QuarvelKit/Models/Sketch/Page.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"

namespace QuarvelKit {

Page Page::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Page page;
    page.identifier = keys.decode<std::string>(CodingKeys::identifier);
    page.name = keys.decodeLeniently<std::string>(CodingKeys::name).value_or("");
    page.layers = children<std::shared_ptr<const Layer>>(keys.nestedUnkeyedContainer(CodingKeys::layers));
    return page;
}

} // namespace QuarvelKit
