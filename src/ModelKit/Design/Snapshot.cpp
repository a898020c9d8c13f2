/*
 * Builds, decodes and encodes snapshots, and keeps the data derived from the layer tree in step
 * with it. Grid, assets and layers go through setters that pass this snapshot to the child lists
 * as owner; the layer setter also reruns the walks. The coding options of the decoder or encoder
 * choose between the import form and the other form, which differ in the identifier, the image
 * path and the two export flags.
 */
#include "ModelKit/Design/Snapshot.hpp"

#include "ModelKit/Design/Density.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
// Yields a size only when both keys are present: a width of 800 without a height gives an absent
// size, not 800 by 0.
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

// Counterpart of decodeSize: both keys are written or neither is, so a half size cannot come out
// of here.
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
    // Two separate sizes share the helper; each has its own pair of keys, and either may be absent
    // without affecting the other.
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

// Fields has no image path or export flags, so a snapshot made here starts with an absent path and
// both flags false. The back reference to the version is left unset too, as the version that holds
// the snapshot sets it.
std::shared_ptr<Snapshot> Snapshot::make(Fields fields) {
    auto snapshot = std::make_shared<Snapshot>(ConstructionKey<Snapshot>());
    snapshot->identifier = std::move(fields.identifier);
    snapshot->size = fields.size;
    snapshot->url = std::move(fields.url);
    snapshot->densityScale = fields.densityScale;
    snapshot->source = fields.source;
    snapshot->componentIdentifiers = std::move(fields.componentIdentifiers);
    snapshot->componentNames = std::move(fields.componentNames);
    snapshot->backgroundColor = std::move(fields.backgroundColor);
    snapshot->links = std::move(fields.links);
    snapshot->sourceFile = std::move(fields.sourceFile);
    snapshot->tilingInfo = std::move(fields.tilingInfo);
    snapshot->variables = std::move(fields.variables);
    // These three go through the setters because a plain assignment to the lists would skip the
    // link to this snapshot and, for layers, the walks.
    snapshot->setGrid(std::move(fields.grid));
    snapshot->setAssets(std::move(fields.assets));
    snapshot->setLayers(std::move(fields.layers));
    return snapshot;
}

std::shared_ptr<Snapshot> Snapshot::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto snapshot = std::make_shared<Snapshot>(ConstructionKey<Snapshot>());
    // The import form does not read "_id" at all, even if the input has one. In the other form the
    // identifier is required and the export flags keep their default of false.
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
    // Absent component lists become empty ones, and encode writes them unconditionally, so input
    // without these keys comes back out with two empty arrays.
    snapshot->componentIdentifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::componentIdentifiers)
                                         .value_or(std::vector<Identifier>{});
    snapshot->componentNames =
        keys.decodeIfPresent<std::vector<std::string>>(CodingKeys::componentNames).value_or(std::vector<std::string>{});
    snapshot->backgroundColor = keys.decodeIfPresent<std::shared_ptr<Color>>(CodingKeys::backgroundColor);
    snapshot->setGrid(keys.decodeIfPresent<std::shared_ptr<Grid>>(CodingKeys::grid));
    snapshot->setAssets(keys.decodeIfPresent<Assets>(CodingKeys::assets));
    // The setter also runs the walks, so a decoded snapshot already has its flattened and group
    // layers.
    snapshot->setLayers(keys.decodeIfPresent<Layers>(CodingKeys::layers));
    snapshot->links = keys.decodeIfPresent<std::vector<std::shared_ptr<Link>>>(CodingKeys::links);
    // The path is read in both forms but written only in the import form, so it can be lost when a
    // snapshot is encoded in the other one.
    snapshot->imagePath = keys.decodeIfPresent<std::string>(CodingKeys::imagePath);
    snapshot->sourceFile = keys.decodeIfPresent<std::shared_ptr<SourceFile>>(CodingKeys::sourceFile);
    snapshot->tilingInfo = keys.decodeIfPresent<std::shared_ptr<TilingInfo>>(CodingKeys::tilingInfo);
    snapshot->variables = keys.decodeIfPresent<std::vector<std::shared_ptr<Variable>>>(CodingKeys::variables);
    return snapshot;
}

// Absent optional values leave their keys out, while the size and the component lists are written
// each time. Because "_id" is left out, the output can be decoded again only in the import form,
// where a new identifier is assigned. The derived layer lists are left out as well, since decoding
// the layers rebuilds them.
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
    keys.encodeIfPresent(CodingKeys::grid, grid_.get());
    keys.encodeIfPresent(CodingKeys::assets, assets_.get());
    keys.encodeIfPresent(CodingKeys::layers, layers_.get());
    keys.encodeIfPresent(CodingKeys::links, links);
    keys.encodeIfPresent(CodingKeys::sourceFile, sourceFile);
    keys.encodeIfPresent(CodingKeys::tilingInfo, tilingInfo);
    keys.encodeIfPresent(CodingKeys::variables, variables);
    // Must test the same option as decode, so that the flags are written in the form that reads
    // them.
    if (isImportForm(encoder.userInfo())) {
        keys.encodeIfPresent(CodingKeys::imagePath, imagePath);
        keys.encode(CodingKeys::isExportable, isExportable);
        keys.encode(CodingKeys::exportsBitmap, exportsBitmap);
    }
}

void Snapshot::setGrid(std::shared_ptr<Grid> grid) {
    grid_.assign(*this, std::move(grid));
}

void Snapshot::modifyGrid(const std::function<void(std::shared_ptr<Grid>&)>& change) {
    grid_.modify(*this, change);
}

void Snapshot::setAssets(std::optional<Assets> assets) {
    assets_.assign(*this, std::move(assets));
}

void Snapshot::modifyAssets(const std::function<void(std::optional<Assets>&)>& change) {
    assets_.modify(*this, change);
}

// The assignment must come first, because walkLayers reads the stored list and would otherwise
// walk the previous tree.
void Snapshot::setLayers(std::optional<Layers> layers) {
    layers_.assign(*this, std::move(layers));
    walkLayers();
}

void Snapshot::modifyLayers(const std::function<void(std::optional<Layers>&)>& change) {
    // The walk is handed over as a callback for the list to run as part of the modification, so
    // edits made through here also refresh the derived lists.
    layers_.modify(*this, change, [this] { walkLayers(); });
}

// Recomputes both derived lists from the stored layers, replacing whatever was assigned to them
// directly. They hold shared pointers to layers, so keeping one of these lists also keeps its
// layers alive.
void Snapshot::walkLayers() {
    const auto& layers = layers_.get();
    // Resetting both lists here keeps layers of a removed tree from lingering. An empty but
    // present list does not take this branch and is walked like any other.
    if (!layers) {
        flattenedLayers.reset();
        groupLayers.reset();
        return;
    }
    // The walk starts from offset (0, 0), so absolute frames are measured from the snapshot's own
    // origin.
    flattenedLayers = Layer::flattenedLayers(*layers, {0, 0});
    groupLayers = Layer::groupLayers(*layers);
}

} // namespace ModelKit
