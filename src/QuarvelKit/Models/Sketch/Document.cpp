/*
 * Reads the document-wide lists and joins local with library resources on request. Swatches,
 * styles and text styles lie one level deeper than the others, in the "objects" list of a
 * container object. Swatches come from the first source that serves: the shared swatches, then the
 * named colour assets, then the bare colours. The later sources are turned into swatches, so
 * callers see a single list.
 */
#include "QuarvelKit/Models/Sketch/Document.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Models/Sketch/ColorAsset.hpp"

namespace QuarvelKit {

namespace {

using platform::json::KeyedDecodingContainer;

// The lenient list under "objects" of the container object under the key.
template <class Element> std::vector<Element> sharedObjects(const KeyedDecodingContainer& keys, std::string_view key) {
    auto container = nestedObjectIfPresent(keys, key);
    if (!container) {
        return {};
    }
    return childrenIfPresent<Element>(*container, Document::SharedObjectsCodingKeys::objects);
}

// Older documents name their colours as assets, and before that kept bare colours.
std::vector<ColorAsset> colorAssets(const KeyedDecodingContainer& keys) {
    using Keys = Document::AssetsCodingKeys;
    auto assets = nestedObjectIfPresent(keys, Document::CodingKeys::assets);
    if (!assets) {
        return {};
    }
    auto namedColors = assets->decoderIfPresent(Keys::colorAssets);
    // The array's presence decides, not its content: an empty "colorAssets" gives no colours, and
    // "colors" is not consulted. A value of another kind counts as missing.
    if (namedColors && namedColors->kind() == platform::json::ValueKind::array) {
        return children<ColorAsset>(namedColors->unkeyedContainer());
    }
    std::vector<ColorAsset> unnamed;
    // The loop keeps the returned list alive until it ends, so the colours can be moved out of it.
    for (auto& color : childrenIfPresent<Color>(*assets, Keys::colors)) {
        unnamed.push_back({std::nullopt, std::move(color)});
    }
    return unnamed;
}

std::vector<SharedSwatch> swatchesFromColorAssets(const KeyedDecodingContainer& keys) {
    std::vector<SharedSwatch> swatches;
    for (auto& asset : colorAssets(keys)) {
        // The values go in by member order. The first two stay empty, as an asset has only a name
        // and a colour to give.
        swatches.push_back({std::nullopt, std::nullopt, std::move(asset.name), std::move(asset.color)});
    }
    return swatches;
}

} // namespace

Document Document::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Document document;
    document.identifier = keys.decode<std::string>(CodingKeys::identifier);
    document.swatches = sharedObjects<SharedSwatch>(keys, CodingKeys::swatches);
    document.fontReferences = childrenIfPresent<FontReference>(keys, CodingKeys::fontReferences);
    // Tested on the decoded list, so shared swatches of which none could be read lead to the
    // assets too. A single readable one is enough to leave the assets out.
    if (document.swatches.empty()) {
        document.swatches = swatchesFromColorAssets(keys);
    }
    document.styles = sharedObjects<SharedStyle>(keys, CodingKeys::styles);
    document.textStyles = sharedObjects<SharedTextStyle>(keys, CodingKeys::textStyles);
    document.foreignSymbols = childrenIfPresent<ForeignSymbol>(keys, CodingKeys::foreignSymbols);
    document.foreignSwatches = childrenIfPresent<ForeignSharedSwatch>(keys, CodingKeys::foreignSwatches);
    document.foreignStyles = childrenIfPresent<ForeignSharedStyle>(keys, CodingKeys::foreignStyles);
    document.foreignTextStyles = childrenIfPresent<ForeignSharedTextStyle>(keys, CodingKeys::foreignTextStyles);
    return document;
}

std::vector<SharedSwatch> Document::allSwatches() const {
    // Works on a copy, so the document's own list stays as read. Nothing is merged: 3 swatches and
    // 2 library copies give 5 entries, even if some are alike.
    auto all = swatches;
    all.reserve(all.size() + foreignSwatches.size());
    for (const auto& foreignSwatch : foreignSwatches) {
        all.push_back(foreignSwatch.sharedSwatch);
    }
    return all;
}

std::vector<SharedTextStyle> Document::allTextStyles() const {
    // Joined in the same way as the swatches, local styles first, so a search from the front meets
    // a local style before a library copy.
    auto all = textStyles;
    all.reserve(all.size() + foreignTextStyles.size());
    for (const auto& foreignTextStyle : foreignTextStyles) {
        all.push_back(foreignTextStyle.sharedTextStyle);
    }
    return all;
}

} // namespace QuarvelKit
