#include "ModelKit/Design/Snapshot.hpp"

#include "ModelKit/Design/Density.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
std::optional<platform::Size> decodeSize(const KeyedDecodingContainer& keys, std::string_view widthKey,
                                         std::string_view heightKey) {
    auto width = keys.decodeIfPresent<double>(widthKey);
    if (!width) {
        return std::nullopt;
    }
    auto height = keys.decodeIfPresent<double>(heightKey);
    if (!height) {
        return std::nullopt;
    }
    return platform::Size{*width, *height};
}

void encodeSize(KeyedEncodingContainer& keys, std::string_view widthKey, std::string_view heightKey,
                const std::optional<platform::Size>& size) {
    if (!size) {
        return;
    }
    keys.encode(widthKey, size->width);
    keys.encode(heightKey, size->height);
}
} // namespace

std::shared_ptr<Snapshot::TilingInfo> Snapshot::TilingInfo::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto tilingInfo = std::make_shared<TilingInfo>();
    tilingInfo->status = keys.decodeLeniently<Status>(CodingKeys::status);
    tilingInfo->snapshotSize = decodeSize(keys, CodingKeys::snapshotWidth, CodingKeys::snapshotHeight);
    tilingInfo->size = decodeSize(keys, CodingKeys::width, CodingKeys::height);
    tilingInfo->urls = keys.decodeIfPresent<std::vector<platform::Url>>(CodingKeys::urls);
    return tilingInfo;
}

void Snapshot::TilingInfo::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::status, status);
    encodeSize(keys, CodingKeys::snapshotWidth, CodingKeys::snapshotHeight, snapshotSize);
    encodeSize(keys, CodingKeys::width, CodingKeys::height, size);
    keys.encodeIfPresent(CodingKeys::urls, urls);
}

std::shared_ptr<Snapshot> Snapshot::make(Identifier identifier, platform::Size size, std::optional<platform::Url> url,
                                         std::optional<double> densityScale, std::optional<Source> source,
                                         std::vector<Identifier> componentIdentifiers,
                                         std::vector<std::string> componentNames,
                                         std::shared_ptr<Color> backgroundColor, std::shared_ptr<Grid> grid,
                                         std::optional<Assets> assets, std::optional<Layers> layers,
                                         std::optional<std::vector<std::shared_ptr<Link>>> links,
                                         std::shared_ptr<SourceFile> sourceFile, std::shared_ptr<TilingInfo> tilingInfo,
                                         std::optional<std::vector<std::shared_ptr<Variable>>> variables) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->identifier = std::move(identifier);
    snapshot->size = size;
    snapshot->url = std::move(url);
    snapshot->densityScale = densityScale;
    snapshot->source = source;
    snapshot->componentIdentifiers = std::move(componentIdentifiers);
    snapshot->componentNames = std::move(componentNames);
    snapshot->backgroundColor = std::move(backgroundColor);
    snapshot->links = std::move(links);
    snapshot->sourceFile = std::move(sourceFile);
    snapshot->tilingInfo = std::move(tilingInfo);
    snapshot->variables = std::move(variables);
    snapshot->setGrid(std::move(grid));
    snapshot->setAssets(std::move(assets));
    snapshot->setLayers(std::move(layers));
    return snapshot;
}

