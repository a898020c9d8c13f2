/*
 * Reads, writes and builds exported images and their renditions. An asset decodes its list of
 * renditions and passes it to setContents, which gives the ChildList the asset to link them to.
 * The coder's user info selects the import form, which changes how an asset is read but how a
 * rendition is written. Both types write fewer keys than they read, so encoding followed by
 * decoding does not restore every field.
 */
#include "ModelKit/Design/Asset.hpp"

#include "ModelKit/Design/Density.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Asset::Content> Asset::Content::make(std::optional<platform::Url> url,
                                                     std::optional<double> densityScale, std::optional<Format> format) {
    auto content = std::make_shared<Content>();
    content->url = std::move(url);
    content->densityScale = densityScale;
    content->format = format;
    return content;
}

// No key is mandatory here, so a rendition with only some of its fields still loads.
std::shared_ptr<Asset::Content> Asset::Content::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto content = std::make_shared<Content>();
    content->identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    content->url = keys.decodeIfPresent<platform::Url>(CodingKeys::url);
    content->originalURL = keys.decodeIfPresent<platform::Url>(CodingKeys::originalURL);
    content->status = keys.decodeLeniently<Status>(CodingKeys::status);
    // Since encode leaves this key out, a rendition that is written and read again comes back with
    // false, whatever it held before.
    content->isOptimized = keys.decodeIfPresent<bool>(CodingKeys::isOptimized).value_or(false);
    content->densityScale = decodeDensityScale(keys, CodingKeys::densityScale, CodingKeys::density);
    content->format = keys.decodeLeniently<Format>(CodingKeys::format);
    content->imagePath = keys.decodeIfPresent<std::string>(CodingKeys::imagePath);
    return content;
}

void Asset::Content::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::url, url);
    keys.encodeIfPresent(CodingKeys::originalURL, originalURL);
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encodeIfPresent(CodingKeys::densityScale, densityScale);
    keys.encodeIfPresent(CodingKeys::format, format);
    // The path is read in either form but written only in this one, so it is dropped when a
    // rendition goes out in the normal form.
    if (isImportForm(encoder.userInfo())) {
        keys.encodeIfPresent(CodingKeys::imagePath, imagePath);
    }
}

std::shared_ptr<Asset> Asset::make(Identifier identifier, std::string displayName, std::string layerName,
                                   std::optional<Identifier> layerIdentifier, bool isBitmap,
                                   std::vector<std::shared_ptr<Content>> contents, bool isAutoExported) {
    // make_shared needs a constructor it can call, so Asset's is public and takes a
    // ConstructionKey instead of being private.
    auto asset = std::make_shared<Asset>(ConstructionKey<Asset>());
    asset->identifier = std::move(identifier);
    asset->displayName = std::move(displayName);
    asset->layerName = std::move(layerName);
    asset->layerIdentifier = std::move(layerIdentifier);
    asset->isBitmap = isBitmap;
    asset->isAutoExported = isAutoExported;
    // The asset must already be owned by a shared_ptr here, because the renditions keep a weak_ptr
    // to it.
    asset->setContents(std::move(contents));
    return asset;
}

std::shared_ptr<Asset> Asset::decode(const Decoder& decoder) {
    using Contents = std::vector<std::shared_ptr<Content>>;
    auto keys = decoder.container();
    auto asset = std::make_shared<Asset>(ConstructionKey<Asset>());
    if (isImportForm(decoder.userInfo())) {
        // Any "_id" in the input is not looked at, so importing the same text twice gives two
        // assets with different identifiers.
        asset->identifier = Identifier::local();
        asset->setContents(keys.decodeIfPresent<Contents>(CodingKeys::contents).value_or(Contents{}));
    } else {
        // Outside the import form both "_id" and "contents" are required, and there is no fallback
        // for either.
        asset->identifier = keys.decode<Identifier>(CodingKeys::identifier);
        asset->setContents(keys.decode<Contents>(CodingKeys::contents));
    }
    asset->displayName = keys.decode<std::string>(CodingKeys::displayName);
    asset->layerName = keys.decode<std::string>(CodingKeys::layerName);
    asset->layerIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::layerIdentifier);
    asset->isBitmap = keys.decodeIfPresent<bool>(CodingKeys::isBitmap).value_or(false);
    asset->isAutoExported = keys.decodeIfPresent<bool>(CodingKeys::isAutoExported).value_or(false);
    return asset;
}

// With no "_id" in the output, decode can read it back only in the import form, and a bitmap asset
// then returns with isBitmap false.
void Asset::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::displayName, displayName);
    keys.encode(CodingKeys::layerName, layerName);
    encodeIdentifier(keys, CodingKeys::layerIdentifier, layerIdentifier);
    keys.encode(CodingKeys::contents, contents_.get());
    keys.encode(CodingKeys::isAutoExported, isAutoExported);
}

void Asset::setContents(std::vector<std::shared_ptr<Content>> contents) {
    contents_.assign(*this, std::move(contents));
}

void Asset::modifyContents(const std::function<void(std::vector<std::shared_ptr<Content>>&)>& change) {
    contents_.modify(*this, change);
}

} // namespace ModelKit