std::shared_ptr<Snapshot> Snapshot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto snapshot = std::make_shared<Snapshot>();
    if (isImportForm(decoder.userInfo())) {
        snapshot->identifier = Identifier::local();
        snapshot->isExportable = keys.decodeIfPresent<bool>(CodingKeys::isExportable).value_or(false);
        snapshot->exportsBitmap = keys.decodeIfPresent<bool>(CodingKeys::exportsBitmap).value_or(false);
    } else {
        snapshot->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    }
    snapshot->size.width = keys.decode<double>(CodingKeys::width);
    snapshot->size.height = keys.decode<double>(CodingKeys::height);
    snapshot->url = keys.decodeIfPresent<platform::Url>(CodingKeys::url);
    snapshot->densityScale = decodeDensityScale(keys, CodingKeys::densityScale, CodingKeys::density);
    snapshot->source = keys.decodeLeniently<Source>(CodingKeys::source);
    snapshot->componentIdentifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::componentIdentifiers)
                                         .value_or(std::vector<Identifier>{});
    snapshot->componentNames =
        keys.decodeIfPresent<std::vector<std::string>>(CodingKeys::componentNames).value_or(std::vector<std::string>{});
    snapshot->backgroundColor = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::backgroundColor);
    snapshot->grid_ = keys.decodeIfPresent<std::shared_ptr<Grid>>(CodingKeys::grid);
    snapshot->assets_ = keys.decodeIfPresent<Assets>(CodingKeys::assets);
    snapshot->layers_ = keys.decodeIfPresent<Layers>(CodingKeys::layers);
    snapshot->links = keys.decodeIfPresent<std::vector<std::shared_ptr<Link>>>(CodingKeys::links);
    snapshot->imagePath = keys.decodeIfPresent<std::string>(CodingKeys::imagePath);
    snapshot->sourceFile = keys.decodeIfPresent<std::shared_ptr<SourceFile>>(CodingKeys::sourceFile);
    snapshot->tilingInfo = keys.decodeIfPresent<std::shared_ptr<TilingInfo>>(CodingKeys::tilingInfo);
    snapshot->variables = keys.decodeIfPresent<std::vector<std::shared_ptr<Variable>>>(CodingKeys::variables);
    snapshot->linkGrid();
    snapshot->linkAssets();
    snapshot->linkLayers();
    return snapshot;
}

void Snapshot::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::width, size.width);
    keys.encode(CodingKeys::height, size.height);
    keys.encodeIfPresent(CodingKeys::url, url);
    keys.encodeIfPresent(CodingKeys::densityScale, densityScale);
    keys.encodeIfPresent(CodingKeys::source, source);
    keys.encode(CodingKeys::componentIdentifiers, componentIdentifiers);
    keys.encode(CodingKeys::componentNames, componentNames);
    keys.encodeIfPresent(CodingKeys::backgroundColor, backgroundColor);
    keys.encodeIfPresent(CodingKeys::grid, grid_);
    keys.encodeIfPresent(CodingKeys::assets, assets_);
    keys.encodeIfPresent(CodingKeys::layers, layers_);
    keys.encodeIfPresent(CodingKeys::links, links);
    keys.encodeIfPresent(CodingKeys::sourceFile, sourceFile);
    keys.encodeIfPresent(CodingKeys::tilingInfo, tilingInfo);
    keys.encodeIfPresent(CodingKeys::variables, variables);
    if (isImportForm(encoder.userInfo())) {
        keys.encodeIfPresent(CodingKeys::imagePath, imagePath);
        keys.encode(CodingKeys::isExportable, isExportable);
        keys.encode(CodingKeys::exportsBitmap, exportsBitmap);
    }
}

void Snapshot::setGrid(std::shared_ptr<Grid> grid) {
    grid_ = std::move(grid);
    linkGrid();
}

void Snapshot::modifyGrid(const std::function<void(std::shared_ptr<Grid>&)>& change) {
    change(grid_);
    linkGrid();
}

void Snapshot::setAssets(std::optional<Assets> assets) {
    assets_ = std::move(assets);
    linkAssets();
}

void Snapshot::modifyAssets(const std::function<void(std::optional<Assets>&)>& change) {
    change(assets_);
    linkAssets();
}

void Snapshot::setLayers(std::optional<Layers> layers) {
    layers_ = std::move(layers);
    linkLayers();
}

void Snapshot::modifyLayers(const std::function<void(std::optional<Layers>&)>& change) {
    change(layers_);
    linkLayers();
}

void Snapshot::linkGrid() {
    if (grid_) {
        grid_->snapshot = weak_from_this();
    }
}

void Snapshot::linkAssets() {
    if (!assets_) {
        return;
    }
    for (const auto& asset : *assets_) {
        asset->snapshot = weak_from_this();
    }
}

void Snapshot::linkLayers() {
    if (!layers_) {
        flattenedLayers.reset();
        groupLayers.reset();
        return;
    }
    for (const auto& layer : *layers_) {
        layer->setSnapshot(weak_from_this());
    }
    flattenedLayers = Layer::flattenedLayers(*layers_, {0, 0});
    groupLayers = Layer::groupLayers(*layers_);
}

} // namespace ModelKit
